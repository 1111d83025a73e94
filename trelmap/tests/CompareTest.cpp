// Tests of equality and ordering of maps and of the leaf-and-bucket sequence.
#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Fixture.hpp"

using namespace Data::HashMap::Internal;

namespace {

// A key with a chosen hash that is also ordered (by id): equality and order ignore
// the hash, as they would for any key whose hash agrees with its equality.
struct OKey {
  std::uint64_t hash;
  int id;
  friend bool operator==(const OKey& a, const OKey& b) { return a.id == b.id; }
  friend std::strong_ordering operator<=>(const OKey& a, const OKey& b) { return a.id <=> b.id; }
};

}  // namespace

template <>
struct support::Hash<OKey> {
  static std::int64_t hashWithSalt(std::int64_t s, const OKey& k) {
    return support::mixHash(s, k.hash);
  }
  static std::int64_t hash(const OKey& k) { return static_cast<std::int64_t>(k.hash); }
};

namespace {

using M = HashMap<OKey, int>;
constexpr std::uint64_t allBits = ~std::uint64_t{0};

// The map of the (hash, id, value) triples, inserted in the order given.
M mapOf(std::vector<std::tuple<std::uint64_t, int, int>> entries) {
  M m;
  for (auto [h, id, v] : entries) m = insert(OKey{h, id}, support::Lazy<int>(v), m);
  return m;
}

struct OrderCase {
  const char* name;
  M a, b;
  std::strong_ordering expected;
};

TEST(Compare, OrderingTable) {
  const OrderCase cases[] = {
      {"two empty maps", M(), M(), std::strong_ordering::equal},
      {"empty against non-empty", M(), mapOf({{5, 1, 0}}), std::strong_ordering::less},
      {"bucket entries in opposite insertion orders", mapOf({{7, 1, 10}, {7, 2, 20}, {9, 3, 0}}),
       mapOf({{9, 3, 0}, {7, 2, 20}, {7, 1, 10}}), std::strong_ordering::equal},
      {"hashes ordered unsigned: 1 below all bits set", mapOf({{1, 1, 0}}),
       mapOf({{allBits, 2, 0}}), std::strong_ordering::less},
      {"a Leaf below a Collision whatever the hashes", mapOf({{5, 1, 0}}),
       mapOf({{2, 2, 0}, {2, 3, 0}}), std::strong_ordering::less},
      {"a bucket of two below one of three of the same hash, whatever the entries",
       mapOf({{7, 8, 99}, {7, 9, 99}}), mapOf({{7, 1, 0}, {7, 2, 0}, {7, 3, 0}}),
       std::strong_ordering::less},
      {"same keys, one value differs: the values decide", mapOf({{4, 1, 1}, {6, 2, 5}}),
       mapOf({{4, 1, 1}, {6, 2, 3}}), std::strong_ordering::greater},
      {"lone Leaves of one hash: the keys decide", mapOf({{4, 1, 9}}), mapOf({{4, 2, 0}}),
       std::strong_ordering::less},
      {"buckets of one hash and size: as multisets", mapOf({{7, 1, 0}, {7, 3, 0}}),
       mapOf({{7, 2, 0}, {7, 1, 0}}), std::strong_ordering::greater},
      {"a proper prefix of the sequence is less", mapOf({{1, 1, 0}}), mapOf({{1, 1, 0}, {2, 2, 0}}),
       std::strong_ordering::less},
      {"the first element decides before later ones", mapOf({{1, 1, 0}, {2, 2, 9}}),
       mapOf({{1, 1, 1}, {2, 2, 0}}), std::strong_ordering::less},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool eq = c.expected == 0;
    EXPECT_EQ(compare(c.a, c.b), c.expected);
    EXPECT_EQ(c.a <=> c.b, c.expected);
    EXPECT_EQ(compare(c.b, c.a), 0 <=> c.expected) << "reversed";
    EXPECT_EQ(c.a < c.b, c.expected < 0);
    EXPECT_EQ(c.a >= c.b, c.expected >= 0);
    EXPECT_EQ(c.a == c.b, eq);
    EXPECT_EQ(c.a != c.b, !eq);
    EXPECT_EQ(liftEq2(std::equal_to<>{}, std::equal_to<>{}, c.a, c.b), eq);
    if (eq) {
      EXPECT_EQ(hashWithSalt(42, c.a), hashWithSalt(42, c.b)) << "equal maps hash alike";
    }

    // max gives the first only when it is greater, min the second only then: of two
    // maps that compare equal, max is the second argument and min the first.
    EXPECT_TRUE(ptrEq(max(c.a, c.b), c.expected > 0 ? c.a : c.b));
    EXPECT_TRUE(ptrEq(min(c.a, c.b), c.expected > 0 ? c.b : c.a));
    EXPECT_EQ(&max(c.a, c.b), c.expected > 0 ? &c.a : &c.b) << "the very argument";
    EXPECT_EQ(&min(c.a, c.b), c.expected > 0 ? &c.b : &c.a);
  }
}

TEST(Compare, KeyOnlyEqualitiesIgnoreValues) {
  M a = mapOf({{7, 1, 10}, {7, 2, 20}, {3, 3, 1}});
  M b = mapOf({{3, 3, 2}, {7, 2, 21}, {7, 1, 11}});
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(equalKeys(a, b));
  EXPECT_TRUE(equalKeys1(std::equal_to<>{}, a, b));
  EXPECT_FALSE(equalKeys(a, mapOf({{7, 1, 10}, {7, 4, 20}, {3, 3, 1}})));
  EXPECT_FALSE(equalKeys1(std::equal_to<>{}, a, mapOf({{7, 1, 10}, {3, 3, 1}})));

  // Values of another type are never looked at.
  HashMap<OKey, std::string> s =
      insert(OKey{3, 3}, support::Lazy<std::string>("x"), HashMap<OKey, std::string>());
  s = insert(OKey{7, 1}, support::Lazy<std::string>("y"), s);
  auto boom = support::Lazy<std::string>::defer(
      []() -> std::string { throw std::runtime_error("forced"); });
  s = insert(OKey{7, 2}, boom, s);
  EXPECT_TRUE(equalKeys(a, s));
  EXPECT_TRUE(equalKeys1(std::equal_to<>{}, a, s));
}

// The lifted forms take the value test (and the key test) as functions, the value of
// the first map first, so the maps may hold values of different types.
TEST(Compare, LiftedFormsAcrossValueTypes) {
  M a = mapOf({{7, 1, 1}, {7, 2, 3}, {2, 3, 5}});
  HashMap<OKey, std::string> s;
  for (auto [h, id, text] : {std::tuple{2u, 3, "fives"}, {7u, 2, "abc"}, {7u, 1, "z"}})
    s = insert(OKey{h, id}, support::Lazy<std::string>(text), s);
  auto sameLength = [](int n, const std::string& t) {
    return static_cast<std::size_t>(n) == t.size();
  };
  auto byLength = [](int n, const std::string& t) {
    return static_cast<std::size_t>(n) <=> t.size();
  };
  EXPECT_TRUE(liftEq(sameLength, a, s));
  EXPECT_TRUE(equal1(sameLength, a, s));
  EXPECT_TRUE(liftEq2(std::equal_to<>{}, sameLength, a, s));
  EXPECT_EQ(liftCompare(byLength, a, s), std::strong_ordering::equal);
  EXPECT_EQ(cmp(std::compare_three_way{}, byLength, a, s), std::strong_ordering::equal);

  s = insert(OKey{7, 2}, support::Lazy<std::string>("abcd"), s);
  EXPECT_FALSE(liftEq(sameLength, a, s));
  EXPECT_FALSE(liftEq2(std::equal_to<>{}, sameLength, a, s));
  EXPECT_EQ(liftCompare(byLength, a, s), std::strong_ordering::less);
  // A key comparison that reverses the keys reverses the decision between buckets
  // that differ in one key (a comparison may return an int).
  M c = mapOf({{7, 1, 0}, {7, 5, 0}});
  M d = mapOf({{7, 1, 0}, {7, 4, 0}});
  auto zero = [](int, int) { return 0; };
  EXPECT_EQ(cmp([](const OKey& x, const OKey& y) { return x.id - y.id; }, zero, c, d),
            std::strong_ordering::greater);
  EXPECT_EQ(cmp([](const OKey& x, const OKey& y) { return y.id - x.id; }, zero, c, d),
            std::strong_ordering::less);
}

// Stored hashes are compared before keys, and keys before values: a value is forced
// only when its key was accepted, and a key is tested only under an equal hash.
TEST(Compare, TestsStopAtTheFirstDecisiveDifference) {
  using fixture::key;
  auto boom = fixture::Lazy::defer([]() -> int { throw std::runtime_error("value forced"); });
  fixture::Map a = insert(key(5, 1, "a"), boom, fixture::Map());
  fixture::Map b = insert(key(5, 2, "b"), boom, fixture::Map());
  fixture::Map c = insert(key(6, 1, "c"), boom, fixture::Map());
  fixture::Key::log().clear();
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(liftEq2(std::equal_to<>{}, std::equal_to<>{}, a, b));
  EXPECT_EQ(fixture::Key::log().size(), 2u) << "one key test each, values untouched";
  fixture::Key::log().clear();
  EXPECT_FALSE(a == c);
  EXPECT_FALSE(equalKeys(a, c));
  EXPECT_TRUE(fixture::Key::log().empty()) << "different hashes: no key test";

  // Node by node, a bucket is a multiset: the same entries in another order.
  fixture::Map p = insert(key(9, 2), 2, insert(key(9, 1), 1, fixture::Map()));
  fixture::Map q = insert(key(9, 1), 1, insert(key(9, 2), 2, fixture::Map()));
  EXPECT_EQ(fixture::entries(p), (std::vector<std::pair<std::string, int>>{{"1", 1}, {"2", 2}}));
  EXPECT_EQ(fixture::entries(q), (std::vector<std::pair<std::string, int>>{{"2", 2}, {"1", 1}}));
  EXPECT_TRUE(p == q);
  EXPECT_TRUE(equalKeys(p, q));
  EXPECT_FALSE(p == insert(key(9, 1), 5, q));

  // Entries: keys first, values only under equal keys.
  EXPECT_TRUE(L(key(1, 1), fixture::Lazy(3)) == L(key(2, 1), fixture::Lazy(3)));
  EXPECT_TRUE(L(key(1, 1), fixture::Lazy(3)) != L(key(1, 1), fixture::Lazy(4)));
  EXPECT_FALSE(L(key(1, 1), boom) == L(key(1, 2), boom));

  // A fault in the value type's == reaches the caller.
  fixture::Map e = insert(key(5, 1, "e"), boom, fixture::Map());
  EXPECT_THROW((void)(a == e), std::runtime_error);
}

// Node by node, the same entries must sit in the same kind of node at the same
// place; a map with a branch and one with a lone Leaf differ at once.
TEST(Compare, NodeByNodeComparesKindsAndBitmaps) {
  M leafOnly = mapOf({{1, 1, 0}});
  M branch = mapOf({{1, 1, 0}, {2, 2, 0}});
  M otherBranch = mapOf({{1, 1, 0}, {3, 2, 0}});
  EXPECT_FALSE(leafOnly == branch);
  EXPECT_FALSE(branch == otherBranch);
  EXPECT_TRUE(branch == mapOf({{2, 2, 0}, {1, 1, 0}}));
  M full, fullToo;
  for (int c = 0; c < 32; ++c)
    full = insert(OKey{std::uint64_t(c), c}, support::Lazy<int>(c), full);
  for (int c = 31; c >= 0; --c)
    fullToo = insert(OKey{std::uint64_t(c), c}, support::Lazy<int>(c), fullToo);
  ASSERT_EQ(full.kind(), Kind::Full);
  EXPECT_TRUE(full == fullToo);
  EXPECT_EQ(compare(full, fullToo), std::strong_ordering::equal);
  EXPECT_FALSE(full == insert(OKey{31, 31}, support::Lazy<int>(0), full));
  EXPECT_EQ(compare(full, insert(OKey{31, 31}, support::Lazy<int>(0), full)),
            std::strong_ordering::greater);
}

TEST(Compare, LeafAndBucketSequenceInTrieOrder) {
  // Chunks at the root: 3 (a Leaf), 1 (a two-level subtree), 2 (a bucket).
  M m = mapOf({{3, 1, 0}, {1 | (4 << 5), 2, 0}, {1 | (6 << 5), 3, 0}, {2, 4, 0}, {2, 5, 0}});
  std::vector<M> tail = {mapOf({{99, 9, 0}})};
  std::vector<std::pair<Kind, Hash>> seen;
  for (const M& t : leavesAndCollisions(m, tail)) seen.emplace_back(t.kind(), t.hash());
  EXPECT_EQ(seen, (std::vector<std::pair<Kind, Hash>>{{Kind::Leaf, 1 | (4 << 5)},
                                                      {Kind::Leaf, 1 | (6 << 5)},
                                                      {Kind::Collision, 2},
                                                      {Kind::Leaf, 3},
                                                      {Kind::Leaf, 99}}));
  EXPECT_TRUE(leavesAndCollisions(M()).empty());
}

}  // namespace
