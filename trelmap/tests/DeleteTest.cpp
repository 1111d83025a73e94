// Tests of deletion: the given map back for an absent key, and the shrink rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.hpp"

using namespace Data::HashMap::Internal;
using fixture::entries;
using fixture::Entries;
using fixture::key;
using fixture::Map;

namespace {

// Each id serves as both key id and value, and the pairs go in one by one, so ids given the same
// hash land in one bucket in list order.
Map of(std::vector<std::pair<Hash, int>> hashesAndIds) {
  Map m;
  for (auto [h, id] : hashesAndIds) m = insert(key(h, id), id, m);
  return m;
}

TEST(Delete, AnAbsentKeyGivesBackTheVeryMap) {
  struct Case {
    const char* name;
    Map m;
    fixture::Key k;
  };
  // Each row misses at a different point. Where only the hash differs, the id is that of a stored
  // key: 1 + 32 * 32 is 1025, which agrees with 1 in its low ten bits but is another hash, so the
  // bucket holding id 1 must stay untouched.
  const Case cases[] = {
      {"empty", Map(), key(1, 1)},
      {"bit clear in a branch", of({{0, 0}, {1, 1}}), key(2, 2)},
      {"Leaf of another hash", of({{1, 1}}), key(2, 1)},
      {"Leaf with an unequal key", of({{1, 1}}), key(1, 2)},
      {"bucket of another hash", of({{1, 1}, {1, 2}}), key(1 + 32 * 32, 1)},
      {"bucket without the key", of({{1, 1}, {1, 2}}), key(1, 3)},
  };
  // Identity is tested, not equality: a rebuilt map with the same contents would fail here.
  for (const auto& c : cases) EXPECT_TRUE(ptrEq(delete_(c.k, c.m), c.m)) << c.name;
}

TEST(Delete, ShrinkRules) {
  struct Case {
    const char* name;
    Map m;
    fixture::Key k;
    Kind root;
    Entries left;
  };
  Map full;
  for (int c = 0; c < 32; ++c) full = insert(key(static_cast<Hash>(c), c), c, full);
  Map fullWithBranch = insert(key(32, 32), 32, full);  // chunk 0 holds a branch of two
  // In the chain row, hashes 0 and 1 << 15 first differ in the fourth five-bit chunk, so one-child
  // branches lead down to the two Leaves. Once one Leaf goes, the other has to rise through all of
  // those levels to the root.
  const Case cases[] = {
      {"only key", of({{1, 1}}), key(1, 1), Kind::Empty, {}},
      {"two root slots leave a Leaf root", of({{0, 0}, {1, 1}}), key(0, 0), Kind::Leaf, {{"1", 1}}},
      {"chain collapses to a Leaf root",
       of({{0, 0}, {Hash{1} << 15, 1}}),
       key(0, 0),
       Kind::Leaf,
       {{"1", 1}}},
      {"two-entry bucket leaves a Leaf", of({{5, 1}, {5, 2}}), key(5, 1), Kind::Leaf, {{"2", 2}}},
      {"middle of three keeps order",
       of({{5, 1}, {5, 2}, {5, 3}}),
       key(5, 2),
       Kind::Collision,
       {{"1", 1}, {"3", 3}}},
  };
  for (const auto& c : cases) {
    Map after = delete_(c.k, c.m);
    EXPECT_EQ(after.kind(), c.root) << c.name;
    EXPECT_EQ(entries(after), c.left) << c.name;
  }

  // A Full node losing slot 0 must become a bitmap node: bit 0 is cleared, giving 0xfffffffe, and
  // the old child 1 moves to index 0.
  Map noChunk0 = delete_(key(0, 0), full);
  ASSERT_EQ(noChunk0.kind(), Kind::BitmapIndexed);
  EXPECT_EQ(noChunk0.bitmap(), 0xfffffffeu);
  EXPECT_EQ(noChunk0.children().size(), 31);
  EXPECT_TRUE(ptrEq(noChunk0.children()[0], full.children()[1])) << "untouched children are shared";

  // Chunk 0's branch is left with one Leaf, which takes the branch's place; all 32 slots stay
  // occupied, so the root keeps its kind.
  Map shrunk = delete_(key(32, 32), fullWithBranch);
  ASSERT_EQ(shrunk.kind(), Kind::Full) << "a Leaf stays the child of a Full node";
  EXPECT_EQ(shrunk.children()[0].kind(), Kind::Leaf);

  Map bucketLeaf = delete_(key(5, 1), of({{5, 1}, {5, 2}}));
  EXPECT_EQ(bucketLeaf.hash(), 5u) << "the Leaf keeps the bucket's hash";
}

TEST(Delete, AOneChildBranchWhoseChildStaysABranchRemainsOneChild) {
  // Three keys agreeing in chunk 0; two of them also in chunk 1.
  Map m = of({{0, 0}, {Hash{1} << 10, 1}, {Hash{2} << 10, 2}});
  ASSERT_EQ(m.kind(), Kind::BitmapIndexed);
  ASSERT_EQ(m.children().size(), 1);
  // Hashes 0, 1024 and 2048 first differ in bits 10 to 14, under two one-child levels. The lowest
  // branch still has two Leaves afterwards, so nothing can be lifted.
  Map after = delete_(key(0, 0), m);
  ASSERT_EQ(after.kind(), Kind::BitmapIndexed);
  EXPECT_EQ(after.children().size(), 1);
  EXPECT_EQ(entries(after), (Entries{{"1", 1}, {"2", 2}}));
}

TEST(Delete, AtARecordedPositionGivesTheSameShapesWithoutComparingKeys) {
  const std::vector<std::pair<Map, fixture::Key>> cases = {
      {of({{5, 1}, {5, 2}, {5, 3}}), key(5, 2)},
      {of({{5, 1}, {5, 2}}), key(5, 1)},
      {of({{0, 0}, {1, 1}}), key(1, 1)},
      {of({{0, 0}, {Hash{1} << 15, 1}}), key(0, 0)},
  };
  for (const auto& [m, k] : cases) {
    auto found = lookupRecordCollisionRaw(hash(k), k, m);
    ASSERT_TRUE(found);
    // The lookup may log key comparisons of its own, so the log is emptied between it and the
    // deletion under test.
    fixture::Key::log().clear();
    Map byPosition = deleteKeyExists(found.position, hash(k), k, m);
    EXPECT_TRUE(fixture::Key::log().empty());
    // This runs after the log check because deletion by key may compare keys.
    Map byKey = delete_(k, m);
    EXPECT_EQ(byPosition.kind(), byKey.kind());
    EXPECT_EQ(entries(byPosition), entries(byKey));
    EXPECT_FALSE(ptrEq(byPosition, m));
  }
}

}  // namespace
