// Tests of intersection: the bucket pass (order, collapse to a Leaf, comparisons
// spared), which key object is stored, objects reused by `intersection`, shapes of
// branch results, and when the combining function runs.
#include <gtest/gtest.h>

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

using Calls = std::vector<std::pair<std::string, std::string>>;

// A bucket of hash 7 under a branch (a neighbour in chunk 0 keeps the root a branch).
Map bucket(std::vector<std::pair<int, std::string>> ids, int valueBase) {
  std::vector<std::pair<fixture::Key, int>> pairs = {{key(0, 100, "n"), 0}};
  for (const auto& [id, tag] : ids) pairs.emplace_back(key(7, id, tag), valueBase + id);
  return fromList(pairs);
}

TEST(Intersection, BucketPassKeepsFirstOrderAndSparesComparisons) {
  struct Case {
    const char* name;
    Map m1, m2;
    Entries expected;   // without the neighbour
    Kind bucketKind;    // what the bucket's place holds
    Calls comparisons;  // (left tag, right tag) of the bucket pass
  };
  const Case cases[] = {
      {"[a b c] and [c a]",
       bucket({{1, "a"}, {2, "b"}, {3, "c"}}, 10),
       bucket({{3, "c2"}, {1, "a2"}}, 20),
       {{"a", 11}, {"c", 13}},
       Kind::Collision,
       {{"a", "c2"}, {"a", "a2"}, {"b", "c2"}, {"c", "c2"}}},
      {"[a b] and [b x]: one match is a Leaf",
       bucket({{1, "a"}, {2, "b"}}, 10),
       bucket({{2, "b2"}, {9, "x"}}, 20),
       {{"b", 12}},
       Kind::Leaf,
       {{"a", "b2"}, {"a", "x"}, {"b", "b2"}}},
      {"[a b c d] and [a b]: c and d never compared",
       bucket({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}, 10),
       bucket({{1, "a2"}, {2, "b2"}}, 20),
       {{"a", 11}, {"b", 12}},
       Kind::Collision,
       {{"a", "a2"}, {"b", "b2"}}},
  };
  for (const auto& c : cases) {
    fixture::Key::log().clear();
    const Map r = intersection(c.m1, c.m2);
    Calls bucketCalls;
    for (const auto& call : fixture::Key::log())
      if (call.first != "n") bucketCalls.push_back(call);
    Entries got = entries(r);
    ASSERT_FALSE(got.empty()) << c.name;
    got.erase(got.begin());  // the neighbour
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(bucketCalls, c.comparisons) << c.name;
    ASSERT_EQ(r.kind(), Kind::BitmapIndexed) << c.name;
    EXPECT_EQ(r.children()[1].kind(), c.bucketKind) << c.name;
    EXPECT_EQ(fixture::invariantViolation(r), "") << c.name;
  }
  // No match: the bucket's bit leaves the parent, and the lone neighbour becomes the root.
  const Map none = intersection(bucket({{1, "a"}, {2, "b"}}, 10), bucket({{8, "x"}, {9, "y"}}, 20));
  EXPECT_EQ(none.kind(), Kind::Leaf);
  EXPECT_EQ(entries(none), (Entries{{"n", 0}}));
}

TEST(Intersection, StoredKeyAndReusedObjects) {
  const Map many = insert(key(7, 8, "b2"), 8,
                          insert(key(7, 7, "b1"), fixture::cell(7),
                                 mapOf({{key(1, 1, "m1"), 1}, {key(2, 2, "m2"), 2}})));
  const Map oneOf1 = mapOf({{key(2, 2, "one"), 20}});
  auto plus = [](int a, int b) { return a * 100 + b; };

  // A lone entry of map 1 probed into map 2: map 1's key; `intersection` returns it itself.
  EXPECT_TRUE(ptrEq(intersection(oneOf1, many), oneOf1));
  const Map w = intersectionWith(plus, oneOf1, many);
  EXPECT_FALSE(ptrEq(w, oneOf1));
  EXPECT_EQ(entries(w), (Entries{{"one", 2002}}));
  EXPECT_EQ(w.hash(), 2u);

  // A lone entry of map 2 probed into a branch of map 1: map 2's key, map 1's value.
  EXPECT_EQ(entries(intersection(many, oneOf1)), (Entries{{"one", 2}}));
  EXPECT_EQ(entries(intersectionWith(plus, many, oneOf1)), (Entries{{"one", 220}}));
  // ... and into a bucket of map 1 that led the walk down to it.
  const Map bucketKey = mapOf({{key(7, 8, "lone"), 80}});
  EXPECT_EQ(entries(intersection(many, bucketKey)), (Entries{{"lone", 8}}));

  // Buckets that meet: map 1's entries, the very same objects under `intersection`.
  const Map other = mapOf({{key(7, 8, "o8"), 0}, {key(7, 7, "o7"), 0}, {key(7, 9, "o9"), 0}});
  const Map r = intersection(many, other);
  ASSERT_EQ(r.kind(), Kind::Collision);
  const Map& b1 = many.children()[2];
  EXPECT_TRUE(ptrEq(r.entries()[0].value, b1.entries()[0].value));
  EXPECT_EQ(entries(r), (Entries{{"b1", 7}, {"b2", 8}}));

  // Disjoint chunks at the root: empty, without comparing keys.
  fixture::Key::log().clear();
  EXPECT_TRUE(null(intersection(mapOf({{key(1, 1), 1}, {key(2, 2), 2}}),
                                mapOf({{key(3, 3), 1}, {key(4, 4), 2}}))));
  EXPECT_TRUE(fixture::Key::log().empty());
  EXPECT_TRUE(null(intersection(many, Map())));
  EXPECT_TRUE(null(intersection(Map(), many)));
}

