// Data/Text/Lazy/Builder/Scientific.hpp: decimal numbers rendered into a text
// builder, the UTF-8 text (all ASCII) that formatScientific writes.
//
//   using namespace Data::Text::Lazy::Builder::Scientific;
//   std::string text = "[";
//   formatScientificBuilder(FloatFormat::Exponent, std::nullopt, mpz_class(-5), -2).appendTo(text);
//   // "[-5.0e-2"
//
// Text is a std::string of UTF-8; the builder (Data/Scientific/parts/Builder.hpp) appends
// to one. The characters are exactly those of Data::Scientific::formatScientific for
// the same notation, count of decimals and value, with its sign rule, rounding and
// limits (Overflow for a text beyond Utils::maxComputedExponent characters, raised
// when the builder is made). The second form takes the coefficient and exponent
// apart, used exactly as given.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>

#include "Data/Scientific.hpp"
#include "Data/Scientific/parts/Builder.hpp"

namespace Data::Text::Lazy::Builder::Scientific {

using Data::Scientific::Builder;
using Data::Scientific::FloatFormat;

[[nodiscard]] Builder formatScientificBuilder(FloatFormat format,
                                              std::optional<std::int64_t> decimals,
                                              const Data::Scientific::Scientific& x);
[[nodiscard]] Builder formatScientificBuilder(FloatFormat format,
                                              std::optional<std::int64_t> decimals,
                                              const mpz_class& coefficient, std::int64_t exponent);
// formatScientificBuilder with Generic and no count of decimals.
[[nodiscard]] Builder scientificBuilder(const Data::Scientific::Scientific& x);

}  // namespace Data::Text::Lazy::Builder::Scientific
