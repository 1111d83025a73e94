// Tests of the value itself: stored forms kept as given, normalisation, the
// whole-number test, and the shared powers-of-ten table behind magnitude.
#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

#include "Helpers.hpp"

namespace {

using namespace Data::Scientific;
using namespace sci_test;

TEST(Construction, KeepsTheStoredFormAsGiven) {
  EXPECT_EQ(stored(scientific(12300, -5)), F("12300", -5));
  EXPECT_EQ(stored(fromInteger(1000)), F("1000", 0));
  EXPECT_EQ(stored(fromInteger(Z("-100000000000000000000000000000"))),
            F("-100000000000000000000000000000", 0));
  // The edges of the machine representation read back the same as any other value.
  EXPECT_EQ(stored(scientific(INT64_MIN, 3)), F("-9223372036854775808", 3));
  EXPECT_EQ(stored(scientific(Z("9223372036854775808"), 0)), F("9223372036854775808", 0));
  EXPECT_EQ(stored(Scientific()), F("0", 0));
  // Unsigned machine integers keep their value beyond the signed range.
  EXPECT_EQ(stored(scientific(std::uint64_t{18446744073709551615u}, -2)),
            F("18446744073709551615", -2));
  // 200 does not fit a signed byte, so this checks that a one-byte argument is taken as an
  // unsigned number.
  EXPECT_EQ(stored(fromInteger(std::uint8_t{200})), F("200", 0));
}

// Each trailing zero taken off the coefficient adds one to the exponent: 12300e-5 loses two and
// becomes 123e-3. Zero has no last nonzero digit to stop at and gets exponent 0 whatever it had.
TEST(Normalize, MovesTrailingZerosIntoTheExponent) {
  struct Case {
    Scientific in;
    std::pair<std::string, std::int64_t> out;
  } cases[] = {
      {scientific(12300, -5), F("123", -3)},
      {scientific(-500, 2), F("-5", 4)},
      {scientific(0, 17), F("0", 0)},
      {scientific(0, -9), F("0", 0)},
      {scientific(7, 3), F("7", 3)},
      {scientific(INT64_MIN, 0), F("-9223372036854775808", 0)},
      {S("1" + std::string(40, '0'), -3), F("1", 37)},
      {S("-3" + std::string(25, '0'), -5), F("-3", 20)},
      {S("12345678901234567890123456789" + std::string(21, '0'), 1),
       F("12345678901234567890123456789", 22)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stored(normalize(c.in)), c.out) << ::testing::PrintToString(c.in);
  EXPECT_EQ(normalizePositive(-500, 2), std::make_pair(mpz_class(-5), std::int64_t{4}));
}

// 10 with exponent INT64_MAX would need INT64_MAX + 1 once its zero is moved; starting one lower
// still fits exactly.
TEST(Normalize, RaisesOverflowWhenTheNormalExponentLeavesSixtyFourBits) {
  EXPECT_THROW((void)normalize(scientific(10, INT64_MAX)), Overflow);
  EXPECT_THROW((void)normalize(S("1" + std::string(30, '0'), INT64_MAX - 5)), Overflow);
  EXPECT_EQ(stored(normalize(scientific(10, INT64_MAX - 1))), F("1", INT64_MAX));
}

// The coefficient's trailing zeros must cover a negative exponent: 30 zeros suffice for -30, but
// -31 leaves 0.1.
TEST(IsInteger, LooksAtTheNumberNotTheStoredForm) {
  struct Case {
    Scientific x;
    bool integer;
  } cases[] = {
      {scientific(1200, -2), true},
      {scientific(1234, -2), false},
      {scientific(0, -5), true},
      {scientific(5, 400), true},
      {scientific(-5, -1), false},
      {S("1" + std::string(30, '0'), -30), true},
      {S("1" + std::string(30, '0'), -31), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isInteger(c.x), c.integer) << ::testing::PrintToString(c.x);
    EXPECT_EQ(isFloating(c.x), !c.integer);
  }
}

// Expected values come from GMP's own power function through pow10, so they do not depend on the
// table.
TEST(Magnitude, IsExactInsideAndBeyondTheTable) {
  using Utils::magnitude;
  EXPECT_EQ(magnitude(0), 1);
  EXPECT_EQ(magnitude(1), 10);
  EXPECT_EQ(magnitude(323), pow10(323));
  EXPECT_EQ(magnitude(324), pow10(324));
  EXPECT_EQ(magnitude(1000), pow10(1000));
  EXPECT_EQ(magnitude<mpq_class>(400), mpq_class(pow10(400)));
  EXPECT_EQ(Utils::expts10().size(), Utils::maxExpt);
}

TEST(Magnitude, TableEntriesAreSharedAndComputedFromSmallerOnes) {
  const mpz_class& first = Utils::cachedPow10(322);
  EXPECT_EQ(&first, &Utils::cachedPow10(322));  // one shared value, no recomputation
  // The exponents fit a chain of halving and stepping down by one: 322, 161, 160, 80, 40, 20, 10,
  // 5, 4, 2, 1. Earlier tests may have filled entries as well, so a test cannot count on finding
  // one unevaluated.
  for (std::int64_t i : {161, 160, 80, 40, 20, 10, 5, 4, 2, 1, 0})
    EXPECT_TRUE(Utils::expts10()[i].evaluated()) << i;
}

TEST(Magnitude, ConcurrentFirstUsesAgree) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t, &wrong] {
      // The starts differ by t and the step is 3, so threads 0, 3 and 6 share exponents and can
      // compete for them. A thread writes only its own slot of wrong, which is read after the
      // joins.
      for (int e = 323 - t; e >= 0; e -= 3)
        if (Utils::cachedPow10(e) != pow10(static_cast<unsigned long>(e))) ++wrong[t];
    });
  for (auto& th : threads) th.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
}

TEST(Magnitude, AnAstronomicalPowerRaisesInsteadOfExhaustingMemory) {
  // 10 to the power 2^62 would take about 2e18 bytes, so the size has to be refused before
  // computing starts, for both result types.
  EXPECT_THROW(Utils::magnitude(std::int64_t{1} << 62), Overflow);
  EXPECT_THROW(Utils::magnitude<mpq_class>(std::int64_t{1} << 62), Overflow);
}

}  // namespace
