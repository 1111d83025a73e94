// Tests of the salted hashing of maps.
//
// The expected numbers were computed apart from this code, by this Python model of
// the integer mix, the byte hash of strings and the bucket hash:
//
//   M, P, D = 2**64 - 1, 0x100000001b3, 0xcbf29ce484222325
//   def mix(s, x):
//       s &= M; x &= M
//       for sh in (48, 32, 16, 0): s = ((s * P) & M) ^ ((x >> sh) & 0xffff)
//       return s
//   def hbytes(s, b):
//       for c in b: s = ((s * P) & M) ^ c
//       return mix(s, len(b))
//   signed = lambda x: x - 2**64 if x >> 63 else x
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Fixture.hpp"

using namespace Data::HashMap::Internal;
using fixture::key;

namespace {

constexpr std::int64_t u(std::uint64_t x) { return static_cast<std::int64_t>(x); }

TEST(Hashing, IntegerMixKnownValues) {
  struct Case {
    std::int64_t salt;
    std::uint64_t x;
    std::int64_t expected;
  };
  const Case cases[] = {
      {0, 1, 1},
      {0, 1 << 16, 0x100000001b3},
      {7, 0, u(0x5fdab43a5b7827f7)},  // 7 * prime^4
      {u(0xcbf29ce484222325), 0x0123456789abcdef, u(0xbc0e587a83cb65a9)},
      {-1, 42, u(0x600553f7a9ca4345)},
      {12345, ~std::uint64_t{0}, u(0xed1e63b08c37497d)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(support::mixHash(c.salt, c.x), c.expected) << c.salt << " " << c.x;
  EXPECT_EQ(support::mixHash(-5, std::int64_t{-5}), u(0x051cd14211706e5b))
      << "a signed x mixes as its bits";
}

TEST(Hashing, KnownHashesOfMaps) {
  HashMap<int, int> empty;
  EXPECT_EQ(hashWithSalt(42, empty), 42);
  EXPECT_EQ(hash(empty), support::defaultSalt);
  EXPECT_EQ(support::hash(empty), support::defaultSalt);

  // A Leaf: the value's hash over mix(salt, stored hash); its key is not hashed.
  EXPECT_EQ(hashWithSalt(42, singleton(1, 2)), -5395502001604270599);  // mix(mix(42, 1), 2)
  auto text = singleton(std::string("a"), 7);
  EXPECT_EQ(hashWithSalt(42, text), -3754996222125860350);  // mix(mix(42, hbytes(D, "a")), 7)
  // The lifted form hashes the key instead and leaves the stored hash out.
  auto own = [](std::int64_t s, const auto& x) { return support::hashWithSalt(s, x); };
  EXPECT_EQ(liftHashWithSalt2(own, own, 42, text),
            -3523720114350544759);  // mix(hbytes(42, "a"), 7)
  EXPECT_EQ(liftHashWithSalt(own, 42, text), -3523720114350544759);

  // A bucket of hash 7: entry hashes mix(mix(s1, 7), v) from s1 = mix(42, 7), sorted,
  // then mixed into s1.
  fixture::Map bucket = insert(key(7, 2), 20, insert(key(7, 1), 10, fixture::Map()));
  ASSERT_EQ(bucket.kind(), Kind::Collision);
  EXPECT_EQ(hashWithSalt(42, bucket), -5824875976293980489);
  EXPECT_EQ(liftHashWithSalt2(own, own, 42, bucket), -5824875976293980489);
}

// Entry hashes are mixed in ascending signed order, whatever the order in the bucket.
TEST(Hashing, BucketEntryHashesMixedInSignedOrder) {
  auto keyIgnored = [](std::int64_t s, const fixture::Key&) { return s; };
  auto valueIsTheHash = [](std::int64_t, const int& v) { return std::int64_t{v}; };
  const std::int64_t minusOneThenOne = -4752966420195121696;  // mix(mix(mix(42, 7), -1), 1)
  fixture::Map a = insert(key(7, 2), -1, insert(key(7, 1), 1, fixture::Map()));
  fixture::Map b = insert(key(7, 1), 1, insert(key(7, 2), -1, fixture::Map()));
  EXPECT_EQ(fixture::entries(a), (std::vector<std::pair<std::string, int>>{{"1", 1}, {"2", -1}}));
  EXPECT_EQ(fixture::entries(b), (std::vector<std::pair<std::string, int>>{{"2", -1}, {"1", 1}}));
  EXPECT_EQ(liftHashWithSalt2(keyIgnored, valueIsTheHash, 42, a), minusOneThenOne);
  EXPECT_EQ(liftHashWithSalt2(keyIgnored, valueIsTheHash, 42, b), minusOneThenOne);
  EXPECT_EQ(hashWithSalt(42, a), hashWithSalt(42, b));
  EXPECT_TRUE(a == b);
}

TEST(Hashing, ALoneKeyEntersOnlyThroughItsHash) {
  fixture::Map a = insert(key(5, 1), 3, fixture::Map());
  fixture::Map b = insert(key(5, 2), 3, fixture::Map());
  EXPECT_FALSE(a == b);
  EXPECT_EQ(hashWithSalt(42, a), hashWithSalt(42, b));
  EXPECT_NE(hashWithSalt(42, a), hashWithSalt(42, insert(key(6, 1), 3, fixture::Map())));
}

// Equal maps built in different orders hash alike, and unequal ones (here) apart;
// branches add nothing of their own, so the walk order is all that counts.
TEST(Hashing, EqualMapsHashAlike) {
  std::vector<std::pair<std::uint64_t, int>> keys;
  for (int i = 0; i < 200; ++i)
    keys.emplace_back((std::uint64_t(i % 37) * 0x9E3779B97F4A7C15u) ^ (i % 3), i);
  fixture::Map forward, backward;
  for (auto [h, id] : keys) forward = insert(key(h, id), id * 7, forward);
  for (auto it = keys.rbegin(); it != keys.rend(); ++it)
    backward = insert(key(it->first, it->second), it->second * 7, backward);
  ASSERT_TRUE(forward == backward);
  EXPECT_NE(fixture::entries(forward), fixture::entries(backward))
      << "the buckets keep different orders";
  EXPECT_EQ(hashWithSalt(-3, forward), hashWithSalt(-3, backward));
  EXPECT_EQ(hash(forward), hash(backward));
  auto own = [](std::int64_t s, const auto& x) { return support::hashWithSalt(s, x); };
  EXPECT_EQ(liftHashWithSalt2(own, own, 9, forward), liftHashWithSalt2(own, own, 9, backward));
  fixture::Map changed = insert(key(keys[10].first, 10), 0, forward);
  EXPECT_NE(hashWithSalt(-3, forward), hashWithSalt(-3, changed));
}

// std::hash is the suite's hash, so equal maps built in different orders collapse
// into one element of a standard set.
TEST(Hashing, StdHashIsTheSuiteHash) {
  const fixture::Map a = insert(key(1, 1), 1, insert(key(1, 2), 2, fixture::Map()));
  const fixture::Map b = insert(key(1, 2), 2, insert(key(1, 1), 1, fixture::Map()));
  EXPECT_EQ(std::hash<fixture::Map>()(a), static_cast<std::size_t>(hash(a)));
  const std::unordered_set<fixture::Map> set{a, b, insert(key(2, 3), 3, a)};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(set.count(b), 1u);
}

// Maps are Hashable, so a map can key another map.
TEST(Hashing, MapsAsKeys) {
  using Inner = HashMap<int, int>;
  Inner x = singleton(1, 2), y = singleton(1, 3);
  HashMap<Inner, std::string> outer =
      insert(y, support::Lazy<std::string>("y"), singleton(x, std::string("x")));
  EXPECT_EQ(lookup(singleton(1, 2), outer)->force(), "x");
  EXPECT_EQ(lookup(singleton(1, 3), outer)->force(), "y");
  EXPECT_FALSE(lookup(singleton(2, 3), outer).has_value());
  EXPECT_EQ(support::hashWithSalt(5, x), hashWithSalt(5, x));
  EXPECT_EQ(hashWithSalt(0, singleton(x, 1)),
            support::hashWithSalt(support::mixHash(0, hash(x)), 1));
}

}  // namespace
