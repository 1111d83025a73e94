// Tests of persistent insertion and of building maps from lists: which key and value
// survive, when the given map comes back itself, bucket order, and node shapes.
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

namespace {

// Insertion cases: a starting map, one operation, the entries after it, whether the
// given map came back itself, and the kind of the root.
struct Case {
  const char* name;
  // Called once per case, so each case works on a map built for it alone.
  std::function<Map()> start;
  std::function<Map(const Map&)> op;
  // In the order the map lists them, so a bucket's inner order is checked too. A key shows as its
  // tag, or as its id when it was made without one.
  Entries expected;
  // Judged with ptrEq, by identity: a rebuilt map with equal contents counts as false.
  bool sameMap;
  Kind root;
};

TEST(Insert, WhichKeyAndValueSurvive) {
  // One cell serves both the starting Leaf and the "very same value" case. That case gets the
  // given map back with the key "old", while the "other value" case, which passes 2, gets the new
  // key as well.
  const Lazy stored = cell(1);
  auto leaf = [&] { return insert(key(1, 1, "old"), stored, Map()); };
  // All three keys have hash 1, so they form one bucket in insertion order: ids 1, 2, 3 at
  // positions 0, 1, 2. The insertKeyExists case below relies on id 2 being at position 1.
  auto bucket3 = [] {
    Map m;
    for (int id : {1, 2, 3}) m = insert(key(1, id), cell(id), m);
    return m;
  };
  // Kept outside the bucket so that a case can insert the identical cell again. Unlike a Leaf, the
  // bucket then still takes the new key and is a new map.
  const Lazy middle = cell(2);
  auto bucketWithCell = [&] {
    Map m = insert(key(1, 1), 1, Map());
    m = insert(key(1, 2), middle, m);
    return insert(key(1, 3), 3, m);
  };
  // Several lambdas hold the locals above by reference, so the table must be used within this
  // test. In "bucket root, other hash", hashes 0 and 1 differ in their lowest chunk: the bucket
  // moves below a new branch, and key 9 is listed first because chunk 0 precedes chunk 1.
  const Case cases[] = {
      {"into empty",
       [] { return Map(); },
       [](const Map& m) { return insert(key(5, 1), 9, m); },
       {{"1", 9}},
       false,
       Kind::Leaf},
      {"equal key, very same value",
       leaf,
       [&](const Map& m) { return insert(key(1, 1, "new"), stored, m); },
       {{"old", 1}},
       true,
       Kind::Leaf},
      {"equal key, other value",
       leaf,
       [](const Map& m) { return insert(key(1, 1, "new"), 2, m); },
       {{"new", 2}},
       false,
       Kind::Leaf},
      {"same hash, unequal key",
       leaf,
       [](const Map& m) { return insert(key(1, 2), 2, m); },
       {{"old", 1}, {"2", 2}},
       false,
       Kind::Collision},
      {"bucket, equal to the middle entry",
       bucket3,
       [](const Map& m) { return insert(key(1, 2, "new"), 7, m); },
       {{"1", 1}, {"new", 7}, {"3", 3}},
       false,
       Kind::Collision},
      {"bucket, very same value is still rebuilt",
       bucketWithCell,
       [&](const Map& m) { return insert(key(1, 2, "new"), middle, m); },
       {{"1", 1}, {"new", 2}, {"3", 3}},
       false,
       Kind::Collision},
      {"bucket, new key appended",
       bucket3,
       [](const Map& m) { return insert(key(1, 4), 4, m); },
       {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}},
       false,
       Kind::Collision},
      {"bucket root, other hash",
       bucket3,
       [](const Map& m) { return insert(key(0, 9), 9, m); },
       {{"9", 9}, {"1", 1}, {"2", 2}, {"3", 3}},
       false,
       Kind::BitmapIndexed},
      {"modifier returning its argument, at a Leaf",
       leaf,
       [](const Map& m) {
         // Handing back the very same cell means no change: the key stays "old" and the default
         // Lazy(0) is not used.
         return insertModifying(
             Lazy(0), [](const Lazy& v) { return v; }, key(1, 1, "new"), m);
       },
       {{"old", 1}},
       true,
       Kind::Leaf},
      {"modifier returning its argument, in a bucket",
       bucket3,
       [](const Map& m) {
         // Here even a bucket comes back itself, whereas a plain insert of the identical cell
         // rebuilds it.
         return insertModifying(
             Lazy(0), [](const Lazy& v) { return v; }, key(1, 3, "new"), m);
       },
       {{"1", 1}, {"2", 2}, {"3", 3}},
       true,
       Kind::Collision},
      {"modifier on an absent key stores the value",
       bucket3,
       [](const Map& m) {
         // The throw proves that the modifier is not run when the key is absent; if it ran, the
         // exception would end the test.
         return insertModifying(
             Lazy(8), [](const Lazy&) -> Lazy { throw 0; }, key(1, 8), m);
       },
       {{"1", 1}, {"2", 2}, {"3", 3}, {"8", 8}},
       false,
       Kind::Collision},
      {"new key beside a Leaf of its hash, no comparison",
       leaf,
       [](const Map& m) { return insertNewKey(1, key(1, 5), Lazy(5), m); },
       {{"old", 1}, {"5", 5}},
       false,
       Kind::Collision},
      {"key exists in a Leaf",
       leaf,
       [](const Map& m) { return insertKeyExists(-1, 1, key(1, 1, "new"), Lazy(5), m); },
       {{"new", 5}},
       false,
       Kind::Leaf},
      {"key exists at bucket position 1",
       bucket3,
       [](const Map& m) { return insertKeyExists(1, 1, key(1, 2, "new"), Lazy(5), m); },
       {{"1", 1}, {"new", 5}, {"3", 3}},
       false,
       Kind::Collision},
  };
  for (const auto& c : cases) {
    Map before = c.start();
    // Taken before the operation, so the last check of the loop can detect a write into the given
    // map.
    Entries old = entries(before);
    fixture::Key::log().clear();
    Map after = c.op(before);
    EXPECT_EQ(entries(after), c.expected) << c.name;
    EXPECT_EQ(ptrEq(after, before), c.sameMap) << c.name;
    EXPECT_EQ(after.kind(), c.root) << c.name;
    EXPECT_EQ(entries(before), old) << c.name << ": the given map is unchanged";
  }
}

