// Tests of the conversions: bounded integers; floating point against Python's
// float(Fraction) (float_table.inc) and repr (shortest_table.inc); rounding to
// integers against math.trunc/round/ceil/floor on Fractions (rounding_table.inc).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "Helpers.hpp"

namespace {

using namespace Data::Scientific;
using namespace sci_test;

// ---------------------------------------------------------------------------
// Bounded integers
// ---------------------------------------------------------------------------

TEST(BoundedInteger, RangeFractionAndHugeExponents) {
  // Zero has to be recognised before its exponent is looked at, since 10^(2^63 - 1) could not be
  // computed.
  EXPECT_EQ(toBoundedInteger<std::int8_t>(S("0", INT64_MAX)), 0);
  EXPECT_EQ(toBoundedInteger<std::uint8_t>(S("0", INT64_MIN)), 0);
  // A fraction gives nullopt rather than a rounded value, but the test is on the number and not on
  // the sign of the exponent: 15e-1 is refused while 10e-1 is 1.
  EXPECT_EQ(toBoundedInteger<int>(S("15", -1)), std::nullopt);
  EXPECT_EQ(toBoundedInteger<int>(S("5", -1)), std::nullopt);
  EXPECT_EQ(toBoundedInteger<int>(S("10", -1)), 1);
  EXPECT_EQ(toBoundedInteger<int>(S("12300", -2)), 123);
  // The coefficient is far beyond the target type, yet the value is 1, so the range can be judged
  // only after the exponent is applied. In the next line the value is still 10^399 and is refused.
  EXPECT_EQ(toBoundedInteger<int>(Scientific(pow10(400), -400)), 1);
  EXPECT_EQ(toBoundedInteger<std::int64_t>(Scientific(pow10(400), -1)), std::nullopt);

  // Each limit is tested together with its first neighbour outside, for signed and unsigned types.
  EXPECT_EQ(toBoundedInteger<std::int8_t>(S("127", 0)), 127);
  EXPECT_EQ(toBoundedInteger<std::int8_t>(S("128", 0)), std::nullopt);
  EXPECT_EQ(toBoundedInteger<std::int8_t>(S("-128", 0)), -128);
  EXPECT_EQ(toBoundedInteger<std::int8_t>(S("-129", 0)), std::nullopt);
  EXPECT_EQ(toBoundedInteger<std::int8_t>(S("1", 2)), 100);
  EXPECT_EQ(toBoundedInteger<std::int8_t>(S("2", 2)), std::nullopt);
  EXPECT_EQ(toBoundedInteger<std::uint8_t>(S("-1", 0)), std::nullopt);
  EXPECT_EQ(toBoundedInteger<std::uint8_t>(S("255", 0)), 255);
  EXPECT_EQ(toBoundedInteger<std::uint8_t>(S("256", 0)), std::nullopt);
  EXPECT_EQ(toBoundedInteger<std::int16_t>(S("-32768", 0)), -32768);
  EXPECT_EQ(toBoundedInteger<std::uint32_t>(S("4294967295", 0)), 4294967295u);
  EXPECT_EQ(toBoundedInteger<std::int64_t>(S("9223372036854775807", 0)), INT64_MAX);
  EXPECT_EQ(toBoundedInteger<long long>(S("-9223372036854775808", 0)), INT64_MIN);
  EXPECT_EQ(toBoundedInteger<std::int64_t>(S("9223372036854775808", 0)), std::nullopt);
  EXPECT_EQ(toBoundedInteger<std::uint64_t>(S("18446744073709551615", 0)), UINT64_MAX);
  // The coefficient exceeds 64 bits, but dividing by 100 leaves exactly 2^64 - 1, which fits.
  EXPECT_EQ(toBoundedInteger<std::uint64_t>(S("1844674407370955161500", -2)), UINT64_MAX);
  EXPECT_EQ(toBoundedInteger<std::uint64_t>(S("18446744073709551616", 0)), std::nullopt);
  EXPECT_EQ(toBoundedInteger<std::uint64_t>(S("-1", 0)), std::nullopt);
  EXPECT_EQ(toBoundedInteger<std::int64_t>(S("1", 324)), std::nullopt);
  EXPECT_EQ(toBoundedInteger<std::int64_t>(S("1", INT64_MAX)), std::nullopt);
  // 10^19 lies between INT64_MAX and UINT64_MAX, so it fits only the unsigned type.
  EXPECT_EQ(toBoundedInteger<std::uint64_t>(S("1", 19)), 10000000000000000000u);
  // A huge coefficient with a huge negative exponent is answered without a long division.
  EXPECT_EQ(toBoundedInteger<std::int64_t>(Scientific(pow10(200000) + 1, -1)), std::nullopt);
}

// ---------------------------------------------------------------------------
// Floating point
// ---------------------------------------------------------------------------

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// The expected double is given as its bit pattern, which leaves no room for a decimal literal to
// be rounded on the way in.
struct FloatRow {
  const char* coefficient;
  std::int64_t exponent;
  std::uint64_t bits;
};
const FloatRow floatTable[] = {
#include "float_table.inc"
};

// Compares bit patterns because == on doubles treats 0.0 and -0.0 as equal.
TEST(RealFloat, DoubleMatchesPythonFractionRounding) {
  for (const FloatRow& r : floatTable)
    EXPECT_EQ(bits(toRealFloat<double>(S(r.coefficient, r.exponent))), r.bits)
        << r.coefficient << "e" << r.exponent;
}

// Left marks a number that the guards settle from its size alone, carrying infinity or zero; Right
// marks one that was really converted. A Right can still be infinite or zero: 1e310 exceeds the
// largest double but not the guard.
TEST(RealFloat, BoundedGuardsAndRange) {
  const double inf = std::numeric_limits<double>::infinity();
  using E = support::Either<double, double>;
  EXPECT_EQ(toBoundedRealFloat<double>(S("0", INT64_MAX)), E::Right(0.0));
  EXPECT_EQ(toBoundedRealFloat<double>(S("1", 325)), E::Left(inf));
  EXPECT_EQ(toBoundedRealFloat<double>(S("-1", 325)), E::Left(-inf));
  EXPECT_EQ(toBoundedRealFloat<double>(S("1", 310)), E::Right(inf));
  EXPECT_EQ(toBoundedRealFloat<double>(S("1", 308)), E::Right(1.0e308));
  EXPECT_EQ(toBoundedRealFloat<double>(S("1", -325)), E::Left(0.0));
  // -0.0 == 0.0, so comparing with E::Left(0.0) would not show a lost sign; signbit does.
  const E negativeZero = toBoundedRealFloat<double>(S("-1", -325));
  ASSERT_TRUE(negativeZero.isLeft());
  EXPECT_TRUE(std::signbit(negativeZero.left()));
  // The smallest subnormal is about 4.94e-324, so 5e-324 rounds to it, while 1e-324 is below half
  // of it and rounds to zero.
  EXPECT_EQ(toBoundedRealFloat<double>(S("5", -324)),
            E::Right(std::numeric_limits<double>::denorm_min()));
  EXPECT_EQ(toBoundedRealFloat<double>(S("1", -324)), E::Right(0.0));
  // The lower guard counts digits plus exponent, not the exponent alone: 5 - 329 = -324 is cut
  // off, 5 - 328 = -323 is converted. One digit behaves alike, with 1e-325 as Left and 1e-324 as
  // Right.
  EXPECT_EQ(toBoundedRealFloat<double>(S("12345", -329)), E::Left(0.0));
  EXPECT_EQ(toBoundedRealFloat<double>(S("12345", -328)), E::Right(0.0));
  EXPECT_EQ(toRealFloat<double>(S("-1", 400)), -inf);
  EXPECT_TRUE(std::signbit(toRealFloat<double>(S("-1", -400))));

  using EF = support::Either<float, float>;
  // For float the guards are as wide as for double: 1e39 is already infinite as a float but still
  // comes back as Right, and only 1e325 gives Left.
  const float finf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(toBoundedRealFloat<float>(S("0", INT64_MAX)), EF::Right(0.0f));
  EXPECT_EQ(toBoundedRealFloat<float>(S("1", 39)), EF::Right(finf));
  EXPECT_EQ(toBoundedRealFloat<float>(S("1", 325)), EF::Left(finf));
  EXPECT_EQ(toBoundedRealFloat<float>(S("1", -46)), EF::Right(0.0f));
  EXPECT_EQ(toBoundedRealFloat<float>(S("1", -325)), EF::Left(0.0f));
  // The value is 1e-31, but 10^299 alone overflows a float, so coefficient and power cannot be
  // converted separately and then divided.
  EXPECT_EQ(toBoundedRealFloat<float>(Scientific(pow10(299), -330)), EF::Right(1.0e-31f));
  EXPECT_EQ(toRealFloat<float>(S("1", -1)), 0.1f);
  EXPECT_EQ(toRealFloat<float>(S("14", -46)), std::numeric_limits<float>::denorm_min());
  // One below the midpoint between the largest float and 2^128, so it must round down to the
  // largest float. Rounding through a double first would land on the midpoint and could go to
  // infinity.
  EXPECT_EQ(toRealFloat<float>(S("340282356779733661637539395458142568447", 0)),
            std::numeric_limits<float>::max());
  EXPECT_EQ(toRealFloat<float>(S("340282366920938463463374607431768211456", 0)), finf);  // 2^128
  EXPECT_EQ(toRealFloat<long double>(S("1", -1)), 0.1L);
  // The guards must widen with the type: 1e4000 would be cut off by the limits used for double,
  // but is finite in a long double with a 15-bit exponent.
  EXPECT_EQ(toRealFloat<long double>(S("1", 4000)), 1e4000L);
}

struct ShortestRow {
  std::uint64_t bits;
  const char* coefficient;
  std::int64_t exponent;
};
const ShortestRow shortestTable[] = {
#include "shortest_table.inc"
};

// Starts from the bits of a double, expects the fewest digits that identify it, then converts them
// back and requires the same bits.
TEST(FloatDigits, ShortestDigitsMatchPythonRepr) {
  for (const ShortestRow& r : shortestTable) {
    const double x = std::bit_cast<double>(r.bits);
    EXPECT_EQ(stored(fromFloatDigits(x)), F(r.coefficient, r.exponent)) << x;
    EXPECT_EQ(bits(toRealFloat<double>(fromFloatDigits(x))), r.bits);
  }
}

TEST(FloatDigits, PrecisionZerosAndNonFinite) {
  EXPECT_EQ(stored(fromFloatDigits(0.0)), F("0", 0));
  // The sign of a negative zero is lost, because an integer coefficient of zero has none.
  EXPECT_EQ(stored(fromFloatDigits(-0.0)), F("0", 0));
  EXPECT_EQ(stored(fromFloatDigits(-2.5)), F("-25", -1));
  // The shortest digits depend on the type passed. As a float, 0.1f needs only the digit 1;
  // widened to double, the same value has closer neighbours and needs 17 digits.
  EXPECT_EQ(stored(fromFloatDigits(0.1f)), F("1", -1));
  EXPECT_EQ(stored(fromFloatDigits(static_cast<double>(0.1f))), F("10000000149011612", -17));
  EXPECT_EQ(stored(fromFloatDigits(0.1L)), F("1", -1));
  const std::string message = "Data.Scientific.fromFloatDigits: not a finite number";
  EXPECT_EQ(fatal([] { (void)fromFloatDigits(std::nan("")); }), message);
  EXPECT_EQ(fatal([] { (void)fromFloatDigits(-std::numeric_limits<float>::infinity()); }), message);
}

// ---------------------------------------------------------------------------
// Rounding to integers
// ---------------------------------------------------------------------------

struct RoundingRow {
  const char* coefficient;
  std::int64_t exponent;
  // Kept as decimal text, since results may exceed 64 bits; the test parses them and derives the
  // wrapped values itself.
  const char *truncated, *rounded, *ceiling, *floor;
};
const RoundingRow roundingTable[] = {
#include "rounding_table.inc"
};

// The value modulo 2^64 as a signed 64-bit integer.
std::int64_t wrapped(const mpz_class& v) {
  // The floor remainder is non-negative even for negative v, which gives the two's complement
  // pattern: -1 becomes 2^64 - 1 and the cast makes it -1 again. Limb 0 holds the whole remainder
  // when limbs are 64 bits wide, and reads as 0 when the remainder is zero.
  mpz_class m;
  mpz_fdiv_r_2exp(m.get_mpz_t(), v.get_mpz_t(), 64);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(mpz_getlimbn(m.get_mpz_t(), 0)));
}

