// Tests of union: the entry kept for a key of both maps, bucket order, the shapes of
// merged branches, subtrees taken over by reference, and the monoid.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fixture.hpp"

using namespace Data::HashMap::Internal;
using fixture::cell;
using fixture::entries;
using fixture::Entries;
using fixture::key;
using fixture::Lazy;
using fixture::Map;
using fixture::mapOf;

namespace {

// f(v1, v2) = 10 * v1 + v2 shows which value came from which side.
int tens(int a, int b) { return 10 * a + b; }

// The tag is not part of key equality, so it shows which of two equal keys was stored, while the
// value shows independently which side it came from.
TEST(Union, KeyAndValueKeptForKeysOfBoth) {
  // All keys here have hash 1, so each map is a single bucket. Ids 1 and 2 are in the first, 2 and
  // 3 in the second, and only id 2 is in both.
  const Map bucketAB = mapOf({{key(1, 1, "a1"), 1}, {key(1, 2, "b1"), 2}});
  const Map bucketBC = mapOf({{key(1, 2, "b2"), 3}, {key(1, 3, "c2"), 4}});
  struct Case {
    const char* name;
    Map m1, m2;
    Entries unionEntries, withEntries;
    Kind root;
  };
  // Where a Leaf meets a bucket, the Leaf's key replaces the equal one in its slot: a2 takes the
  // place of a1, yet the value stays 1, or becomes 10 * 1 + 9 = 19 with tens. A key missing from
  // the bucket goes to the end, as g does. Two buckets keep the first one's order and append what
  // only the second has.
  const Case cases[] = {
      {"two Leaves, equal keys",
       mapOf({{key(1, 1, "x1"), 1}}),
       mapOf({{key(1, 1, "x2"), 2}}),
       {{"x1", 1}},
       {{"x1", 12}},
       Kind::Leaf},
      {"two Leaves, one hash, unequal keys",
       mapOf({{key(1, 1, "x"), 1}}),
       mapOf({{key(1, 2, "y"), 2}}),
       {{"x", 1}, {"y", 2}},
       {{"x", 1}, {"y", 2}},
       Kind::Collision},
      {"bucket of the first, Leaf of the second",
       bucketAB,
       mapOf({{key(1, 1, "a2"), 9}}),
       {{"a2", 1}, {"b1", 2}},
       {{"a2", 19}, {"b1", 2}},
       Kind::Collision},
      {"Leaf of the first, bucket of the second",
       mapOf({{key(1, 3, "c1"), 9}}),
       bucketBC,
       {{"b2", 3}, {"c1", 9}},
       {{"b2", 3}, {"c1", 94}},
       Kind::Collision},
      {"Leaf of the first missing from the second's bucket",
       mapOf({{key(1, 7, "g"), 7}}),
       bucketBC,
       {{"b2", 3}, {"c2", 4}, {"g", 7}},
       {{"b2", 3}, {"c2", 4}, {"g", 7}},
       Kind::Collision},
      {"two buckets",
       bucketAB,
       bucketBC,
       {{"a1", 1}, {"b1", 2}, {"c2", 4}},
       {{"a1", 1}, {"b1", 23}, {"c2", 4}},
       Kind::Collision},
  };
  for (const auto& c : cases) {
    fixture::Key::log().clear();
    EXPECT_EQ(entries(union_(c.m1, c.m2)), c.unionEntries) << c.name;
    EXPECT_EQ(entries(unionWith(tens, c.m1, c.m2)), c.withEntries) << c.name;
    EXPECT_EQ(union_(c.m1, c.m2).kind(), c.root) << c.name;
  }
  // unionWithKey passes the stored key: the second map's where its Leaf meets a bucket.
  std::vector<std::string> seen;
  Map withKey = unionWithKey(
      [&](const fixture::Key& k, int a, int b) {
        seen.push_back(k.tag);
        return a + b;
      },
      bucketAB, mapOf({{key(1, 1, "a2"), 9}}));
  // Reading the entries comes before the check of seen, because a combining function may not run
  // until its value is used.
  EXPECT_EQ(entries(withKey), (Entries{{"a2", 10}, {"b1", 2}}));
  EXPECT_EQ(seen, (std::vector<std::string>{"a2"}));
}

TEST(Union, EmptySidesAndEqualLeavesHandBackAnInputItself) {
  const Map m = mapOf({{key(1, 1), 1}, {key(2, 2), 2}});
  const Map leaf1 = mapOf({{key(3, 3, "first"), 3}}), leaf2 = mapOf({{key(3, 3, "second"), 4}});
  auto never = [](int, int) -> int { throw std::logic_error("called"); };
  // ptrEq asks for the very same node, so a rebuilt map with equal entries would fail here.
  EXPECT_TRUE(ptrEq(union_(m, Map()), m));
  EXPECT_TRUE(ptrEq(union_(Map(), m), m));
  EXPECT_TRUE(null(union_(Map(), Map())));
  EXPECT_TRUE(ptrEq(unionWith(never, m, Map()), m));
  EXPECT_TRUE(ptrEq(unionWith(never, Map(), m), m));
  EXPECT_TRUE(ptrEq(union_(leaf1, leaf2), leaf1)) << "union keeps the first map's Leaf as it is";
  // The combined value needs a Leaf of its own, so unlike union_ this cannot return leaf1. It
  // keeps the first map's key, and the throwing function does not run yet.
  Map combined = unionWith(never, leaf1, leaf2);
  EXPECT_FALSE(ptrEq(combined, leaf1));
  EXPECT_EQ(combined.leaf().key.tag, "first");
  EXPECT_THROW((void)combined.leaf().value.force(), std::logic_error)
      << "the function runs only when the value is used";
}

TEST(Union, BranchShapesAndSubtreesTakenOverByReference) {
  // Without chunk 17 the root has 31 children and stays BitmapIndexed, one short of Full.
  Map bi31;
  for (int c = 0; c < 32; ++c)
    if (c != 17) bi31 = insert(key(static_cast<Hash>(c), c), c, bi31);
  ASSERT_EQ(bi31.kind(), Kind::BitmapIndexed);
  const Map missing = mapOf({{key(17, 17), 17}});
  // Both argument orders are tried, since the lone Leaf can be on either side when it fills the
  // last gap.
  for (const Map& u : {union_(bi31, missing), union_(missing, bi31)}) {
    ASSERT_EQ(u.kind(), Kind::Full);
    for (int c = 0; c < 32; ++c) {
      if (c == 17) {
        EXPECT_TRUE(ptrEq(u.children()[c], missing));
        continue;
      }
      // The gap at 17 shifts the later children down by one: chunk 20 is at index 19 in bi31 but
      // at index 20 in the Full node.
      EXPECT_TRUE(ptrEq(u.children()[c], bi31.children()[c < 17 ? c : c - 1])) << "chunk " << c;
    }
  }
  // A key falling into a Full node rebuilds only its path.
  const Map full = union_(bi31, missing);
  // Hash 37 has chunk 5 at the root and chunk 1 below it. The Leaf already there has chunk 0
  // below, so the two end up under a new branch in slot 5.
  const Map deeper = mapOf({{key(5 + 32, 99), 99}});
  const Map u = union_(full, deeper);
  ASSERT_EQ(u.kind(), Kind::Full);
  for (int c = 0; c < 32; ++c) {
    if (c != 5) {
      EXPECT_TRUE(ptrEq(u.children()[c], full.children()[c])) << c;
    }
  }
  EXPECT_EQ(u.children()[5].kind(), Kind::BitmapIndexed);

  // Two BitmapIndexed nodes that together have all 32 chunks.
  Map low, high;
  for (int c = 0; c < 16; ++c) low = insert(key(static_cast<Hash>(c), c), c, low);
  for (int c = 16; c < 32; ++c) high = insert(key(static_cast<Hash>(c), c), c, high);
  const Map both = union_(high, low);
  ASSERT_EQ(both.kind(), Kind::Full);
  EXPECT_TRUE(ptrEq(both.children()[3], low.children()[3]));
  // The first chunk of high is 16, so chunk 20 is its child 4.
  EXPECT_TRUE(ptrEq(both.children()[20], high.children()[4]));

  // Hashes equal in their lowest 10 bits: two one-child levels, then the split.
  const Map chain =
      union_(mapOf({{key(0x421, 1), 1}}), mapOf({{key(0x21 | (Hash{3} << 10), 2), 2}}));
  EXPECT_EQ(fixture::invariantViolation(chain), "");
  Map node = chain;
  // Both hashes have chunk 1 at the first two levels, which gives one child each time.
  for (int level = 0; level < 2; ++level) {
    ASSERT_EQ(node.kind(), Kind::BitmapIndexed);
    ASSERT_EQ(node.children().size(), 1);
    node = node.children()[0];
  }
  // The third chunks are 1 and 3, so bits 1 and 3 are set and key 1 is the first child.
  EXPECT_EQ(node.bitmap(), 0b1010u);
  EXPECT_EQ(node.children()[0].leaf().key.id, 1);
  // Hashes differing only in the top bits: a chain down to shift 60.
  const Map top = union_(mapOf({{key(0, 1), 1}}), mapOf({{key(Hash{1} << 63, 2), 2}}));
  int depth = 0;
  // Stops at the first node with two children and counts the one-child levels above it.
  for (node = top; node.kind() == Kind::BitmapIndexed && node.children().size() == 1;
       node = node.children()[0])
    ++depth;
  // Shifts 0 to 55 in steps of 5 make 12 levels where both chunks are 0. At shift 60, bit 63
  // becomes chunk 8, so the bitmap has bits 0 and 8.
  EXPECT_EQ(depth, 12);
  EXPECT_EQ(node.bitmap(), 0x101u);
}

TEST(Union, UnionsAndTheMonoid) {
  const Map a = mapOf({{key(1, 1, "a"), 1}, {key(2, 2, "a"), 1}});
  const Map b = mapOf({{key(1, 1, "b"), 2}, {key(3, 3, "b"), 2}});
  const Map c = mapOf({{key(1, 1, "c"), 3}, {key(2, 2, "c"), 3}, {key(4, 4, "c"), 3}});
  // Key 1 is in all three maps and key 2 in a and c, and both keep the entry from a. Key 3 comes
  // from b and key 4 from c.
  const Entries earliest = {{"a", 1}, {"a", 1}, {"b", 2}, {"c", 3}};
  EXPECT_EQ(entries(unions(std::vector{a, b, c})), earliest);
  EXPECT_EQ(entries(mconcat(std::vector{a, b, c})), earliest);
  EXPECT_EQ(entries(sconcat(a, std::vector{b, c})), earliest);
  EXPECT_EQ(entries(support::Monoid<Map>::mappend(a, b)), (Entries{{"a", 1}, {"a", 1}, {"b", 2}}));
  EXPECT_TRUE(null(unions(std::vector<Map>{})));
  EXPECT_TRUE(null(mconcat(std::vector<Map>{})));
  EXPECT_TRUE(null(support::Monoid<Map>::mempty()));
  // With a single map there is nothing to merge, so the input node itself comes back.
  EXPECT_TRUE(ptrEq(unions(std::vector{a}), a));
  EXPECT_TRUE(ptrEq(mconcat(std::vector{a}), a));
  EXPECT_TRUE(ptrEq(sconcat(a, std::vector<Map>{}), a));
  // A union of a map with itself adds nothing, so any positive count gives back the same node.
  // Zero gives the empty map, and a negative count throws.
  EXPECT_TRUE(ptrEq(stimes(1, a), a));
  EXPECT_TRUE(ptrEq(stimes(5L, a), a));
  EXPECT_TRUE(null(stimes(0, a)));
  EXPECT_THROW((void)stimes(-1, a), support::FatalError);
}

TEST(Union, UnionArrayByCallsItsFunctionOnlyUnderCommonBits) {
  using A = Array::Array<int>;
  std::vector<std::pair<int, int>> calls;
  auto f = [&](int x, int y) {
    calls.emplace_back(x, y);
    return x + y;
  };
  const A a1 = Array::fromList(2, std::vector{1, 2}), a2 = Array::fromList(2, std::vector{10, 20});
  // Bits 0 and 2 hold 1 and 2, bits 1 and 3 hold 10 and 20. The result follows the bit order, so
  // the two arrays interleave.
  EXPECT_EQ(Array::toList(unionArrayBy(f, 0b0101, 0b1010, a1, a2)), (std::vector{1, 10, 2, 20}));
  EXPECT_TRUE(calls.empty());
  // Now both arrays sit under bits 1 and 2, so each pair is added: 1 + 10 and 2 + 20.
  EXPECT_EQ(Array::toList(unionArrayBy(f, 0b0110, 0b0110, a1, a2)), (std::vector{11, 22}));
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}}));
}

}  // namespace
