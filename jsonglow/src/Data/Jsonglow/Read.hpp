// The two readers behind parse. The fast reader of well-formed JSON text is one pass
// that checks each string's UTF-8 where it reads it and builds the Values without
// checking again; it does not say what is wrong with a text it refuses. The
// reporting reader reads such a text again and throws ParseError with the problem
// and its offset.
#pragma once

#include <optional>
#include <string_view>

#include "Data/Jsonglow.hpp"

namespace Data::Jsonglow::detail {

// The value of `text` when it is well-formed JSON (the grammar, UTF-8 without lone
// surrogates, numbers whose exponent fits 64 bits, nothing after the value but white
// space); nothing otherwise. Keeps its own stack: any nesting depth is read.
[[nodiscard]] std::optional<Value> readWellFormed(std::string_view text);

// The value of `text` read by the reporting reader, or ParseError naming the problem
// and its offset. It accepts exactly the texts readWellFormed accepts, with equal
// values; parse calls it for the texts readWellFormed refuses.
[[nodiscard]] Value readReporting(std::string_view text);

}  // namespace Data::Jsonglow::detail
