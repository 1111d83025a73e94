// Tests for support/Hashable.hpp: the integer mix, the byte hash, the Hash customisation
// point and its instances for integers, bool, Unit, strings and pairs.
#include "support/Hashable.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using support::defaultSalt;
using support::hash;
using support::hashBytes;
using support::hashWithSalt;
using support::mixHash;

constexpr std::uint64_t kPrime = 0x100000001B3;

std::int64_t bits(std::uint64_t x) { return static_cast<std::int64_t>(x); }

// ---------------------------------------------------------------------------------------
// mixHash
// ---------------------------------------------------------------------------------------

// Checked at compile time as well: the mix is usable in constant expressions.
static_assert(mixHash(0, std::uint64_t{1}) == 1);
static_assert(mixHash(0, std::uint64_t{1} << 16) == static_cast<std::int64_t>(kPrime));

TEST(MixHash, MatchesKnownValues) {
  const std::uint64_t p2 = kPrime * kPrime;
  const std::uint64_t p4 = p2 * p2;  // wraps modulo 2^64
  struct Case {
    std::int64_t salt;
    std::uint64_t x;
    std::int64_t expected;
  };
  const std::vector<Case> cases = {
      {0, 1, 1},
      {0, std::uint64_t{1} << 16, bits(kPrime)},
      // Each chunk is fed most significant first: 1 << 32 passes through two steps.
      {0, std::uint64_t{1} << 32, bits(kPrime * kPrime)},
      {0, 0, 0},
      {1, 0, bits(p4)},
      {defaultSalt, 0, bits(static_cast<std::uint64_t>(defaultSalt) * p4)},
      {-1, 0, bits(~std::uint64_t{0} * p4)},
      // 0xABCD in the low chunk only touches the last step.
      {1, 0xABCD, bits(p4 ^ 0xABCD)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mixHash(c.salt, c.x), c.expected) << "salt " << c.salt << " x " << c.x;
  }
}

TEST(MixHash, SignedArgumentMixesLikeUnsignedWithSameBits) {
  for (std::int64_t salt : {std::int64_t{0}, std::int64_t{7}, defaultSalt}) {
    EXPECT_EQ(mixHash(salt, -1), mixHash(salt, ~std::uint64_t{0}));
    EXPECT_EQ(mixHash(salt, std::int64_t{-2}), mixHash(salt, ~std::uint64_t{1}));
    EXPECT_EQ(mixHash(salt, INT64_MIN), mixHash(salt, std::uint64_t{1} << 63));
    EXPECT_EQ(mixHash(salt, 12345), mixHash(salt, std::uint64_t{12345}));
  }
}

// ---------------------------------------------------------------------------------------
// hashBytes
//
// With the default salt (the FNV offset basis) the per-byte part is 64-bit FNV-1, so
// hashBytes(defaultSalt, s, n) == mixHash(FNV-1(s), n). The FNV-1 values below are the
// published 64-bit test vectors; they were recomputed by hand as
//   s = 0xcbf29ce484222325; for each byte c: s = (s * 0x100000001b3 mod 2^64) ^ c
// The FNV-1a values (xor before multiply) differ, and guard against the steps being
// swapped.
// ---------------------------------------------------------------------------------------

