// support/fuzz/ReadBack.hpp: the check that the fuzz targets of the "fromList [...]"
// readers share (not installed; included by fuzz targets only).
//
// A reading at the start of the text must leave a rest that is a tail of the text,
// and the value read must read back equal from the text show() gives it. A failed
// check stops the run at once, so the fuzzer records the input.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "support/Read.hpp"
#include "support/Show.hpp"

namespace fuzz {

inline void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The value read from text, after checking its rest and its read-back; nothing when
// the text does not start with a T.
template <class T>
std::optional<T> readBack(std::string_view text) {
  std::optional<std::pair<T, std::string_view>> r = support::readsPrec<T>(0, text);
  if (!r) return std::nullopt;
  check(r->second.size() <= text.size() &&
        r->second.data() == text.data() + (text.size() - r->second.size()));
  const std::optional<T> back = support::read<T>(support::show(r->first));
  check(back && *back == r->first);
  return std::move(r->first);
}

}  // namespace fuzz
