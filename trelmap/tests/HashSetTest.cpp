// Hash sets: the operations against std::unordered_set, which of two equal elements
// each operation keeps, the shapes filter builds, and the identity of an insertion
// that changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "SetFixture.hpp"

using namespace Data::HashSet::Internal;
using fixture::Id;
using fixture::IdSet;
using fixture::idSet;
using fixture::key;
using fixture::KeySet;
using fixture::keySet;
using fixture::sortedIds;
using fixture::tags;
namespace HM = Data::HashMap::Internal;

namespace {

// Sorting gives both containers a common order to compare in. This overload hides the fixture's
// using-declaration inside the namespace; for hash sets the fixture's version is still found
// through the argument's type.
std::vector<int> sortedIds(const std::unordered_set<int>& s) {
  std::vector<int> out(s.begin(), s.end());
  std::sort(out.begin(), out.end());
  return out;
}

// Every operation on random sets agrees with the same operation on
// std::unordered_set; the listing is compared as a multiset, so a repeated element
// would show. Copies kept aside must not change as the sets they came from do.
TEST(HashSetModel, EveryOperationAgreesWithUnorderedSet) {
  std::mt19937 rng(20261217);
  // Both bounds are included, so anyOp yields twelve values: 0 to 10 have their own cases and 11
  // falls to the membership check. Ids come from just 300 values, which makes hits, misses and
  // repeats all common.
  std::uniform_int_distribution<int> anyId(0, 299), anyOp(0, 11), smallSize(0, 60);
  auto randomIds = [&] {
    std::unordered_set<int> ids;
    for (int n = smallSize(rng); n > 0; --n) ids.insert(anyId(rng));
    return ids;
  };
  IdSet s;
  std::unordered_set<int> ref;
  std::vector<std::pair<IdSet, std::unordered_set<int>>> snapshots;
  for (int step = 0; step < 4000; ++step) {
    // Takes ten copies, at steps 0, 400 and so on up to 3600, the first of them empty. They share
    // structure with s, so a later operation that wrote into a shared node would alter them.
    if (step % 400 == 0) snapshots.emplace_back(s, ref);
    const int id = anyId(rng);
    switch (anyOp(rng)) {
      case 0:
      case 1:
        // Odd steps give the set away and even steps pass it while s still holds it, so inserting
        // is tested both when the argument may be reused and when it must stay intact.
        s = step % 2 ? insert(Id{id}, std::move(s)) : insert(Id{id}, s);
        ref.insert(id);
        break;
      case 2:
      case 3:
        s = step % 2 ? delete_(Id{id}, std::move(s)) : delete_(Id{id}, s);
        ref.erase(id);
        break;
      case 4: {
        const auto other = randomIds();
        // Swapping the operands must not change which ids result, so one update of the reference
        // serves both orders.
        s = step % 2 ? union_(s, idSet(other)) : union_(idSet(other), s);
        ref.insert(other.begin(), other.end());
        break;
      }
      case 5: {
        auto other = randomIds();
        // Adds about half of the current ids (6 of 12 draws). Without them a random set of at most
        // 60 among 300 would shrink s to almost nothing at each intersection.
        for (int i : ref)
          if (anyOp(rng) < 6) other.insert(i);
        s = step % 2 ? intersection(s, idSet(other)) : intersection(idSet(other), s);
        std::erase_if(ref, [&](int i) { return !other.count(i); });
        break;
      }
      case 6: {
        const auto other = randomIds();
        s = difference(s, idSet(other));
        for (int i : other) ref.erase(i);
        break;
      }
      case 7: {
        // Gives a divisor from 2 to 6, never 0 or 1, so the remainder is defined and the filter
        // does not empty every set. For id 13, m is 5 and the multiples of 5 are dropped.
        const int m = id % 5 + 2;
        s = filter([m](const Id& x) { return x.id % m != 0; }, s);
        std::erase_if(ref, [m](int i) { return i % m == 0; });
        break;
      }
      case 8: {  // a map that merges elements: images collide both by value and by hash
        s = map([](const Id& x) { return Id{x.id < 150 ? x.id : x.id - 150}; }, s);
        std::unordered_set<int> images;
        for (int i : ref) images.insert(i < 150 ? i : i - 150);
        ref = images;
        break;
      }
      // Leaves both s and ref unchanged. The random set is a subset only by chance, so std::all_of
      // supplies the expected answer, while the union with ref must contain s in every case.
      case 9: {
        const auto other = randomIds();
        std::unordered_set<int> both = other;
        both.insert(ref.begin(), ref.end());
        const bool sub =
            std::all_of(other.begin(), other.end(), [&](int i) { return ref.count(i) > 0; });
        ASSERT_EQ(isSubsetOf(idSet(other), s), sub) << "step " << step;
        ASSERT_TRUE(isSubsetOf(s, idSet(both))) << "step " << step;
        break;
      }
      case 10: {
        std::vector<Id> xs;
        for (int n = smallSize(rng); n > 0; --n) xs.push_back(Id{anyId(rng)});
        std::vector<IdSet> parts{s, fromList(xs), idSet(randomIds())};
        std::unordered_set<int> expected = ref;
        for (const Id& x : xs) expected.insert(x.id);
        // The third part was built from ids drawn in place, so the set itself is the one record of
        // them and is read back here.
        for (const Id& x : parts[2]) expected.insert(x.id);
        s = unions(parts);
        ref = expected;
        break;
      }
      default: ASSERT_EQ(member(Id{id}, s), ref.count(id) > 0) << "step " << step; break;
    }
    // Checked after every step and fatal, because once the set and the reference differ, later
    // steps would only report consequences of the first mismatch.
    ASSERT_EQ(sortedIds(s), sortedIds(ref)) << "step " << step;
    ASSERT_EQ(size(s), static_cast<std::int64_t>(ref.size()));
    ASSERT_EQ(null(s), ref.empty());
  }
  // Made after the last step, so each copy has outlived all the operations that followed it,
  // including those that were given s by move.
  for (const auto& [copy, copyRef] : snapshots) EXPECT_EQ(sortedIds(copy), sortedIds(copyRef));
}

// ---------------------------------------------------------------------------
// Which element survives
// ---------------------------------------------------------------------------

// Keys 1 and 2 share hash 0x21 (one bucket); key 3 has another hash. Tags a/b are
// two equal objects of key 1, so the tags left in the result tell which one stayed.
const auto a = key(0x21, 1, "a");
const auto b = key(0x21, 1, "b");
const auto c = key(0x21, 2, "c");
// Shares hash 0x21 with a, b and c, so it can extend their bucket.
const auto d = key(0x21, 3, "d");
// The one shared key with another hash. Its first chunk is 3 against 1 for 0x21, so adding x to
// the others makes the root a branch.
const auto x = key(0x43, 9, "x");

// One row of the table. The sets are built when run is called inside the loop, and the lambdas
// need no captures because the keys live at namespace scope.
struct SurvivalCase {
  const char* name;
  std::function<KeySet()> run;
  std::vector<std::string> kept;  // tags in trie order
};

TEST(HashSetSurvival, EqualElementsFollowTheTable) {
  const std::vector<SurvivalCase> cases = {
      {"insert over a lone leaf keeps the stored element",
       [] { return insert(b, keySet({a})); },
       {"a"}},
      {"insert over a bucket slot puts the new element there",
       [] {
         // The opposite of the row above: as soon as c shares the hash, the stored element gives
         // way to the new one, which takes its slot.
         return insert(b, keySet({a, c}));
       },
       {"b", "c"}},
      {"fromList keeps the first of a lone leaf",
       [] {
         return keySet({a, b});
       },
       {"a"}},
      {"fromList replaces within a bucket",
       [] {
         // Elements go in from left to right. c turns the leaf a into a bucket, so when b arrives
         // it replaces a instead of being dropped as in the previous row.
         return keySet({a, c, b});
       },
       {"b", "c"}},
      {"union of two leaves keeps the first set's",
       [] { return union_(keySet({a}), keySet({b})); },
       {"a"}},
      {"union: first's leaf into second's bucket, in its equal's slot",
       [] {
         // The first set's element wins here too, but the layout comes from the second set's
         // bucket, so a stands where b was.
         return union_(keySet({a}), keySet({c, b}));
       },
       {"c", "a"}},
      {"union: first's leaf appended to second's bucket",
       [] {
         return union_(keySet({d}), keySet({c, a}));
       },
       {"c", "a", "d"}},
      {"union: second's leaf takes its equal's slot in first's bucket",
       [] {
         // The exception for union: a leaf from the second set merged into a bucket of the first
         // replaces its equal there, so b survives and a is lost.
         return union_(keySet({a, c}), keySet({b}));
       },
       {"b", "c"}},
      {"union of two buckets: first's order, then second's new ones",
       [] {
         // With buckets on both sides the first set wins again. b finds its equal a and is
         // dropped, and d is new and goes to the end.
         return union_(keySet({a, c}), keySet({d, b}));
       },
       {"a", "c", "d"}},
      {"unions keeps the earliest set's",
       [] {
         return unions(std::vector{keySet({a}), keySet({b}), keySet({x})});
       },
       {"a", "x"}},
      {"unions keeps the bucket exception",
       [] {
         // unions merges from left to right, so the leaf-into-bucket exception carries over and
         // the later set's b survives.
         return unions(std::vector{keySet({a, c}), keySet({b})});
       },
       {"b", "c"}},
      {"intersection of two leaves keeps the first set's",
       [] { return intersection(keySet({a}), keySet({b})); },
       {"a"}},
      {"intersection: second's leaf against first's bucket",
       [] {
         // When the second set is a single leaf, the result holds that leaf's element, here b,
         // although both sides have an equal one.
         return intersection(keySet({a, c}), keySet({b}));
       },
       {"b"}},
      {"intersection: second's leaf against first's branch",
       [] {
         return intersection(keySet({a, x}), keySet({b}));
       },
       {"b"}},
      {"intersection: first's leaf against second's bucket",
       [] {
         // With the leaf on the first side, its own element is kept, so a lone leaf wins whichever
         // operand it is.
         return intersection(keySet({a}), keySet({b, c}));
       },
       {"a"}},
      {"difference keeps the first set's elements only",
       [] {
         return difference(keySet({a, x}), keySet({b}));
       },
       {"x"}},
      {"map keeps the image met first in trie order",
       [] {
         // Both images are equal, with id 5. Although x was inserted first, a precedes it in the
         // trie, so "ma" is stored and the later "mx" is dropped.
         return map([](const fixture::Key& k) { return key(0x77, 5, "m" + k.tag); },
                    keySet({x, a}));
       },
       {"ma"}},
      {"map replaces within a bucket of images",
       [] {
         // The images have ids 1, 2 and 2 under one hash. "ma" and "mc" form a bucket, and then
         // "md" replaces its equal "mc".
         return map(
             [](const fixture::Key& k) { return key(0x77, k.id == 3 ? 2 : k.id, "m" + k.tag); },
             keySet({a, c, d}));
       },
       {"ma", "md"}},
  };
  for (const auto& tc : cases) EXPECT_EQ(tags(tc.run()), tc.kept) << tc.name;
}

TEST(HashSetSurvival, InsertOfAPresentLoneLeafReturnsTheSameSet) {
  // The extra key has hash 0x421, which matches 0x21 in its ten low bits. It forces a two levels
  // below the root, so the identity check covers a search through inner branches and not just a
  // leaf at the root.
  const KeySet s = keySet({a, x, key(0x21 + (1 << 10), 4)});
  const KeySet again = insert(b, s);
  EXPECT_TRUE(ptrEq(again, s));
  EXPECT_TRUE(ptrEq(insert(x, again), s));
  // The set given up is returned too, in-place path or not.
  KeySet owned = s;
  // s still refers to the same root, so the moved argument is not the sole owner of its nodes.
  EXPECT_TRUE(ptrEq(insert(b, std::move(owned)), s));
  // A present element in a bucket rebuilds the path, with equal contents.
  const KeySet bucket = keySet({a, c});
  const KeySet replaced = insert(b, bucket);
  EXPECT_FALSE(ptrEq(replaced, bucket));
  EXPECT_TRUE(replaced == bucket);
}

// ---------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------

TEST(HashSetShape, FilterRebuildsBranchesAndSharesKeptLeaves) {
  // 32 elements whose hashes cover every root chunk: a Full root.
  std::vector<fixture::Key> all;
  // The low five bits are i itself, so the 32 keys fill the 32 root slots, one each. For i = 7 the
  // hash is 7 | 224 = 231.
  for (int i = 0; i < 32; ++i)
    all.push_back(key(static_cast<std::uint64_t>(i) | (std::uint64_t(i) << 5), i));
  const KeySet full = keySet(all);
  ASSERT_EQ(full.asMap.kind(), HM::Kind::Full);
  const KeySet minusOne = filter([](const fixture::Key& k) { return k.id != 7; }, full);
  ASSERT_EQ(minusOne.asMap.kind(), HM::Kind::BitmapIndexed);
  // A full root has no gaps to describe. With slot 7 gone the node needs a bitmap, in which just
  // that bit is clear.
  EXPECT_EQ(minusOne.asMap.bitmap(), HM::fullNodeMask & ~(HM::Bitmap{1} << 7));
  // The children of a bitmap node are packed, so those after the gap move down by one: the leaf at
  // index 8 is now at 7. Pointer equality shows that it was shared, not copied.
  EXPECT_TRUE(ptrEq(minusOne.asMap.children()[7], full.asMap.children()[8]));

  // Keeping one element of a deep trie gives its own leaf as the root.
  std::vector<fixture::Key> deep;
  // The hashes agree in their low 20 bits, so the first four chunks lead down a single path and
  // the elements separate at the fifth.
  for (int i = 0; i < 6; ++i) deep.push_back(key(0x5 | (std::uint64_t(i) << 20), i));
  const KeySet deepSet = keySet(deep);
  const KeySet one = filter([](const fixture::Key& k) { return k.id == 4; }, deepSet);
  // The branches above the surviving leaf must disappear, since a branch with a single leaf below
  // it would be a second shape for the same one-element set.
  ASSERT_EQ(one.asMap.kind(), HM::Kind::Leaf);
  EXPECT_EQ(one.asMap.leaf().key.id, 4);

  // Nothing kept, everything kept.
  EXPECT_TRUE(null(filter([](const fixture::Key&) { return false; }, deepSet)));
  const KeySet same = filter([](const fixture::Key&) { return true; }, deepSet);
  EXPECT_TRUE(same == deepSet);
  // Filter builds new branches even when nothing is dropped, so callers cannot use pointer
  // equality to detect an unchanged result.
  EXPECT_FALSE(ptrEq(same, deepSet));

  // A bucket left with one element becomes a leaf of the bucket's hash.
  const KeySet leaf = filter([](const fixture::Key& k) { return k.id == 2; }, keySet({a, c, d}));
  ASSERT_EQ(leaf.asMap.kind(), HM::Kind::Leaf);
  EXPECT_EQ(leaf.asMap.hash(), 0x21u);
}

TEST(HashSetShape, FilterCallsThePredicateOncePerElementInTrieOrder) {
  const KeySet s = keySet({x, d, a, c, key(0x3, 7, "e")});
  std::vector<std::string> seen;
  (void)filter(
      [&](const fixture::Key& k) {
        // Recording each call exposes a repeated or skipped element as well as a wrong order.
        seen.push_back(k.tag);
        return true;
      },
      s);
  EXPECT_EQ(seen, tags(s));
  // The bucket for 0x21 comes first and keeps its insertion order d, a, c. Then 0x3 precedes 0x43:
  // both lie in root slot 3, and their second chunks are 0 and 2.
  EXPECT_EQ(seen, (std::vector<std::string>{"d", "a", "c", "e", "x"}));
}

TEST(HashSetShape, ConversionsKeepTheTrie) {
  // a and c share a bucket and x sits in another branch, so the conversion to a set has to handle
  // more than one node kind.
  const auto m = HM::fromList(std::vector<std::pair<fixture::Key, int>>{{a, 1}, {c, 2}, {x, 3}});
  const KeySet keys = keysSet(m);
  EXPECT_EQ(tags(keys), (std::vector<std::string>{"a", "c", "x"}));
  // Compares keys alone, which is needed because the map behind the set does not hold the int
  // values of m.
  EXPECT_TRUE(HM::equalKeys(keys.asMap, m));
  // Same root, not just equal contents: wrapping a map as a set and unwrapping it again rebuilds
  // nothing.
  EXPECT_TRUE(ptrEq(toMap(fromMap(keys.asMap)), keys.asMap));
  const KeySet single = singleton(x);
  ASSERT_EQ(single.asMap.kind(), HM::Kind::Leaf);
  EXPECT_EQ(single.asMap.hash(), 0x43u);
}

TEST(HashSetShape, EmptyResults) {
  const std::vector<IdSet> none;
  // Four different ways to reach emptiness: no input elements, no input sets, a predicate that
  // rejects everything, and the removal of the last element.
  for (const IdSet& s : {fromList(std::vector<Id>{}), unions(none),
                         filter([](const Id&) { return false; }, idSet({1, 2})),
                         difference(idSet({1}), idSet({1}))}) {
    EXPECT_TRUE(null(s));
    EXPECT_EQ(size(s), 0);
  }
  // An empty side of a union gives the other set itself.
  const IdSet s = idSet({1, 2, 3});
  // Pointer equality on both sides shows that the non-empty operand is returned as it is, without
  // a rebuilt path.
  EXPECT_TRUE(ptrEq(union_(s, IdSet()), s));
  EXPECT_TRUE(ptrEq(union_(IdSet(), s), s));
  EXPECT_TRUE(isSubsetOf(IdSet(), s));
  EXPECT_FALSE(isSubsetOf(s, IdSet()));
  EXPECT_TRUE(isSubsetOf(difference(s, IdSet()), s));
}

}  // namespace