TEST(HashBytes, ByteStepIsFnv1ThenTheLengthIsMixed) {
  struct Case {
    std::string_view bytes;
    std::uint64_t fnv1;
    std::uint64_t fnv1a;
  };
  const std::vector<Case> cases = {
      {"", 0xcbf29ce484222325, 0xcbf29ce484222325},
      {"a", 0xaf63bd4c8601b7be, 0xaf63dc4c8601ec8c},
      {"b", 0xaf63bd4c8601b7bd, 0xaf63df4c8601f1a5},
      {"foobar", 0x340d8765a4dda9c2, 0x85944171f73967e8},
  };
  for (const Case& c : cases) {
    const std::int64_t h = hashBytes(defaultSalt, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(h, mixHash(bits(c.fnv1), std::uint64_t{c.bytes.size()})) << c.bytes;
    if (c.fnv1 != c.fnv1a) {
      EXPECT_NE(h, mixHash(bits(c.fnv1a), std::uint64_t{c.bytes.size()})) << c.bytes;
    }
  }
}

TEST(HashBytes, EveryByteAndTheLengthCount) {
  // Trailing zero bytes leave the FNV state of a zero-salted prefix at 0; only the
  // length tells these apart.
  const char zeros[3] = {0, 0, 0};
  EXPECT_NE(hashBytes(0, zeros, 1), hashBytes(0, zeros, 2));
  EXPECT_NE(hashBytes(0, zeros, 2), hashBytes(0, zeros, 3));
  // Bytes are unsigned: 0xFF feeds 255, not -1.
  const unsigned char high = 0xFF;
  EXPECT_EQ(hashBytes(0, &high, 1), mixHash(0xFF, std::uint64_t{1}));
  // An empty range with a null pointer is allowed.
  EXPECT_EQ(hashBytes(defaultSalt, nullptr, 0), mixHash(defaultSalt, std::uint64_t{0}));
}

TEST(HashBytes, SaltChangesTheHash) {
  const std::string_view s = "salted";
  EXPECT_NE(hashBytes(0, s.data(), s.size()), hashBytes(1, s.data(), s.size()));
  EXPECT_NE(hashBytes(defaultSalt, s.data(), s.size()), hashBytes(0, s.data(), s.size()));
}

// ---------------------------------------------------------------------------------------
// Integer, bool and Unit instances
// ---------------------------------------------------------------------------------------

static_assert(support::Hashable<int>);
static_assert(support::Hashable<char32_t>);
static_assert(support::Hashable<const unsigned long long&>);
static_assert(support::Hashable<bool>);
static_assert(support::Hashable<support::Unit>);
static_assert(!support::Hashable<double>);
static_assert(!support::Hashable<const char*>);
static_assert(hash(42) == 42);

template <class I>
void expectIntegerHash(I x, std::int64_t expected) {
  EXPECT_EQ(hash(x), expected) << "value " << +x;
  for (std::int64_t salt : {std::int64_t{0}, std::int64_t{-5}, defaultSalt}) {
    EXPECT_EQ(hashWithSalt(salt, x), mixHash(salt, static_cast<std::uint64_t>(expected)))
        << "value " << +x << " salt " << salt;
  }
}

TEST(IntegerHash, IsTheValueAsInt64AndSaltedMixesItsBits) {
  expectIntegerHash<signed char>(-1, -1);
  expectIntegerHash<unsigned char>(255, 255);
  expectIntegerHash<char>('A', 65);
  expectIntegerHash<char8_t>(u8'z', 122);
  expectIntegerHash<char16_t>(u'\xFFFF', 0xFFFF);
  expectIntegerHash<char32_t>(U'\x10FFFF', 0x10FFFF);
  expectIntegerHash<wchar_t>(L'\x263A', 0x263A);
  expectIntegerHash<short>(SHRT_MIN, SHRT_MIN);
  expectIntegerHash<unsigned short>(USHRT_MAX, USHRT_MAX);
  expectIntegerHash<int>(-123456, -123456);
  expectIntegerHash<unsigned>(UINT_MAX, 0xFFFFFFFF);  // zero-extended, stays positive
  expectIntegerHash<long>(LONG_MIN, LONG_MIN);
  expectIntegerHash<long long>(LLONG_MAX, LLONG_MAX);
  expectIntegerHash<unsigned long>(ULONG_MAX, -1);
  expectIntegerHash<unsigned long long>(ULLONG_MAX, -1);
  expectIntegerHash<std::uint64_t>(std::uint64_t{1} << 63, INT64_MIN);
}

TEST(IntegerHash, MinusOneReinterpretsAsAllBitsSet) {
  EXPECT_EQ(static_cast<std::uint64_t>(hash(-1)), ~std::uint64_t{0});
  EXPECT_EQ(static_cast<std::uint64_t>(hash(std::int8_t{-1})), ~std::uint64_t{0});
  EXPECT_EQ(hash(~std::uint64_t{0}), hash(-1));
}

TEST(IntegerHash, EqualValuesOfDifferentTypesHashEqually) {
  EXPECT_EQ(hash(7), hash(7L));
  EXPECT_EQ(hash(short{7}), hash(std::uint64_t{7}));
  EXPECT_EQ(hashWithSalt(3, char32_t{'q'}), hashWithSalt(3, 'q'));
  EXPECT_EQ(hashWithSalt(3, -9), hashWithSalt(3, std::int64_t{-9}));
}

TEST(BoolAndUnitHash, HashAsTheIntegersTheyStandFor) {
  EXPECT_EQ(hash(false), 0);
  EXPECT_EQ(hash(true), 1);
  EXPECT_EQ(hashWithSalt(11, true), mixHash(11, std::uint64_t{1}));
  EXPECT_EQ(hashWithSalt(11, false), hashWithSalt(11, 0));
  EXPECT_EQ(hash(support::unit), 0);
  EXPECT_EQ(hashWithSalt(11, support::unit), hashWithSalt(11, 0));
}

// ---------------------------------------------------------------------------------------
// String instances
// ---------------------------------------------------------------------------------------

TEST(StringHash, IsTheByteHashAndAgreesBetweenStringAndView) {
  const std::vector<std::string> samples = {"", "a", "hello, world", std::string("nul\0inside", 10),
                                            "\xF0\x9F\x98\x80"};
  for (const std::string& s : samples) {
    EXPECT_EQ(hash(s), hashBytes(defaultSalt, s.data(), s.size())) << s;
    EXPECT_EQ(hash(s), hash(std::string_view(s))) << s;
    EXPECT_EQ(hashWithSalt(99, s), hashWithSalt(99, std::string_view(s))) << s;
    EXPECT_EQ(hash(s), hash(std::string(s))) << s;  // equal values, separate buffers
  }
  EXPECT_NE(hash(std::string("nul\0inside", 10)), hash(std::string("nul")));
}

// ---------------------------------------------------------------------------------------
// Pair instance
// ---------------------------------------------------------------------------------------

static_assert(support::Hashable<std::pair<int, std::string>>);
static_assert(support::Hashable<std::pair<std::pair<bool, char>, support::Unit>>);
static_assert(!support::Hashable<std::pair<int, double>>);

TEST(PairHash, ThreadsTheSaltThroughBothComponents) {
  const std::pair<int, std::string> p{5, "five"};
  EXPECT_EQ(hashWithSalt(17, p), hashWithSalt(hashWithSalt(17, 5), std::string("five")));
  EXPECT_EQ(hash(p), hashWithSalt(defaultSalt, p));
}

TEST(PairHash, SwappingOrRegroupingComponentsChangesTheHash) {
  EXPECT_NE(hash(std::pair{1, 2}), hash(std::pair{2, 1}));
  EXPECT_NE(hash(std::pair{0, 1}), hash(std::pair{1, 0}));
  using S = std::string;
  EXPECT_NE(hash(std::pair<S, S>{"ab", "c"}), hash(std::pair<S, S>{"a", "bc"}));
  EXPECT_NE(hash(std::pair<S, S>{"", "x"}), hash(std::pair<S, S>{"x", ""}));
  EXPECT_EQ(hash(std::pair<S, int>{"k", 1}), hash(std::pair<S, int>{"k", 1}));
}

// ---------------------------------------------------------------------------------------
// Customisation: a user type with and without an unsalted hash of its own
// ---------------------------------------------------------------------------------------

struct Salted {
  int id;
};
struct WithOwnHash {
  int id;
};

}  // namespace

template <>
struct support::Hash<Salted> {
  static std::int64_t hashWithSalt(std::int64_t salt, const Salted& x) {
    return support::hashWithSalt(salt, x.id);
  }
};

template <>
struct support::Hash<WithOwnHash> {
  static std::int64_t hash(const WithOwnHash& x) { return 1000 + x.id; }
  static std::int64_t hashWithSalt(std::int64_t salt, const WithOwnHash& x) {
    return support::hashWithSalt(salt, x.id);
  }
};

namespace {

TEST(HashCustomisation, UnsaltedHashUsesTheSpecialisationsOwnWhenItHasOne) {
  static_assert(support::Hashable<Salted>);
  EXPECT_EQ(hash(Salted{3}), hashWithSalt(defaultSalt, 3));
  EXPECT_EQ(hash(WithOwnHash{3}), 1003);
  EXPECT_EQ(hashWithSalt(8, WithOwnHash{3}), hashWithSalt(8, 3));
  // A pair of user types goes through their salted hashes.
  EXPECT_EQ(hash(std::pair{Salted{1}, WithOwnHash{2}}),
            hashWithSalt(hashWithSalt(defaultSalt, 1), 2));
}

}  // namespace
