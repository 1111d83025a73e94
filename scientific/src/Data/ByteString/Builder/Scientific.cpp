// Decimal numbers as byte builders: the shared layout of Data/Scientific/parts/Builder.hpp.
#include "Data/ByteString/Builder/Scientific.hpp"

namespace Data::ByteString::Builder::Scientific {

namespace {
// Passed to layOut so that an error raised in the shared layout code names this renderer.
constexpr const char* emptyDigits =
    "Data.ByteString.Builder.Scientific.formatScientificBuilder/doFmt/Exponent: []";
}  // namespace

// The layout is finished before the builder exists; the builder copies the local Rendering, so
// nothing refers to it after return.
Builder formatScientificBuilder(FloatFormat format, std::optional<std::int64_t> decimals,
                                const Data::Scientific::Scientific& x) {
  Data::Scientific::detail::Rendering r;
  Data::Scientific::detail::layOut(r, format, decimals, x, emptyDigits);
  return Builder(r);
}

// Delegates, so both entry points share one layout path.
Builder scientificBuilder(const Data::Scientific::Scientific& x) {
  return formatScientificBuilder(FloatFormat::Generic, std::nullopt, x);
}

}  // namespace Data::ByteString::Builder::Scientific
