// The fast reader of well-formed JSON text: one pass that checks each string's UTF-8
// where it reads it and builds the Values without checking again. It does not say
// what is wrong with a text it refuses; parse then reads that text again with the
// reader that reports the problem and its offset.
#pragma once

#include <optional>
#include <string_view>

#include "Data/Jsonglow.hpp"

namespace Data::Jsonglow::detail {

// The value of `text` when it is well-formed JSON (the grammar, UTF-8 without lone
// surrogates, numbers whose exponent fits 64 bits, nothing after the value but white
// space); nothing otherwise. Keeps its own stack: any nesting depth is read.
[[nodiscard]] std::optional<Value> readWellFormed(std::string_view text);

}  // namespace Data::Jsonglow::detail
