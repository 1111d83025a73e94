// support/fuzz/ReadBack.hpp: the check that the fuzz targets of the "fromList [...]"
// readers share (not installed; included by fuzz targets only).
//
// A reading at the start of the text must leave a rest that is a tail of the text,
// and the value read must read back equal from the text show() gives it. A failed
// check stops the run at once, so the fuzzer records the input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "support/Read.hpp"
#include "support/Show.hpp"

namespace fuzz {

inline void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The value read from text at a precedence, after checking its rest and that the text
// show() gives it at that precedence reads back whole and equal; nothing when the text
// does not start with a T.
template <class T>
std::optional<T> readBack(std::string_view text, int precedence = 0) {
  std::optional<std::pair<T, std::string_view>> r = support::readsPrec<T>(precedence, text);
  if (!r) return std::nullopt;
  check(r->second.size() <= text.size() &&
        r->second.data() == text.data() + (text.size() - r->second.size()));
  std::string shown;
  support::showsPrec(shown, precedence, r->first);
  const auto back = support::readsPrec<T>(precedence, shown);
  check(back && back->second.empty() && back->first == r->first);
  return std::move(r->first);
}

// readBack at the outermost precedence and at the argument one.
template <class T>
void readBackAtBothPrecedences(std::string_view text) {
  for (int precedence : {0, 11}) (void)readBack<T>(text, precedence);
}

}  // namespace fuzz
