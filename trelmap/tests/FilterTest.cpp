// Tests of filtering: the shapes a rebuilt trie takes, which objects survive, and
// that the predicate sees every entry once in trie order.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fixture.hpp"

using namespace Data::HashMap::Internal;
using fixture::entries;
using fixture::Entries;
using fixture::key;
using fixture::Lazy;
using fixture::Map;
using fixture::mapOf;

namespace {

// Filters maps whose shape is known in advance and compares the result's node kinds, bitmaps and
// object identity with the input's. This helper gives the widest root: hashes 0 to 31 each take
// their own chunk, so the root is a Full node with the Leaf of hash c in slot c. Other tests add
// keys of hash 3 to it, which turns slot 3 into a bucket while the remaining slots stay Leaf
// nodes.
Map fullOfLeaves() {
  Map m;
  for (int c = 0; c < 32; ++c) m = insert(key(static_cast<Hash>(c), c), c, m);
  return m;
}

// True means keep, so the listed ids go and an empty list keeps everything. The ids are captured
// by copy because the predicate outlives this call's parameter.
auto dropIds(std::vector<int> ids) {
  return [ids](const fixture::Key& k, const Lazy&) {
    for (int id : ids)
      if (k.id == id) return false;
    return true;
  };
}

TEST(Filter, RebuiltShapes) {
  const Map full = fullOfLeaves();
  const Map lost = filterWithKey(dropIds({6}), full);
  ASSERT_EQ(lost.kind(), Kind::BitmapIndexed);
  EXPECT_EQ(lost.bitmap(), fullNodeMask & ~(Bitmap{1} << 6));
  EXPECT_EQ(lost.children().size(), 31);
  // Children are packed without gaps: with bit 6 cleared, the child of chunk 7 moves from index 7
  // down to index 6.
  EXPECT_TRUE(ptrEq(lost.children()[6], full.children()[7]))
      << "kept Leaf nodes are the input's own";

  const Map kept = filterWithKey(dropIds({}), full);
  EXPECT_EQ(kept.kind(), Kind::Full);
  EXPECT_FALSE(ptrEq(kept, full)) << "a branch is always rebuilt";
  EXPECT_EQ(entries(kept), entries(full));

  // A two-entry bucket beside a Leaf: one kept gives a Leaf of the bucket's hash, none
  // kept clears the bucket's bit and the lone neighbour becomes the root.
  const Map withBucket = mapOf({{key(3, 1, "a"), 1}, {key(3, 2, "b"), 2}, {key(4, 4, "n"), 4}});
  const Map oneLeft = filterWithKey(dropIds({1}), withBucket);
  ASSERT_EQ(oneLeft.kind(), Kind::BitmapIndexed);
  EXPECT_EQ(oneLeft.children()[0].kind(), Kind::Leaf);
  EXPECT_EQ(oneLeft.children()[0].hash(), 3u);
  EXPECT_EQ(entries(oneLeft), (Entries{{"b", 2}, {"n", 4}}));
  const Map noneLeft = filterWithKey(dropIds({1, 2}), withBucket);
  EXPECT_EQ(noneLeft.kind(), Kind::Leaf);
  EXPECT_TRUE(ptrEq(noneLeft, withBucket.children()[1]));

  // A branch left with one child that is a branch stays a one-bit wrapper.
  const Map nested = mapOf({{key(0x21, 1), 1}, {key(0x41, 2), 2}, {key(3, 3), 3}});
  // 0x21 and 0x41 share low chunk 1 and part one level down, at chunks 1 and 2. Dropping hash 3
  // clears root bit 3 and leaves only bit 1, hence the bitmap 0b10.
  const Map wrapped = filterWithKey(dropIds({3}), nested);
  ASSERT_EQ(wrapped.kind(), Kind::BitmapIndexed);
  EXPECT_EQ(wrapped.bitmap(), 0b10u);
  EXPECT_EQ(wrapped.children()[0].kind(), Kind::BitmapIndexed);
  for (const Map& r : {lost, kept, oneLeft, noneLeft, wrapped})
    EXPECT_EQ(fixture::invariantViolation(r), "");

  // A root that is a single Leaf comes back as the same object when kept, unlike the branch above.
  const Map one = mapOf({{key(5, 5), 5}});
  EXPECT_TRUE(ptrEq(filter([](const Lazy&) { return true; }, one), one));
  EXPECT_TRUE(null(filter([](const Lazy&) { return false; }, one)));
  EXPECT_TRUE(null(filter([](const Lazy&) { return true; }, Map())));
}

TEST(Filter, PredicateSeesEveryEntryOnceInTrieOrder) {
  Map m = fullOfLeaves();
  m = insert(key(3, 40), 40, m);
  m = insert(key(3, 41), 41, m);
  std::vector<int> seen;
  const Map none = filterWithKey(
      [&](const fixture::Key& k, const Lazy&) {
        seen.push_back(k.id);
        return false;
      },
      m);
  EXPECT_TRUE(null(none));
  std::vector<int> expected;
  for (const auto& k : keys(m)) expected.push_back(k.id);
  EXPECT_EQ(seen, expected);
  // Kept bucket entries keep their order.
  const Map bucketKept = filterWithKey(dropIds({40}), m);
  EXPECT_EQ(bucketKept.children()[3].kind(), Kind::Collision);
  EXPECT_EQ(entries(bucketKept.children()[3]), (Entries{{"3", 3}, {"41", 41}}));
}

TEST(Filter, MapMaybeMakesNewEntriesUnderTheSameKeys) {
  const Map one = mapOf({{key(5, 5, "k"), 5}});
  const auto halved = mapMaybe(
      [](const Lazy& v) -> std::optional<Lazy> {
        // The optional is engaged without reading v, so the entry is kept before the halving runs;
        // 5 is odd, so only force() raises.
        return Lazy::defer([v]() -> int {
          if (*v % 2) throw std::runtime_error("odd");
          return *v / 2;
        });
      },
      one);
  ASSERT_EQ(halved.kind(), Kind::Leaf);
  EXPECT_FALSE(ptrEq(halved, one));
  EXPECT_EQ(halved.hash(), 5u);
  EXPECT_EQ(halved.leaf().key.tag, "k");
  EXPECT_THROW((void)halved.leaf().value.force(), std::runtime_error)
      << "the new value is stored unevaluated";

  Map m = fullOfLeaves();
  m = insert(key(3, 40), 40, m);
  const auto strings = mapMaybeWithKey(
      [](const fixture::Key& k, const Lazy& v) -> std::optional<std::string> {
        // Value 0 counts as a multiple too, so 0, 3, ..., 30 drop 11 of the 32 and leave 21; 40
        // leaves remainder 1 and stays.
        if (*v % 3 == 0) return std::nullopt;
        return k.tag + "!";
      },
      m);
  std::int64_t kept = 0;
  for (const auto& e : strings) {
    EXPECT_EQ(*e.value, e.key.tag + "!");
    EXPECT_NE(e.key.id % 3, 0);
    ++kept;
  }
  EXPECT_EQ(kept, 22);  // 21 of 0..31, and 40
}

}  // namespace
