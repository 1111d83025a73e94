// Tests of the value-strict union and intersection: which key object and value
// survive where equal keys meet, the order of f's calls, what is evaluated, the shapes
// of results (hoisting, Full nodes), identity of an empty side, and failures.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "StrictFixture.hpp"

using namespace Data::HashMap::Internal;
using fixture::entries;
using fixture::Entries;
using fixture::key;
using fixture::Lazy;
using fixture::Map;
using fixture::mapOf;
namespace Strict = fixture::Strict;

namespace {

using Calls = std::vector<std::tuple<std::string, int, int>>;  // (key tag, value1, value2)

// f(k, x1, x2) = x1 * 10 + x2, logging its calls.
struct Recorder {
  Calls calls;
  auto f() {
    return [this](const fixture::Key& k, int x1, int x2) {
      calls.emplace_back(k.tag, x1, x2);
      return x1 * 10 + x2;
    };
  }
};

struct SurvivalCase {
  const char* name;
  Map m1, m2;
  Entries expected;
  Calls calls;
};

TEST(StrictUnion, WhichKeyAndValueSurvive) {
  const SurvivalCase cases[] = {
      {"two Leaf nodes",
       mapOf({{key(5, 1, "k1"), 1}}),
       mapOf({{key(5, 1, "k2"), 2}}),
       {{"k1", 12}},
       {{"k1", 1, 2}}},
      {"first Leaf, second bucket",
       mapOf({{key(5, 1, "k1"), 1}}),
       mapOf({{key(5, 1, "k2"), 2}, {key(5, 2, "o"), 3}}),
       {{"k1", 12}, {"o", 3}},
       {{"k1", 1, 2}}},
      {"first bucket, second Leaf",
       mapOf({{key(5, 1, "k1"), 1}, {key(5, 2, "o"), 3}}),
       mapOf({{key(5, 1, "k2"), 2}}),
       {{"k2", 12}, {"o", 3}},
       {{"k2", 1, 2}}},
      {"two buckets",
       mapOf({{key(5, 1, "k1"), 1}, {key(5, 2, "o"), 3}}),
       mapOf({{key(5, 9, "p"), 9}, {key(5, 1, "k2"), 2}}),
       {{"k1", 12}, {"o", 3}, {"p", 9}},
       {{"k1", 1, 2}}},
      {"two Leaf nodes of one hash, different keys",
       mapOf({{key(5, 1, "a"), 1}}),
       mapOf({{key(5, 2, "b"), 2}}),
       {{"a", 1}, {"b", 2}},
       {}},
  };
  for (const auto& c : cases) {
    Recorder r;
    const Map u = Strict::unionWithKey(r.f(), c.m1, c.m2);
    EXPECT_EQ(fixture::pendingValue(u), "") << c.name;
    EXPECT_EQ(entries(u), c.expected) << c.name;
    EXPECT_EQ(r.calls, c.calls) << c.name;
    EXPECT_EQ(fixture::invariantViolation(u), "") << c.name;
  }
}

TEST(StrictUnion, EmptySideGivesTheOtherMapItself) {
  const Map m = mapOf({{key(1, 1), 1}, {key(2, 2), 2}});
  auto f = [](int a, int b) { return a + b; };
  EXPECT_TRUE(ptrEq(Strict::unionWith(f, m, Map()), m));
  EXPECT_TRUE(ptrEq(Strict::unionWith(f, Map(), m), m));
  EXPECT_EQ(Strict::unionWith(f, Map(), Map()).kind(), Kind::Empty);
}

TEST(StrictUnion, DisjointMapsKeepTheirValuesAsTheyAre) {
  // Map 1 from the lazy interface: its values are pending.
  const Map lazyValues = fromList(std::vector<std::pair<fixture::Key, Lazy>>{
      {key(5, 1, "into bucket"), fixture::cell(1)}, {key(6, 6, "alone"), fixture::cell(6)}});
  const Map bucket = mapOf({{key(5, 2, "b"), 2}, {key(5, 3, "c"), 3}});
  const Map u = Strict::unionWith([](int a, int b) { return a + b; }, lazyValues, bucket);
  // Only the entry appended to the other map's bucket was evaluated.
  EXPECT_EQ(fixture::pendingValue(u), "alone");
  EXPECT_EQ(entries(u), (Entries{{"b", 2}, {"c", 3}, {"into bucket", 1}, {"alone", 6}}));
}

TEST(StrictUnion, Shapes) {
  auto f = [](int a, int b) { return a + b; };
  std::vector<std::pair<fixture::Key, int>> low, high, all;
  for (int c = 0; c < 32; ++c)
    (c < 16 ? low : high).emplace_back(key(static_cast<std::uint64_t>(c), c), c);
  all = low;
  all.insert(all.end(), high.begin(), high.end());
  // Bitmaps that together have all 32 bits give Full; so does a Full side.
  EXPECT_EQ(Strict::unionWith(f, mapOf(low), mapOf(high)).kind(), Kind::Full);
  EXPECT_EQ(Strict::unionWith(f, mapOf({{key(3, 3), 3}}), mapOf(all)).kind(), Kind::Full);
  EXPECT_EQ(Strict::unionWith(f, mapOf(all), mapOf({{key(35, 35), 3}})).kind(), Kind::Full);

  // Hashes agreeing in their lowest 5 bits: one child holding the deeper split.
  const Map deep =
      Strict::unionWith(f, mapOf({{key(3, 1), 1}}), mapOf({{key(3 | (1 << 5), 2), 2}}));
  ASSERT_EQ(deep.kind(), Kind::BitmapIndexed);
  EXPECT_EQ(deep.bitmap(), Bitmap{1} << 3);
  ASSERT_EQ(deep.children().size(), 1);
  EXPECT_EQ(deep.children()[0].kind(), Kind::BitmapIndexed);
  EXPECT_EQ(deep.children()[0].children().size(), 2);
}

TEST(StrictIntersection, WhichKeySurvivesAndWhatFReceives) {
  // A branch of several entries, the key 1 of hash 5 among them.
  const Map branch1 = mapOf({{key(5, 1, "k1"), 1}, {key(6, 6, "x"), 6}});
  const Map branch2 = mapOf({{key(5, 1, "k2"), 2}, {key(7, 7, "y"), 7}});
  const Map bucket1 = mapOf({{key(5, 1, "k1"), 1}, {key(5, 3, "o"), 3}});
  const Map bucket2 = mapOf({{key(5, 4, "p"), 4}, {key(5, 1, "k2"), 2}});
  const Map leaf1 = mapOf({{key(5, 1, "k1"), 1}});
  const Map leaf2 = mapOf({{key(5, 1, "k2"), 2}});
  const SurvivalCase cases[] = {
      {"first Leaf, second Leaf", leaf1, leaf2, {{"k1", 12}}, {{"k1", 1, 2}}},
      {"first Leaf, second bucket", leaf1, bucket2, {{"k1", 12}}, {{"k1", 1, 2}}},
      {"first Leaf, second branch", leaf1, branch2, {{"k1", 12}}, {{"k1", 1, 2}}},
      {"first bucket, second Leaf", bucket1, leaf2, {{"k2", 12}}, {{"k2", 1, 2}}},
      {"first branch, second Leaf", branch1, leaf2, {{"k2", 12}}, {{"k2", 1, 2}}},
      {"two buckets", bucket1, bucket2, {{"k1", 12}}, {{"k1", 1, 2}}},
      {"two branches", branch1, branch2, {{"k1", 12}}, {{"k1", 1, 2}}},
      {"equal hashes, unequal keys", leaf1, mapOf({{key(5, 2), 2}}), {}, {}},
  };
  for (const auto& c : cases) {
    Recorder r;
    const Map i = Strict::intersectionWithKey(r.f(), c.m1, c.m2);
    EXPECT_EQ(fixture::pendingValue(i), "") << c.name;
    EXPECT_EQ(entries(i), c.expected) << c.name;
    EXPECT_EQ(r.calls, c.calls) << c.name;
    // One common key always ends as a lone Leaf at the root.
    EXPECT_EQ(i.kind(), c.expected.empty() ? Kind::Empty : Kind::Leaf) << c.name;
  }
}

TEST(StrictIntersection, BucketsKeepTheFirstOrder) {
  Recorder r;
  const Map i = Strict::intersectionWithKey(
      r.f(), mapOf({{key(9, 1, "a"), 1}, {key(9, 2, "b"), 2}, {key(9, 3, "c"), 3}}),
      mapOf({{key(9, 3, "c2"), 30}, {key(9, 1, "a2"), 10}}));
  ASSERT_EQ(i.kind(), Kind::Collision);
  EXPECT_EQ(entries(i), (Entries{{"a", 20}, {"c", 60}}));
  EXPECT_EQ(r.calls, (Calls{{"a", 1, 10}, {"c", 3, 30}}));
}

TEST(StrictIntersection, Hoisting) {
  auto f = [](int a, int b) { return a - b; };
  struct Case {
    const char* name;
    Map m1, m2;
    Kind kind;
    std::int64_t children;  // of the root, when it is a branch
  };
  std::vector<std::pair<fixture::Key, int>> chunks;
  for (int c = 0; c < 32; ++c) chunks.emplace_back(key(static_cast<std::uint64_t>(c), c), c);
  auto oneChunkDiffers = chunks;
  oneChunkDiffers[31] = {key(31, 99), 99};
  const Case cases[] = {
      // The only common key lies two levels down in both maps: it moves up to the root.
      {"deep common key", mapOf({{key(0x21, 1), 1}, {key(0x01, 2), 2}, {key(2, 3), 3}}),
       mapOf({{key(0x21, 1), 1}, {key(0x41, 4), 4}, {key(5, 5), 5}}), Kind::Leaf, 0},
      // A lone Leaf near the root of one map, deep in the other.
      {"different depths", mapOf({{key(0x21, 1), 1}, {key(2, 3), 3}}),
       mapOf({{key(0x21, 1), 1}, {key(0x01, 4), 4}}), Kind::Leaf, 0},
      {"a one-child branch over a branch stays",
       mapOf({{key(0x21, 1), 1}, {key(0x01, 2), 2}, {key(2, 3), 3}}),
       mapOf({{key(0x21, 1), 1}, {key(0x01, 2), 2}, {key(4, 4), 4}}), Kind::BitmapIndexed, 1},
      {"every chunk survives", mapOf(chunks), mapOf(chunks), Kind::Full, 32},
      {"one chunk empties", mapOf(chunks), mapOf(oneChunkDiffers), Kind::BitmapIndexed, 31},
      {"disjoint", mapOf({{key(1, 1), 1}}), mapOf({{key(2, 2), 2}}), Kind::Empty, 0},
      {"empty first", Map(), mapOf({{key(2, 2), 2}}), Kind::Empty, 0},
      {"empty second", mapOf({{key(2, 2), 2}}), Map(), Kind::Empty, 0},
  };
  for (const auto& c : cases) {
    const Map i = Strict::intersectionWith(f, c.m1, c.m2);
    EXPECT_EQ(i.kind(), c.kind) << c.name;
    if (detail::isBranch(i.kind())) {
      EXPECT_EQ(i.children().size(), c.children) << c.name;
    }
    EXPECT_EQ(fixture::invariantViolation(i), "") << c.name;
  }
}

TEST(StrictCombine, FailuresPropagateAndLeaveTheInputsAlone) {
  const Map m1 = mapOf({{key(5, 1), 1}, {key(5, 2), 2}, {key(6, 6), 6}, {key(40, 40), 40}});
  const Map m2 = mapOf({{key(5, 2), 20}, {key(6, 6), 60}, {key(72, 72), 72}});
  const Entries before1 = entries(m1), before2 = entries(m2);
  auto throwing = [](int, int) -> int { throw std::runtime_error("f"); };
  // A value that fails only when evaluated fails the operation even though nobody
  // looks at it afterwards.
  auto failingValue = [](const Lazy&, const Lazy&) { return fixture::failing("value"); };
  EXPECT_THROW((void)Strict::unionWith(throwing, m1, m2), std::runtime_error);
  EXPECT_THROW((void)Strict::unionWith(failingValue, m1, m2), std::runtime_error);
  EXPECT_THROW((void)Strict::intersectionWith(throwing, m1, m2), std::runtime_error);
  EXPECT_THROW((void)Strict::intersectionWith(failingValue, m1, m2), std::runtime_error);
  EXPECT_THROW((void)Strict::insertWith(throwing, key(6, 6), 0, m1), std::runtime_error);
  EXPECT_THROW((void)Strict::insert(key(7, 7), fixture::failing("value"), m1), std::runtime_error);
  EXPECT_THROW((void)Strict::mapWithKey(
                   [](const fixture::Key& k, int v) {
                     if (k.id == 40) throw std::runtime_error("one key");
                     return v;
                   },
                   m1),
               std::runtime_error);
  EXPECT_EQ(entries(m1), before1);
  EXPECT_EQ(entries(m2), before2);
}

}  // namespace
