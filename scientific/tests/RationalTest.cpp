// Tests of the rational conversions: long division with repetend detection (limited
// and unlimited), against an independent computation of the repetend start and
// period (repetend_table.inc, from gen_tables.py); the way back with
// toRationalRepetend; the exact division operations; and their failures.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Helpers.hpp"

namespace {

using namespace Data::Scientific;
using namespace sci_test;

using Result = std::pair<std::pair<std::string, std::int64_t>, Repetend>;
Result shown(const WithRepetend& r) { return {stored(r.first), r.second}; }
Result R(const std::string& c, std::int64_t e, Repetend start) { return {F(c, e), start}; }
// Construction from two integers leaves the fraction as given, and GMP's rational comparison and
// arithmetic need lowest terms with a positive denominator, which canonicalize provides. The
// denominator must not be zero.
mpq_class Q(long n, long d) {
  mpq_class q(n, d);
  q.canonicalize();
  return q;
}

// "Left 20e-2 1/20" or "Right 25e-2 start -" : one line per outcome.
std::string shown(const LimitedResult& r) {
  auto number = [](const Scientific& x) {
    return x.coefficient().get_str() + "e" + std::to_string(x.base10Exponent());
  };
  if (r.isLeft()) return "Left " + number(r.left().first) + " " + r.left().second.get_str();
  const Repetend& s = r.right().second;
  return "Right " + number(r.right().first) + " start " + (s ? std::to_string(*s) : "-");
}

// The start is an index into the digits after the decimal point, counted from 0. 1/12 = 0.08333...
// is stored as 83e-3, and the repeating 3 begins at fraction digit 2. For 10/3 the digits are
// 33e-1 and the start is 0, as the whole part does not count.
TEST(FromRationalRepetendUnlimited, EdgeCases) {
  EXPECT_EQ(shown(fromRationalRepetendUnlimited(Q(1, 3))), R("3", -1, 0));
  EXPECT_EQ(shown(fromRationalRepetendUnlimited(Q(1, 6))), R("16", -2, 1));
  EXPECT_EQ(shown(fromRationalRepetendUnlimited(Q(1, 12))), R("83", -3, 2));
  EXPECT_EQ(shown(fromRationalRepetendUnlimited(Q(1, 7))), R("142857", -6, 0));
  EXPECT_EQ(shown(fromRationalRepetendUnlimited(Q(10, 3))), R("33", -1, 0));
  EXPECT_EQ(shown(fromRationalRepetendUnlimited(Q(7, 2))), R("35", -1, std::nullopt));
  EXPECT_EQ(shown(fromRationalRepetendUnlimited(Q(-1, 3))), R("-3", -1, 0));
  EXPECT_EQ(shown(fromRationalRepetendUnlimited(Q(0, 1))), R("0", 0, std::nullopt));
  EXPECT_EQ(shown(fromRationalRepetendUnlimited(Q(100, 1))), R("100", 0, std::nullopt));
  EXPECT_EQ(shown(fromRationalRepetendUnlimited(pow10(19), 1)),
            R("10000000000000000000", 0, std::nullopt));
}

// These calls pass numerator and denominator separately, because Q would already have moved the
// sign to the top. 7 / -2 must come out as -35e-1, and -1 / -4 as a positive 25e-2.
TEST(FromRationalRepetendUnlimited, NegativeDenominatorTerminates) {
  EXPECT_EQ(shown(fromRationalRepetendUnlimited(1, -3)), R("-3", -1, 0));
  EXPECT_EQ(shown(fromRationalRepetendUnlimited(-1, -4)), R("25", -2, std::nullopt));
  EXPECT_EQ(shown(fromRationalRepetendLimited(5, 7, -2)), "Right -35e-1 start -");
  EXPECT_EQ(stored(unsafeFromRational(3, -8)), F("-375", -3));
  // Not in lowest terms: the same digits.
  EXPECT_EQ(shown(fromRationalRepetendUnlimited(2, 6)), R("3", -1, 0));
}

struct RepetendRow {
  const char* numerator;
  const char* denominator;
  const char* coefficient;
  std::int64_t exponent;
  std::int64_t start;  // -1: terminates
};
const RepetendRow repetends[] = {
#include "repetend_table.inc"
};

TEST(FromRationalRepetendUnlimited, MatchesTheIndependentStartAndPeriodAndRoundTrips) {
  for (const RepetendRow& r : repetends) {
    // The fraction is not canonicalized here, so the table's pairs have to be in lowest terms with
    // a positive denominator for the comparisons with q to hold.
    mpq_class q(Z(r.numerator), Z(r.denominator));
    SCOPED_TRACE(q.get_str());
    const WithRepetend got = fromRationalRepetendUnlimited(q);
    EXPECT_EQ(shown(got),
              R(r.coefficient, r.exponent, r.start < 0 ? Repetend() : Repetend(r.start)));
    // A repeating result needs its start index to get back to q. A terminating one converts back
    // on its own, and the two conversions that return a plain number must store the same digits.
    if (got.second) {
      EXPECT_EQ(toRationalRepetend(got.first, *got.second), q);
    } else {
      EXPECT_EQ(toRational(got.first), q);
      EXPECT_EQ(stored(unsafeFromRational(q)), stored(got.first));
      EXPECT_EQ(stored(fromRational(q)), stored(got.first));
    }
  }
}

// In a Left the two parts add up to the input: 20e-2 + 1/20 = 1/4. The limit must exceed the
// number of decimals, as 1/4 needs 3 to give 25e-2. Zero is settled before the limit is looked at,
// so even -5 gives a Right. INT64_MIN is in the list because it has no 64-bit negation.
TEST(FromRationalRepetendLimited, StopsAtTheLimitWithTheRemainingRational) {
  struct Case {
    std::int64_t limit;
    mpq_class q;
    std::string expected;
  } cases[] = {
      {1, Q(1, 4), "Left 0e-1 1/4"},
      {2, Q(1, 4), "Left 20e-2 1/20"},
      {3, Q(1, 4), "Right 25e-2 start -"},
      {1, Q(1, 3), "Left 0e-1 1/3"},
      {2, Q(1, 3), "Right 3e-1 start 0"},
      {0, Q(4, 1), "Left 0e0 4"},
      {1, Q(4, 1), "Right 4e0 start -"},
      {2, Q(-1, 4), "Left -20e-2 -1/20"},
      {-5, Q(0, 1), "Right 0e0 start -"},
      {INT64_MIN, Q(7, 3), "Left 0e0 7/3"},
      {INT64_MAX, Q(1, 7), "Right 142857e-6 start 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(fromRationalRepetendLimited(c.limit, c.q)), c.expected)
        << c.limit << " " << c.q.get_str();
    EXPECT_EQ(shown(fromRationalRepetend(c.limit, c.q)), c.expected);
  }
  EXPECT_EQ(shown(fromRationalRepetend(std::nullopt, Q(1, 3))), "Right 3e-1 start 0");
}

// A limit of -3 or a numerator of 0 would otherwise end the division at once with a result, so the
// denominator has to be checked before either.
TEST(LongDivision, ZeroDenominatorRaisesDivideByZeroWhateverTheLimit) {
  const mpz_class zero = 0;
  EXPECT_THROW((void)fromRationalRepetendUnlimited(1, zero), DivideByZero);
  EXPECT_THROW((void)fromRationalRepetendLimited(-3, 1, zero), DivideByZero);
  EXPECT_THROW((void)fromRationalRepetend(std::nullopt, 0, zero), DivideByZero);
  EXPECT_THROW((void)fromRationalRepetend(5, 1, zero), DivideByZero);
  EXPECT_THROW((void)unsafeFromRational(1, zero), DivideByZero);
}

TEST(UnsafeFromRational, ConvertsTerminatingAndRejectsRepeating) {
  EXPECT_EQ(stored(unsafeFromRational(Q(1, 8))), F("125", -3));
  EXPECT_EQ(stored(unsafeFromRational(Q(-5, 2))), F("-25", -1));
  EXPECT_EQ(stored(unsafeFromRational(6, 30)), F("2", -1));  // 6/30 = 1/5 terminates
  EXPECT_EQ(fatal([] { (void)unsafeFromRational(Q(1, 3)); }), repetendFailureMessage);
  // 70 = 2 * 5 * 7, and the factor 7 makes the decimals repeat, although they start with a 0 that
  // does not.
  EXPECT_EQ(fatal([] { (void)unsafeFromRational(Q(1, 70)); }), repetendFailureMessage);
}

// With d fraction digits the valid indexes run from 0 to d - 1. 16e-2 with index 1 means
// 0.1666..., that is 1/10 + 6/90 = 1/6; index 2 is past its two digits, and 5e0 has no fraction
// digits, so even 0 is refused.
TEST(ToRationalRepetend, RebuildsTheRationalAndChecksTheIndex) {
  EXPECT_EQ(text(toRationalRepetend(scientific(33, -1), 0)), "10/3");
  EXPECT_EQ(text(toRationalRepetend(scientific(16, -2), 1)), "1/6");
  EXPECT_EQ(text(toRationalRepetend(scientific(142857, -6), 0)), "1/7");
  EXPECT_EQ(text(toRationalRepetend(scientific(-3, -1), 0)), "-1/3");
  const std::string beyond =
      "toRationalRepetend: Repetend index >= than number of digits in the fractional part!";
  const std::string negative = "toRationalRepetend: Negative repetend index!";
  EXPECT_EQ(fatal([] { (void)toRationalRepetend(scientific(16, -2), 2); }), beyond);
  EXPECT_EQ(fatal([] { (void)toRationalRepetend(scientific(5, 0), 0); }), beyond);
  EXPECT_EQ(fatal([] { (void)toRationalRepetend(scientific(5, 0), -1); }), negative);
  EXPECT_EQ(fatal([] { (void)toRationalRepetend(scientific(5, -3), INT64_MIN); }), negative);
  EXPECT_EQ(fatal([] { (void)toRationalRepetend(scientific(5, INT64_MAX), INT64_MAX); }), beyond);
}

TEST(Fractional, DividesExactlyOrFailsWithTheFixedErrors) {
  EXPECT_EQ(stored(fromRational(Q(1, 8))), F("125", -3));
  EXPECT_EQ(stored(scientific(1, 0) / scientific(8, 0)), F("125", -3));
  EXPECT_EQ(stored(scientific(10, -1) / scientific(4, 0)), F("25", -2));
  // The result is the plain quotient: -300000 / 400 = -750, stored with exponent 0 and its
  // trailing zero kept.
  EXPECT_EQ(stored(scientific(-3, 5) / scientific(4, 2)), F("-750", 0));
  EXPECT_EQ(stored(recip(scientific(4, 0))), F("25", -2));
  EXPECT_EQ(stored(recip(scientific(-4, 0))), F("-25", -2));
  EXPECT_EQ(fatal([] { (void)fromRational(Q(1, 3)); }), repetendFailureMessage);
  EXPECT_EQ(fatal([] { (void)(scientific(1, 0) / scientific(3, 0)); }), repetendFailureMessage);
  EXPECT_EQ(fatal([] { (void)recip(scientific(3, 0)); }), repetendFailureMessage);
  // 0e4 is zero whatever its exponent. A zero divisor raises RatioZeroDenominator here, not the
  // DivideByZero expected of long division.
  EXPECT_THROW((void)(scientific(1, 0) / scientific(0, 4)), RatioZeroDenominator);
  EXPECT_THROW((void)(scientific(0, 0) / scientific(0, 0)), RatioZeroDenominator);
  EXPECT_THROW((void)recip(scientific(0, 5)), RatioZeroDenominator);
  // The exponent difference INT64_MIN - INT64_MAX does not fit in 64 bits.
  EXPECT_THROW((void)(scientific(1, INT64_MIN) / scientific(1, INT64_MAX)), Overflow);
  // One shared failure value.
  EXPECT_EQ(&repetendFailure(), &repetendFailure());
  EXPECT_STREQ(repetendFailure().what(), repetendFailureMessage);
}

}  // namespace
