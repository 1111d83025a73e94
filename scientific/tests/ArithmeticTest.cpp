// Tests of the ring operations and toRational: the stored forms they produce, the
// change from machine to GMP coefficients, exactness against GMP rationals, and the
// Overflow raised where a result cannot be represented or computed.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Helpers.hpp"

namespace {

using namespace Data::Scientific;
using namespace sci_test;

// Compares the stored coefficient and exponent pair, not the value, because equality would also
// accept 10e-1 for 1e0. A sum takes the smaller exponent and scales the other coefficient to it:
// for 15e-1 + 3e0 the 3 becomes 30, giving 45e-1. A product multiplies coefficients and adds
// exponents without stripping zeros, so 2e3 * 5e-1 stays 10e2.
TEST(Arithmetic, ResultsKeepTheirStoredForm) {
  struct Case {
    Scientific result;
    std::pair<std::string, std::int64_t> expected;
  } cases[] = {
      {scientific(15, -1) + scientific(3, 0), F("45", -1)},
      {scientific(3, 0) + scientific(15, -1), F("45", -1)},
      {scientific(10, 0) + scientific(10, 0), F("20", 0)},
      {scientific(5, 2) - scientific(500, 0), F("0", 0)},
      {scientific(7, 0) - scientific(7, 0), F("0", 0)},
      {scientific(1, 0) - scientific(1, -3), F("999", -3)},
      {scientific(1, 400) + scientific(1, 0), F(mpz_class(pow10(400) + 1).get_str(), 0)},
      {scientific(2, 3) * scientific(5, -1), F("10", 2)},
      {negate(scientific(0, 5)), F("0", 5)},
      {abs(scientific(-12, -3)), F("12", -3)},
      {signum(scientific(-12, -3)), F("-1", 0)},
      {signum(scientific(0, 9)), F("0", 0)},
      {signum(scientific(7, 300)), F("1", 0)},
      {-scientific(3, 1), F("-3", 1)},
  };
  for (const Case& c : cases) EXPECT_EQ(stored(c.result), c.expected);
}

// Covers both ways out of the machine range: the operation itself, as in INT64_MAX + 1 or the
// negation of INT64_MIN, and the alignment before it. 10^18 still fits in 64 signed bits, but
// 10^19 does not, so 1e19 + 1e0 needs a big coefficient before anything is added.
TEST(Arithmetic, CrossesFromMachineToBigCoefficientsExactly) {
  struct Case {
    Scientific result;
    std::pair<std::string, std::int64_t> expected;
  } cases[] = {
      {scientific(INT64_MAX, 0) + scientific(1, 0), F("9223372036854775808", 0)},
      {scientific(-INT64_MAX, 0) - scientific(1, 0), F("-9223372036854775808", 0)},
      {scientific(1, 18) + scientific(1, 0), F("1000000000000000001", 0)},
      {scientific(1, 19) + scientific(1, 0), F("10000000000000000001", 0)},
      {scientific(9, 18) + scientific(-1, 0), F("8999999999999999999", 0)},
      {scientific(INT64_MAX, 0) * scientific(2, 0), F("18446744073709551614", 0)},
      {scientific(INT64_MIN, 0) * scientific(-1, 0), F("9223372036854775808", 0)},
      {negate(scientific(INT64_MIN, 0)), F("9223372036854775808", 0)},
      {abs(scientific(INT64_MIN, 2)), F("9223372036854775808", 2)},
      {S("9223372036854775808", 0) - scientific(1, 0), F("9223372036854775807", 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(stored(c.result), c.expected);
}

TEST(Arithmetic, AgreesWithExactRationalArithmetic) {
  for (const CompareRow& r : compareTable) {
    const Scientific x = S(r.c1, r.e1), y = S(r.c2, r.e2);
    const mpq_class qx = toRational(x), qy = toRational(y);
    SCOPED_TRACE(::testing::PrintToString(x) + " and " + ::testing::PrintToString(y));
    // GMP operators return expression templates, so the explicit mpq_class turns the right-hand
    // side into a value that the macro can compare and print.
    EXPECT_EQ(toRational(x + y), mpq_class(qx + qy));
    EXPECT_EQ(toRational(x - y), mpq_class(qx - qy));
    EXPECT_EQ(toRational(x * y), mpq_class(qx * qy));
    // The exponent of a sum depends only on the two exponents, whatever the coefficients are,
    // because trailing zeros are kept.
    EXPECT_EQ((x + y).base10Exponent(), std::min(r.e1, r.e2));
  }
}

// GMP compares rationals by numerator and denominator, so the equalities in the test above hold
// only if toRational reduces: 15/10 must come out as 3/2, and -25/100 as -1/4.
TEST(ToRational, GivesLowestTerms) {
  EXPECT_EQ(text(toRational(scientific(15, -1))), "3/2");
  EXPECT_EQ(text(toRational(scientific(-4, 2))), "-400");
  EXPECT_EQ(text(toRational(scientific(0, -7))), "0");
  EXPECT_EQ(text(toRational(scientific(-25, -2))), "-1/4");
}

TEST(Arithmetic, UnrepresentableResultsRaiseOverflow) {
  // Exponent sums beyond 64 bits.
  EXPECT_THROW((void)(scientific(1, INT64_MAX) * scientific(1, 1)), Overflow);
  EXPECT_THROW((void)(scientific(1, INT64_MIN) * scientific(1, -1)), Overflow);
  // Alignments that would need astronomically large powers of ten.
  EXPECT_THROW((void)(scientific(1, std::int64_t{1} << 62) + scientific(1, 0)), Overflow);
  // The distance between these exponents is 2^64 - 1, which itself does not fit in a signed 64-bit
  // integer.
  EXPECT_THROW((void)(scientific(1, INT64_MIN) - scientific(1, INT64_MAX)), Overflow);
  // The denominator would be 10^(2^63), and negating INT64_MIN to get that power already leaves
  // the 64-bit range.
  EXPECT_THROW((void)toRational(scientific(1, INT64_MIN)), Overflow);
  EXPECT_THROW((void)toRational(scientific(1, INT64_MAX)), Overflow);
  // Zero still aligns without any power when the exponents agree.
  EXPECT_EQ(stored(scientific(0, INT64_MAX) + scientific(5, INT64_MAX)), F("5", INT64_MAX));
}

}  // namespace
