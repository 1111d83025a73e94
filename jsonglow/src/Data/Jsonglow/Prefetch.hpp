// Asking for a value's separate memory ahead of use. A walk over a large value
// (writing it, tearing it down) would otherwise wait on memory at every node and
// every long string; fetching those of an item a few places ahead overlaps the waits
// with the work on the items before it.
#pragma once

#include <cstddef>

#include "Data/Jsonglow.hpp"

namespace Data::Jsonglow::detail {

// How many items ahead of the one being handled to fetch.
inline constexpr std::size_t prefetchDistance = 4;

// Starts loading a node's header and first items.
inline void prefetchNode(const Node* n) noexcept {
  __builtin_prefetch(n);
  __builtin_prefetch(reinterpret_cast<const char*>(n) + 64);
}

// Starts loading the node of an object or array, or the text of a string.
inline void prefetchBody(const Value& v) noexcept {
  if (const Node* n = v.node())
    prefetchNode(n);
  else if (v.kind() == Value::Kind::String)
    __builtin_prefetch(v.asString().data());
}

}  // namespace Data::Jsonglow::detail