TEST(Intersection, BranchResultsShrinkAndCollapse) {
  Map full1, full2;
  for (int c = 0; c < 32; ++c) {
    full1 = insert(key(static_cast<Hash>(c), c), c, full1);
    full2 = insert(key(static_cast<Hash>(c), c == 9 ? 99 : c), c, full2);
  }
  const Map r = intersection(full1, full2);
  ASSERT_EQ(r.kind(), Kind::BitmapIndexed);
  EXPECT_EQ(r.bitmap(), fullNodeMask & ~(Bitmap{1} << 9));
  EXPECT_EQ(r.children().size(), 31);
  const Map same = intersection(full1, full1);
  EXPECT_EQ(same.kind(), Kind::Full);
  EXPECT_FALSE(ptrEq(same, full1)) << "branch nodes are always new";
  EXPECT_TRUE(ptrEq(same.children()[4], full1.children()[4])) << "map 1's Leaf nodes are reused";

  // One surviving entry deep in both maps becomes the root Leaf.
  const Map deep1 = mapOf({{key(0x21, 1), 1}, {key(0x41, 2), 2}, {key(3, 3), 3}});
  const Map deep2 = mapOf({{key(0x21, 1), 5}, {key(0x61, 4), 4}, {key(5, 5), 5}});
  const Map lone = intersection(deep1, deep2);
  EXPECT_EQ(lone.kind(), Kind::Leaf);
  EXPECT_EQ(lone.leaf().key.id, 1);
  // A surviving branch alone under a branch stays wrapped in a one-bit node.
  const Map sub1 = mapOf({{key(0x21, 1), 1}, {key(0x41, 2), 2}, {key(3, 3), 3}});
  const Map sub2 = mapOf({{key(0x21, 1), 1}, {key(0x41, 2), 2}, {key(5, 5), 5}});
  const Map wrapped = intersection(sub1, sub2);
  ASSERT_EQ(wrapped.kind(), Kind::BitmapIndexed);
  EXPECT_EQ(wrapped.bitmap(), 0b10u);
  EXPECT_EQ(wrapped.children()[0].kind(), Kind::BitmapIndexed);
  EXPECT_EQ(fixture::invariantViolation(wrapped), "");
}

TEST(Intersection, RawFormCallsAtOnceLazyFormsOnUse) {
  const Map m1 = mapOf(
      {{key(3, 3), 3}, {key(1, 1), 1}, {key(7, 7, "x"), 7}, {key(7, 8, "y"), 8}, {key(2, 2), 2}});
  const Map m2 = mapOf({{key(7, 8), 80}, {key(1, 1), 10}, {key(7, 7), 70}, {key(3, 3), 30}});
  std::vector<int> order;
  const Map raw = intersectionWithKeyRaw(
      [&](const fixture::Key& k, const Lazy& x1, const Lazy& x2) {
        order.push_back(k.id);
        return Lazy(*x1 + *x2);
      },
      m1, m2);
  EXPECT_EQ(order, (std::vector<int>{1, 3, 7, 8}))
      << "once per common key, in the result's trie order";
  EXPECT_EQ(entries(raw), (Entries{{"1", 11}, {"3", 33}, {"x", 77}, {"y", 88}}));
  int calls = 0;
  EXPECT_TRUE(null(intersectionWithKeyRaw(
      [&](const fixture::Key&, const Lazy& a, const Lazy&) {
        ++calls;
        return a;
      },
      m1, mapOf({{key(9, 9), 9}}))));
  EXPECT_EQ(calls, 0);

  const Map lazy = intersectionWith([](int, int) -> int { throw std::runtime_error("f"); }, m1, m2);
  EXPECT_EQ(size(lazy), 4);
  EXPECT_THROW((void)lookup(key(1, 1), lazy)->force(), std::runtime_error);
  std::vector<std::string> keysSeen;
  const auto withKey = intersectionWithKey(
      [&](const fixture::Key& k, int a, int b) {
        keysSeen.push_back(k.tag);
        return std::to_string(a + b);
      },
      m1, m2);
  EXPECT_TRUE(keysSeen.empty());
  EXPECT_EQ(lookup(key(7, 7), withKey)->force(), "77");
  EXPECT_EQ(keysSeen, (std::vector<std::string>{"x"}));
}

}  // namespace
