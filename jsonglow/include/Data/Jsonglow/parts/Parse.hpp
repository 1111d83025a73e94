// Data/Jsonglow/parts/Parse.hpp: JSON text to the value model of Data/Jsonglow.hpp.
// Include Data/Jsonglow.hpp, not this file.
//
//   Value v = parse(R"({"price": 0.10, "n": 1e400})");
//   v.asObject()[1].value.asNumber().base10Exponent();   // -2: kept as written
//   parse("[1,");                                        // throws ParseError
//
// The text is one JSON value (RFC 8259) with optional white space around it, in UTF-8.
// Numbers are kept exactly as written: "1.50" is 150 x 10^-2 and "1e400" is 1 x 10^400,
// with no detour through floating point. Objects follow the model: a repeated key
// keeps its last value. Small objects and arrays are built in shared 64 KiB blocks: a
// part kept from a parsed document keeps the blocks of its objects and arrays alive.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Data/Jsonglow/parts/Value.hpp"
#include "support/FatalError.hpp"

namespace Data::Jsonglow {

// Malformed text: what() is "Data.Jsonglow.parse: byte <offset>: <what is wrong>".
// Nothing is kept of a value that failed to parse.
class ParseError : public support::FatalError {
 public:
  ParseError(const std::string& problem, std::size_t offset);
  // The byte offset in the text where the problem was found.
  [[nodiscard]] std::size_t offset() const noexcept { return offset_; }

 private:
  std::size_t offset_;
};

// Throws ParseError on malformed text: a syntax error, truncated text, anything after
// the value, bad escapes, invalid UTF-8, an escaped surrogate without its partner, or
// a number whose exponent does not fit 64 bits.
[[nodiscard]] Value parse(std::string_view text);

}  // namespace Data::Jsonglow
