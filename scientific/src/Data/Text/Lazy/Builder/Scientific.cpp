// Decimal numbers as text builders: the shared layout of Data/Scientific/parts/Builder.hpp.
#include "Data/Text/Lazy/Builder/Scientific.hpp"

namespace Data::Text::Lazy::Builder::Scientific {

namespace {
// Handed to the shared layout, which raises it for Exponent notation without digits.
constexpr const char* emptyDigits =
    "Data.Text.Lazy.Builder.Scientific.formatScientificBuilder/doFmt/Exponent: []";
}  // namespace

// Rounding and length checks happen here, so Overflow is thrown when the builder is made;
// appending it later only writes the stored pieces.
Builder formatScientificBuilder(FloatFormat format, std::optional<std::int64_t> decimals,
                                const Data::Scientific::Scientific& x) {
  Data::Scientific::detail::Rendering r;
  Data::Scientific::detail::layOut(r, format, decimals, x, emptyDigits);
  return Builder(r);
}

Builder formatScientificBuilder(FloatFormat format, std::optional<std::int64_t> decimals,
                                const mpz_class& coefficient, std::int64_t exponent) {
  return formatScientificBuilder(format, decimals,
                                 Data::Scientific::Scientific(coefficient, exponent));
}

Builder scientificBuilder(const Data::Scientific::Scientific& x) {
  return formatScientificBuilder(FloatFormat::Generic, std::nullopt, x);
}

}  // namespace Data::Text::Lazy::Builder::Scientific