TEST(Insert, FastFormsCompareNoKeys) {
  Map m = insert(key(1, 1), 1, Map());
  m = insert(key(1, 2), 2, m);
  // Building the bucket compares keys, since the second insert meets a Leaf of its own hash. Those
  // records must go before the fast forms are measured.
  fixture::Key::log().clear();
  m = insertNewKey(1, key(1, 3), Lazy(3), m);
  // The caller supplies position 0 in place of a search. The entry is replaced where it stands,
  // key included, so "x" stays first and id 3 last.
  m = insertKeyExists(0, 1, key(1, 1, "x"), Lazy(4), m);
  EXPECT_TRUE(fixture::Key::log().empty());
  EXPECT_EQ(entries(m), (Entries{{"x", 4}, {"2", 2}, {"3", 3}}));
}

TEST(Insert, SharedLowChunksGiveAChainEndingAtTheFirstDifference) {
  Map m = insert(key(0x21, 1), 1, Map());      // chunks 1, 1, 0, ...
  // 0x21 + 0x400 = 0x421 has chunks 1, 1, 1, against 1, 1, 0 for the first key.
  m = insert(key(0x21 + (1 << 10), 2), 2, m);  // differs first at shift 10
  Map node = m;
  // The shared chunks at shifts 0 and 5 each give a branch with a single child, which this loop
  // descends.
  for (int level = 0; level < 2; ++level) {
    ASSERT_EQ(node.kind(), Kind::BitmapIndexed);
    ASSERT_EQ(node.children().size(), 1);
    node = node.children()[0];
  }
  ASSERT_EQ(node.kind(), Kind::BitmapIndexed);
  // Chunks 0 and 1 set bits 0 and 1. Children follow bit order, so the key with chunk 0 comes
  // first.
  EXPECT_EQ(node.bitmap(), 0b11u);
  EXPECT_EQ(node.children()[0].leaf().key.id, 1);
  EXPECT_EQ(node.children()[1].leaf().key.id, 2);
}

TEST(Insert, FillingTheLastChunkMakesAFullNodeThatStaysFull) {
  Map m;
  // Hashes 0 to 30 occupy 31 of the 32 chunks, one short of a Full node.
  for (int c = 0; c < 31; ++c) m = insert(key(static_cast<Hash>(c), c), c, m);
  EXPECT_EQ(m.kind(), Kind::BitmapIndexed);
  m = insert(key(31, 31), 31, m);
  ASSERT_EQ(m.kind(), Kind::Full);
  for (int c = 0; c < 32; ++c) EXPECT_EQ(m.children()[c].leaf().key.id, c);
  // Hash 63 has low chunk 31, like the key already there, and differs from it at shift 5 (1
  // against 0). Only slot 31 gains a subtree; the root keeps its 32 children and slot 0 is
  // untouched.
  Map again = insert(key(31 + 32, 99), 99, m);
  EXPECT_EQ(again.kind(), Kind::Full);
  EXPECT_EQ(size(again), 33);
  EXPECT_TRUE(ptrEq(again.children()[0], m.children()[0])) << "untouched subtrees are shared";
}

TEST(Insert, InsertWithDefersTheCombination) {
  int calls = 0;
  auto f = [&](int newer, int older) {
    ++calls;
    return newer * 10 + older;
  };
  Map m = insertWith(f, key(1, 1), 5, Map());
  EXPECT_EQ(calls, 0) << "an absent key stores the value as it is";
  // The key is replaced at once, although the combined value is still pending.
  Map m2 = insertWith(f, key(1, 1, "new"), 7, m);
  EXPECT_EQ(calls, 0) << "nothing runs until the value is used";
  EXPECT_EQ(m2.leaf().key.tag, "new");
  // The new value is the first argument: 7 * 10 + 5 = 75.
  EXPECT_EQ(m2.leaf().value.force(), 75);
  EXPECT_EQ(calls, 1);

  // Built from m, which still holds 5. Taking the size does not force the value, so the exception
  // appears only at force().
  Map failing = insertWith([](int, int) -> int { throw std::runtime_error("f"); }, key(1, 1), 1, m);
  EXPECT_EQ(size(failing), 1) << "a failing combination fails only when used";
  EXPECT_THROW((void)failing.leaf().value.force(), std::runtime_error);
}

