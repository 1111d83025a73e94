// Fuzz target: jsonglow's parse on arbitrary bytes.
//
// The fast reader and the reporting reader behind parse must agree: the same texts
// accepted, with equal values.
//
// Malformed text may only raise ParseError. Accepted text is written with the pretty
// writer and parsed again: the value must come back equal (parse(print(parse(x))) ==
// parse(x)), except that a number without a 64-bit normal form may be refused (see
// Normalisable.hpp). The text itself may differ between rounds: 77000700.0 is
// written 7.70007e7, which reads back as an integer and is then written 77000700.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "../src/Data/Jsonglow/Read.hpp"
#include "Data/Jsonglow.hpp"
#include "Normalisable.hpp"

namespace {

using Data::Jsonglow::Value;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<Value> fast = Data::Jsonglow::detail::readWellFormed(text);
  try {
    const Value reported = Data::Jsonglow::detail::readReporting(text);
    check(fast.has_value() && *fast == reported);
  } catch (const Data::Jsonglow::ParseError&) {
    check(!fast.has_value());
  }
  Value v;
  try {
    v = Data::Jsonglow::parse(text);
  } catch (const Data::Jsonglow::ParseError&) {
    return 0;
  }
  const std::string printed = Data::Jsonglow::encodePretty(v);
  Value again;
  try {
    again = Data::Jsonglow::parse(printed);
  } catch (const Data::Jsonglow::ParseError&) {
    check(!fuzz::allNumbersNormalisable(v));
    return 0;
  }
  check(again == v);
  return 0;
}
