// Data/ByteString/Builder/Scientific.hpp: decimal numbers rendered into a byte
// builder, the bytes being the ASCII characters formatScientific writes.
//
//   using namespace Data::ByteString::Builder::Scientific;
//   std::string bytes;
//   formatScientificBuilder(FloatFormat::Fixed, 2, x).appendTo(bytes);  // e.g. "12.35"
//
// A byte string is a std::string; the builder (Data/Scientific/parts/Builder.hpp) appends
// to one. The characters are exactly those of Data::Scientific::formatScientific for
// the same notation, count of decimals and value, with its sign rule, rounding and
// limits (Overflow for a text beyond Utils::maxComputedExponent characters, raised
// when the builder is made).
#pragma once

#include <cstdint>
#include <optional>

#include "Data/Scientific.hpp"
#include "Data/Scientific/parts/Builder.hpp"

namespace Data::ByteString::Builder::Scientific {

using Data::Scientific::Builder;
using Data::Scientific::FloatFormat;

[[nodiscard]] Builder formatScientificBuilder(FloatFormat format,
                                              std::optional<std::int64_t> decimals,
                                              const Data::Scientific::Scientific& x);
// formatScientificBuilder with Generic and no count of decimals.
[[nodiscard]] Builder scientificBuilder(const Data::Scientific::Scientific& x);

}  // namespace Data::ByteString::Builder::Scientific
