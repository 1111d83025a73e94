// Docwell/Internal/parts/Fusion.hpp: fuse, the clean-up pass that shrinks a document
// before layout without changing its text (part of module Docwell.Internal; include
// <Docwell/Internal.hpp>).
//
//   fuse(FusionDepth::Shallow, Cat(Char('a'), Cat(Char('b'), Empty())))   // Text 2 "ab"
//
// Concatenations with Empty disappear; neighbouring characters and texts become one
// Text whose length is the sum of their length fields (a joined surrogate becomes
// U+FFFD); a Nest over Empty, a character or a text, or with increment 0, is dropped;
// directly nested Nest nodes merge. Under Deep the documents that Column,
// WithPageWidth and Nesting functions compute are fused as they are computed; under
// Shallow those nodes are kept as they are. Rebuilt nodes fuse their parts when a
// layout first reads them, and a chain of joins or of nested Nest nodes is walked by
// a loop, so fusing never deepens the call stack with the document.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "Docwell/Internal/parts/Types.hpp"
#include "support/Show.hpp"

namespace Docwell::Internal {

// How far fuse reaches: Shallow stops at function nodes, Deep fuses their results.
// Shallow < Deep.
enum class FusionDepth : std::uint8_t { Shallow, Deep };

namespace core {
[[nodiscard]] DocRef fuse(FusionDepth depth, const DocRef& d);
}

[[nodiscard]] inline std::strong_ordering compare(FusionDepth x, FusionDepth y) noexcept {
  return x <=> y;
}

// A document that lays out to the same text as d, with fewer nodes.
template <class A>
[[nodiscard]] Doc<A> fuse(FusionDepth depth, const Doc<A>& d) {
  return Doc<A>(core::fuse(depth, d.core()));
}

}  // namespace Docwell::Internal

// "Shallow" or "Deep", never parenthesised.
template <>
struct support::Show<Docwell::Internal::FusionDepth> {
  static void showsPrec(std::string& out, int, Docwell::Internal::FusionDepth d) {
    out.append(d == Docwell::Internal::FusionDepth::Shallow ? "Shallow" : "Deep");
  }
};