TEST(Build, FromListKeepsTheLaterPairAndBucketOrder) {
  std::vector<std::pair<fixture::Key, int>> pairs = {
      {key(1, 1, "a"), 1},   {key(1, 2, "b"), 2}, {key(1, 3, "c"), 3},
      {key(1, 2, "b2"), 20}, {key(9, 9, "z"), 9},
  };
  Map m = fromList(pairs);
  // "b2" takes over the position of "b" instead of moving to the end. "z" follows the bucket
  // because chunk 9 comes after chunk 1.
  EXPECT_EQ(entries(m), (Entries{{"a", 1}, {"b2", 20}, {"c", 3}, {"z", 9}}));
  EXPECT_TRUE(null(fromList(std::vector<std::pair<fixture::Key, int>>{})));

  const Lazy same = cell(4);
  std::vector<std::pair<fixture::Key, Lazy>> sameValue = {{key(1, 1, "first"), same},
                                                          {key(1, 1, "second"), same}};
  EXPECT_EQ(entries(fromList(sameValue)), (Entries{{"first", 4}}))
      << "the very same value keeps the first key";
}

TEST(Build, FromListWithNestsTheDeferredCombinations) {
  std::vector<std::string> calls;
  auto f = [&](std::string newer, std::string older) {
    calls.push_back(newer + "<" + older);
    return "f(" + newer + "," + older + ")";
  };
  std::vector<std::pair<fixture::Key, std::string>> pairs = {
      {key(1, 1, "k1"), "a"}, {key(1, 1, "k2"), "b"}, {key(1, 1, "k3"), "c"}};
  auto m = fromListWith(f, pairs);
  EXPECT_TRUE(calls.empty()) << "the build calls no combining function";
  ASSERT_EQ(m.kind(), Kind::Leaf);
  EXPECT_EQ(m.leaf().key.tag, "k3");
  // The second pair leaves f(b,a) pending and the third wraps it. Forcing the outer call also
  // forces the inner one, as f takes its arguments by value.
  EXPECT_EQ(m.leaf().value.force(), "f(c,f(b,a))");

  auto g = [](const fixture::Key& k, std::string newer, std::string older) {
    return k.tag + newer + older;
  };
  // The function receives the later key, hence "k2" followed by the newer "b" and the older "a".
  auto withKey = fromListWithKey(g, std::vector<std::pair<fixture::Key, std::string>>{
                                        {key(1, 1, "k1"), "a"}, {key(1, 1, "k2"), "b"}});
  EXPECT_EQ(withKey.leaf().value.force(), "k2ba");
}

TEST(Build, ThirtyTwoDistinctLowChunksGiveAFullRootOfLeaves) {
  std::vector<std::pair<fixture::Key, int>> pairs;
  // Every hash has 7 as its second chunk, but the low chunks all differ, so each key stays a Leaf
  // directly below the root. Inserting from 31 down to 0 shows that children follow chunk order,
  // not insertion order.
  for (int c = 31; c >= 0; --c)
    pairs.emplace_back(key(static_cast<Hash>(c) | (Hash{7} << 5), c), c);
  Map m = fromList(pairs);
  ASSERT_EQ(m.kind(), Kind::Full);
  for (int c = 0; c < 32; ++c) {
    ASSERT_EQ(m.children()[c].kind(), Kind::Leaf);
    EXPECT_EQ(m.children()[c].leaf().key.id, c) << "chunk order";
  }
}

TEST(Build, UnsafeInsertWritesOnlyIntoWhatTheBuilderHoldsAlone) {
  Map m = insert(key(0, 0), 0, insert(key(1, 1), 1, Map()));
  // The address of the child array identifies the root node, so it can be compared after m has
  // been moved from.
  const void* root = &m.children();
  // The move gives up m's hold, leaving the root with one owner. Hash 32 shares low chunk 0 with
  // hash 0, so the root keeps two children and only the one at chunk 0 changes.
  Map built = unsafeInsert(key(32, 2), 2, std::move(m));
  EXPECT_EQ(&built.children(), root) << "a root owned alone is written in place";

  // This second handle makes the root shared, so the next insertion may not write into it. Key 3
  // must then show in other alone: 4 entries against 3.
  Map shared = built;
  Map other = unsafeInsert(key(64, 3), 3, built);
  EXPECT_FALSE(ptrEq(other, shared)) << "a shared root is copied, never changed";
  EXPECT_EQ(size(shared), 3);
  EXPECT_EQ(size(other), 4);
}

}  // namespace