TEST(Rounding, MatchesPythonOnFractionsExactlyAndWrapped) {
  for (const RoundingRow& r : roundingTable) {
    const Scientific x = S(r.coefficient, r.exponent);
    SCOPED_TRACE(::testing::PrintToString(x));
    EXPECT_EQ(truncate<mpz_class>(x), Z(r.truncated));
    EXPECT_EQ(Data::Scientific::round<mpz_class>(x), Z(r.rounded));
    EXPECT_EQ(ceiling<mpz_class>(x), Z(r.ceiling));
    EXPECT_EQ(Data::Scientific::floor<mpz_class>(x), Z(r.floor));
    // A fixed-width target gets the exact integer modulo 2^64 rather than an error or a clamped
    // value.
    EXPECT_EQ(truncate<std::int64_t>(x), wrapped(Z(r.truncated)));
    EXPECT_EQ(Data::Scientific::round<std::int64_t>(x), wrapped(Z(r.rounded)));
    EXPECT_EQ(ceiling<std::int64_t>(x), wrapped(Z(r.ceiling)));
    EXPECT_EQ(Data::Scientific::floor<std::int64_t>(x), wrapped(Z(r.floor)));
    // The fractional part makes up the rest exactly, with the sign of x.
    const auto [whole, fraction] = properFraction<mpz_class>(x);
    EXPECT_EQ(fromInteger(whole) + fraction, x);
    // The fraction is zero or has the sign of x, so -3.5 splits into -3 and -0.5, not -4 and 0.5.
    EXPECT_GE(fraction.coefficientSign() * x.coefficientSign(), 0);
  }
}

