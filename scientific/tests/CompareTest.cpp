// Tests of equality, ordering and hashing: the edge cases, a differential table
// against exact rational comparison (compare_table.inc, from gen_tables.py), and
// hashes that follow the number rather than its stored form.
#include <gtest/gtest.h>

#include <climits>
#include <compare>
#include <string>
#include <unordered_set>

#include "Helpers.hpp"
#include "support/Hashable.hpp"

namespace {

using namespace Data::Scientific;
using namespace sci_test;

int sign(std::strong_ordering o) { return o < 0 ? -1 : o > 0 ? 1 : 0; }

TEST(Compare, EdgeCases) {
  struct Case {
    Scientific x, y;
    int expected;
  } cases[] = {
      {scientific(1, 0), scientific(10, -1), 0},
      {scientific(0, 5), scientific(0, -3), 0},
      {S("10000000000000000000", 0), scientific(1, 19), 0},
      {S("10000000000000000001", 0), scientific(1, 19), 1},
      {scientific(-1, 0), scientific(0, 0), -1},
      {scientific(0, 0), scientific(-5, 0), 1},
      {scientific(0, 0), scientific(5, -3), -1},
      {scientific(123, 0), scientific(1234, -1), -1},
      {scientific(124, 0), scientific(1234, -1), 1},
      {scientific(1235, -1), scientific(1234, -1), 1},
      {scientific(-2, 0), scientific(-1, 0), -1},
      {scientific(1, 20), scientific(99, 18), 1},
      {scientific(INT64_MIN, 0), S("-9223372036854775807", 0), -1},
      // A big coefficient against a machine one, equal and close.
      {S("1" + std::string(30, '0'), -30), scientific(1, 0), 0},
      {S("-1" + std::string(29, '0') + "1", -30), scientific(-1, 0), -1},
      {S("1" + std::string(29, '0') + "1", -30), scientific(10, -1), 1},
      // Digit positions and normal exponents beyond 64 bits are still ordered exactly.
      {scientific(10, INT64_MAX), scientific(1, INT64_MAX), 1},
      {scientific(10, INT64_MAX - 1), scientific(1, INT64_MAX), 0},
      {scientific(1, INT64_MIN), scientific(-1, INT64_MAX), 1},
      {S("1" + std::string(30, '0'), INT64_MAX), scientific(9, INT64_MAX), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.x) + " vs " + ::testing::PrintToString(c.y));
    EXPECT_EQ(sign(compare(c.x, c.y)), c.expected);
    EXPECT_EQ(sign(compare(c.y, c.x)), -c.expected);
    EXPECT_EQ(c.x == c.y, c.expected == 0);
    EXPECT_EQ(c.x < c.y, c.expected < 0);
    EXPECT_EQ(c.x >= c.y, c.expected >= 0);
  }
}

TEST(Compare, AgreesWithExactRationalComparison) {
  for (const CompareRow& r : compareTable) {
    const Scientific x = S(r.c1, r.e1), y = S(r.c2, r.e2);
    SCOPED_TRACE(::testing::PrintToString(x) + " vs " + ::testing::PrintToString(y));
    EXPECT_EQ(sign(compare(x, y)), r.expected);
    EXPECT_EQ(sign(compare(y, x)), -r.expected);
    EXPECT_EQ(x == y, r.expected == 0);
    EXPECT_EQ(sign(compare(Z(r.c1), r.e1, Z(r.c2), r.e2)), r.expected);
    if (r.expected == 0) {
      EXPECT_EQ(hash(x), hash(y));
    }
  }
}

TEST(Compare, MaxAndMinReturnTheArgumentAsPassed) {
  const Scientific one = scientific(1, 0), tenTenths = scientific(10, -1);
  EXPECT_EQ(stored(max(one, tenTenths)), F("10", -1));
  EXPECT_EQ(stored(min(one, tenTenths)), F("1", 0));
  EXPECT_EQ(stored(max(scientific(2, 0), scientific(15, -1))), F("2", 0));
  EXPECT_EQ(stored(min(scientific(2, 0), scientific(15, -1))), F("15", -1));
}

TEST(Hash, FollowsTheNormalForm) {
  for (const CompareRow& r : compareTable) {
    const Scientific x = S(r.c1, r.e1);
    EXPECT_EQ(hash(x), hash(normalize(x))) << ::testing::PrintToString(x);
    EXPECT_EQ(hashWithSalt(42, x), hashWithSalt(42, normalize(x)));
  }
  EXPECT_EQ(hash(scientific(10, -1)), hash(scientific(1, 0)));
  EXPECT_EQ(hash(scientific(0, 7)), hash(scientific(0, 0)));
  // A big coefficient that normalises into the machine range hashes as that range does.
  EXPECT_EQ(hash(S("1" + std::string(30, '0'), 0)), hash(scientific(1, 30)));
  EXPECT_EQ(support::hash(scientific(5, 2)), hash(scientific(500, 0)));
}

// std::hash is the suite's hash, so one number in several stored forms is one
// element of a standard set, whether its coefficient is a machine integer or big.
TEST(Hash, StdHashKeysStandardContainersByTheNumber) {
  EXPECT_EQ(std::hash<Scientific>()(scientific(5, 2)),
            static_cast<std::size_t>(hash(scientific(5, 2))));
  const std::unordered_set<Scientific> set{scientific(5, 2), scientific(500, 0),
                                           S("5" + std::string(30, '0'), -28), scientific(5, 3)};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(set.count(scientific(50, 1)), 1u);
}

TEST(Hash, MixesCoefficientAndExponentAsIntegers) {
  using support::mixHash;
  const std::int64_t s = 12345;
  EXPECT_EQ(hashWithSalt(s, scientific(1500, -3)),
            mixHash(mixHash(s, std::int64_t{15}), std::int64_t{-1}));
  EXPECT_EQ(hash(scientific(0, 9)),
            mixHash(mixHash(support::defaultSalt, std::int64_t{0}), std::int64_t{0}));
  // -(2^63) is in the 64-bit range: folded like any machine integer.
  EXPECT_EQ(hashWithSalt(s, scientific(INT64_MIN, 1)),
            mixHash(mixHash(s, INT64_MIN), std::int64_t{1}));
}

TEST(Hash, HashesBigCoefficientsByTheirBytes) {
  using support::hashBytes;
  using support::mixHash;
  const std::int64_t s = 7;
  // 2^63: one 64-bit word, little-endian.
  const unsigned char word[8] = {0, 0, 0, 0, 0, 0, 0, 0x80};
  EXPECT_EQ(hashWithSalt(s, S("9223372036854775808", 2)),
            mixHash(mixHash(hashBytes(s, word, 8), std::int64_t{1}), std::int64_t{2}));
  // -(2^64 + 1): two words, and the hash negated for the sign.
  const unsigned char words[16] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  const std::uint64_t h =
      static_cast<std::uint64_t>(mixHash(hashBytes(s, words, 16), std::int64_t{2}));
  EXPECT_EQ(hashWithSalt(s, S("-18446744073709551617", 0)),
            mixHash(static_cast<std::int64_t>(0 - h), std::int64_t{0}));
}

}  // namespace
