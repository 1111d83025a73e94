// Tests of the value-strict value rebuilds: map and traverseWithKey keep the trie's
// shape and evaluate every new value at once, in trie order; mapMaybe removes and
// hoists nodes that lose their entries.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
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

// The shape of a trie: kinds, bitmaps, hashes and key tags, depth first.
std::string shape(const Map& t) {
  switch (t.kind()) {
    case Kind::Empty: return "E";
    case Kind::Leaf: return "L" + std::to_string(t.hash()) + ":" + t.leaf().key.tag;
    case Kind::Collision: {
      std::string s = "C" + std::to_string(t.hash()) + "[";
      for (const auto& e : t.entries()) s += e.key.tag + " ";
      return s + "]";
    }
    case Kind::BitmapIndexed:
    case Kind::Full: {
      std::string s = (t.kind() == Kind::Full ? "F" : "B") + std::to_string(t.branchBitmap()) + "(";
      for (const auto& c : t.children()) s += shape(c) + " ";
      return s + ")";
    }
  }
  return "?";
}

// A Full root (32 chunks), a bucket of hash 7 | (1 << 5) under chunk 7, and a branch
// under chunk 3.
Map sample() {
  std::vector<std::pair<fixture::Key, int>> pairs;
  for (int c = 0; c < 32; ++c) pairs.emplace_back(key(static_cast<std::uint64_t>(c), c), c);
  pairs.emplace_back(key(7 | (1 << 5), 100, "p"), 100);
  pairs.emplace_back(key(7 | (1 << 5), 101, "q"), 101);
  pairs.emplace_back(key(3 | (1 << 5), 102, "r"), 102);
  return mapOf(pairs);
}

TEST(StrictRebuild, MapKeepsTheShapeAndEvaluatesInTrieOrder) {
  EXPECT_EQ(Strict::map([](int v) { return v; }, Map()).kind(), Kind::Empty);
  const Map m = sample();
  std::vector<std::string> order;
  const Map r = Strict::mapWithKey(
      [&order](const fixture::Key& k, int v) {
        order.push_back(k.tag);
        return v * 2;
      },
      m);
  EXPECT_EQ(fixture::pendingValue(r), "");
  EXPECT_EQ(shape(r), shape(m));
  Entries doubled;
  std::vector<std::string> trieOrder;
  for (const auto& [tag, v] : entries(m)) {
    trieOrder.push_back(tag);
    doubled.emplace_back(tag, v * 2);
  }
  EXPECT_EQ(order, trieOrder);
  EXPECT_EQ(entries(r), doubled);
  EXPECT_EQ(shape(Strict::map([](const Lazy& v) { return v; }, m)), shape(m));

  // A failure on one key fails the whole map at once, though nobody reads that value.
  EXPECT_THROW((void)Strict::map(
                   [](int v) -> int {
                     if (v == 101) throw std::runtime_error("q");
                     return v;
                   },
                   m),
               std::runtime_error);
}

TEST(StrictRebuild, TraverseWithKeyRunsTheEffectsInTrieOrder) {
  const Map m = sample();
  // Const records the effects and never builds a map.
  auto recorded = Strict::traverseWithKey(
      [](const fixture::Key& k, int) {
        return support::Const<std::vector<std::string>, int>{{k.tag}};
      },
      m);
  std::vector<std::string> trieOrder;
  for (const auto& e : entries(m)) trieOrder.push_back(e.first);
  EXPECT_EQ(recorded.value, trieOrder);

  // An action that yields a pending value: the map it builds holds it evaluated.
  auto built = Strict::traverseWithKey(
      [](const fixture::Key&, int v) { return std::optional<Lazy>(fixture::cell(v + 1)); }, m);
  ASSERT_TRUE(built.has_value());
  EXPECT_EQ(fixture::pendingValue(*built), "");
  EXPECT_EQ(shape(*built), shape(m));
  EXPECT_EQ(entries(*built)[0], (std::pair<std::string, int>("0", 1)));

  // An action that fails stops the traversal.
  int calls = 0;
  auto stopped = Strict::traverseWithKey(
      [&calls](const fixture::Key&, int v) {
        ++calls;
        return v == 2 ? std::nullopt : std::optional<int>(v);
      },
      m);
  EXPECT_FALSE(stopped.has_value());
  EXPECT_EQ(calls, 3);
}

// Drops the entries of the given ids and adds 1 to the others (as pending values,
// which must be stored evaluated).
auto dropping(std::vector<int> ids) {
  return [ids](const fixture::Key& k, int v) -> std::optional<Lazy> {
    for (int id : ids)
      if (k.id == id) return std::nullopt;
    return fixture::cell(v + 1);
  };
}

TEST(StrictRebuild, MapMaybeRemovesAndHoists) {
  // Root chunk 1: a beside a branch of b and c; root chunk 2: the bucket [p q] beside d.
  const Map m = mapOf({{key(1, 1, "a"), 1},
                       {key(33, 2, "b"), 2},
                       {key(1057, 3, "c"), 3},
                       {key(2, 4, "p"), 4},
                       {key(2, 5, "q"), 5},
                       {key(34, 6, "d"), 6}});
  ASSERT_EQ(shape(m), "B6(B3(L1:a B3(L33:b L1057:c ) ) B3(C2[p q ] L34:d ) )");
  struct Case {
    const char* name;
    std::vector<int> dropped;
    std::string shape;
  };
  const Case cases[] = {
      {"everything dropped", {1, 2, 3, 4, 5, 6}, "E"},
      {"nothing dropped", {}, "B6(B3(L1:a B3(L33:b L1057:c ) ) B3(C2[p q ] L34:d ) )"},
      {"a bucket of two loses one and its Leaf replaces the branch",
       {5, 6},
       "B6(B3(L1:a B3(L33:b L1057:c ) ) L2:p )"},
      {"a lone Leaf moves up to the root", {1, 2, 3, 5, 6}, "L2:p"},
      {"a bucket left alone replaces its branch",
       {6},
       "B6(B3(L1:a B3(L33:b L1057:c ) ) C2[p q ] )"},
      {"a branch left with one branch child keeps it",
       {1},
       "B6(B2(B3(L33:b L1057:c ) ) B3(C2[p q ] L34:d ) )"},
  };
  for (const auto& c : cases) {
    const Map r = Strict::mapMaybeWithKey(dropping(c.dropped), m);
    EXPECT_EQ(fixture::pendingValue(r), "") << c.name;
    EXPECT_EQ(shape(r), c.shape) << c.name;
    EXPECT_EQ(fixture::invariantViolation(r), "") << c.name;
  }
  EXPECT_EQ(entries(Strict::mapMaybe(
                [](int v) -> std::optional<int> {
                  if (v % 2) return std::nullopt;
                  return v * 10;
                },
                m)),
            (Entries{{"b", 20}, {"p", 40}, {"d", 60}}));

  // A Full node that loses one child becomes a 31-child BitmapIndexed node; one that
  // keeps all 32 stays Full.
  const Map full = sample();
  const Map lostOne = Strict::mapMaybeWithKey(dropping({0}), full);
  ASSERT_EQ(lostOne.kind(), Kind::BitmapIndexed);
  EXPECT_EQ(lostOne.bitmap(), fullNodeMask & ~Bitmap{1});
  EXPECT_EQ(Strict::mapMaybeWithKey(dropping({100, 102}), full).kind(), Kind::Full);
}

}  // namespace