TEST(Rounding, NarrowTargetsWrapAndTinyNumbers) {
  // 300 - 256 = 44. In the next line -1.5 is a tie that goes to the even -2, which is 254 as an
  // unsigned byte.
  EXPECT_EQ(truncate<std::int8_t>(S("300", 0)), 44);
  EXPECT_EQ(Data::Scientific::round<std::uint8_t>(S("-15", -1)), 254);
  // 10^20 - 5 * 2^64 = 7766279631452241920.
  EXPECT_EQ(truncate<std::int64_t>(S("1", 20)), 7766279631452241920);
  // 10^k is divisible by 2^k, so from k = 64 on the wrapped result is 0 and the enormous power
  // need not be computed.
  EXPECT_EQ(truncate<std::int64_t>(S("7", INT64_MAX)), 0);
  // The fraction keeps the exponent of the input, while a number with a non-negative exponent, as
  // in the next line, leaves 0e0.
  EXPECT_EQ(stored(properFraction<int>(S("-35", -1)).second), F("-5", -1));
  EXPECT_EQ(stored(properFraction<int>(S("5", 2)).second), F("0", 0));
  EXPECT_EQ(stored(properFraction<int>(S("1", -400)).second), F("1", -400));
  EXPECT_EQ(stored(properFraction<int>(S("0", -500)).second), F("0", -500));
  // However small, a positive number has ceiling 1 and a negative one has floor -1, so a tiny
  // number must not simply be replaced by zero.
  EXPECT_EQ(ceiling<int>(S("1", -400)), 1);
  EXPECT_EQ(Data::Scientific::floor<int>(S("-1", -400)), -1);
  // Dividing by 10^(10^12) is not practical, so the answer must come from the exponent and the
  // sign.
  EXPECT_EQ(Data::Scientific::round<int>(S("1", -1000000000000)), 0);
  EXPECT_EQ(ceiling<mpz_class>(S("-1", -1000000000000)), 0);
}

// Right holds an integer and Left a floating-point value, decided by the number and not its form:
// 150e-1 is Right(15). The extra parentheses keep the macro from splitting its arguments at the
// template comma.
TEST(Rounding, FloatingOrInteger) {
  using E = support::Either<double, std::int64_t>;
  EXPECT_EQ((floatingOrInteger<double, std::int64_t>(S("15", -1))), E::Left(1.5));
  EXPECT_EQ((floatingOrInteger<double, std::int64_t>(S("150", -1))), E::Right(15));
  EXPECT_EQ((floatingOrInteger<double, std::int64_t>(S("0", -5))), E::Right(0));
  EXPECT_EQ((floatingOrInteger<double, std::int64_t>(S("1", 20))), E::Right(7766279631452241920));
  const auto big = floatingOrInteger<double, mpz_class>(Scientific(pow10(400), -400));
  // Must stop the test here if it fails, because the next line reads the right side.
  ASSERT_TRUE(big.isRight());
  EXPECT_EQ(big.right(), 1);
}

}  // namespace
