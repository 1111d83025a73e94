// Tests of value-strict building from lists: which pair survives, what f receives
// and evaluates, bucket order, and the in-place insertion, which must never change
// a map or subtree that someone else still holds.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "StrictFixture.hpp"

using namespace Data::HashMap::Internal;
using fixture::entries;
using fixture::Entries;
using fixture::key;
using fixture::Lazy;
using fixture::Map;
namespace Strict = fixture::Strict;

namespace {

using Pairs = std::vector<std::pair<fixture::Key, Lazy>>;

TEST(StrictBuild, FromListKeepsTheLaterPairEvaluated) {
  EXPECT_EQ(Strict::fromList(Pairs{}).kind(), Kind::Empty);
  const Map m = Strict::fromList(Pairs{{key(1, 1, "early"), 1},
                                       {key(2, 2, "b"), fixture::cell(2)},
                                       {key(1, 1, "late"), fixture::cell(3)}});
  EXPECT_EQ(fixture::pendingValue(m), "");
  EXPECT_EQ(entries(m), (Entries{{"late", 3}, {"b", 2}}));
  // A later pair bringing the very value object already stored leaves the stored key.
  const Lazy same = fixture::cell(4);
  EXPECT_EQ(entries(Strict::fromList(Pairs{{key(1, 1, "early"), same}, {key(1, 1, "late"), same}})),
            (Entries{{"early", 4}}));
  // A failing value fails the build even when a later pair would have replaced it.
  EXPECT_THROW(
      (void)Strict::fromList(Pairs{{key(1, 1), fixture::failing("early")}, {key(1, 1), 2}}),
      std::runtime_error);
}

TEST(StrictBuild, FromListWithCombinesLaterValueFirst) {
  std::vector<std::pair<int, int>> calls;
  auto f = [&calls](int later, int earlier) {
    calls.emplace_back(later, earlier);
    return later * 10 + earlier;
  };
  const Map m = Strict::fromListWith(f, Pairs{{key(1, 1), 1}, {key(1, 1), 2}, {key(1, 1), 3}});
  EXPECT_EQ(entries(m), (Entries{{"1", 51}}));
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{2, 1}, {3, 21}}));

  // fromListWithKey: f gets the later pair's key, which is stored.
  std::vector<std::string> keys;
  const Map k = Strict::fromListWithKey(
      [&keys](const fixture::Key& key, int later, int earlier) {
        keys.push_back(key.tag);
        return later + earlier;
      },
      Pairs{{key(1, 1, "first"), 1}, {key(1, 1, "second"), 2}});
  EXPECT_EQ(keys, std::vector<std::string>{"second"});
  EXPECT_EQ(entries(k), (Entries{{"second", 3}}));

  // A key's first value is evaluated when stored; a later one only if f uses it; the
  // combined value always.
  EXPECT_THROW((void)Strict::fromListWith([](const Lazy&, const Lazy& earlier) { return *earlier; },
                                          Pairs{{key(1, 1), fixture::failing("first")}}),
               std::runtime_error);
  const Map ignored =
      Strict::fromListWith([](const Lazy&, const Lazy& earlier) { return *earlier + 1; },
                           Pairs{{key(1, 1), 1}, {key(1, 1), fixture::failing("later")}});
  EXPECT_EQ(entries(ignored), (Entries{{"1", 2}}));
  EXPECT_THROW((void)Strict::fromListWith(
                   [](const Lazy&, const Lazy&) { return fixture::failing("combined"); },
                   Pairs{{key(1, 1), 1}, {key(1, 1), 2}}),
               std::runtime_error);
}

TEST(StrictBuild, ShapesOfBuiltMaps) {
  // Equal full hashes: one bucket in order of first occurrence; a repeated key keeps its slot.
  const Map bucket = Strict::fromListWith(
      [](int later, int earlier) { return later + earlier; },
      Pairs{{key(9, 1, "x"), 1}, {key(9, 2, "y"), 2}, {key(9, 1, "x2"), 10}, {key(9, 3, "z"), 3}});
  ASSERT_EQ(bucket.kind(), Kind::Collision);
  EXPECT_EQ(entries(bucket), (Entries{{"x2", 11}, {"y", 2}, {"z", 3}}));

  // 32 keys with 32 different first chunks give a Full root.
  Pairs pairs;
  for (int c = 0; c < 32; ++c) pairs.emplace_back(key(static_cast<std::uint64_t>(c) | 0x100, c), c);
  const Map full = Strict::fromList(pairs);
  EXPECT_EQ(full.kind(), Kind::Full);
  EXPECT_EQ(fixture::invariantViolation(full), "");
}

TEST(StrictBuild, UnsafeInsertWithKeyWritesOnlyIntoWhatItHoldsAlone) {
  auto sum = [](const fixture::Key&, int x, int old) { return x + old; };
  Pairs pairs;
  for (int i = 0; i < 40; ++i) pairs.emplace_back(key(static_cast<std::uint64_t>(i) * 33, i), i);

  // Held alone and given up: the root's own array is written, and the result is the
  // same root.
  Map alone = Strict::fromList(pairs);
  const void* rootArray = alone.children().storage().get();
  alone = Strict::unsafeInsertWithKey(sum, key(33, 1), 100, std::move(alone));
  EXPECT_EQ(alone.children().storage().get(), rootArray);
  EXPECT_EQ(lookup(key(33, 1), alone)->force(), 101);

  // The caller keeps a copy: the copy does not change.
  const Map kept = Strict::fromList(pairs);
  const Map changed = Strict::unsafeInsertWithKey(sum, key(33, 1), 100, kept);
  EXPECT_EQ(lookup(key(33, 1), kept)->force(), 1);
  EXPECT_EQ(lookup(key(33, 1), changed)->force(), 101);

  // The root is held alone but a subtree is shared with another map: that map does
  // not change either.
  Map builder = Strict::fromList(pairs);
  const Map sharesSubtrees = Strict::insert(key(5, 500), 5, builder);
  builder = Strict::unsafeInsertWithKey(sum, key(33, 1), 100, std::move(builder));
  builder = Strict::unsafeInsertWithKey(sum, key(66, 2), 100, std::move(builder));
  EXPECT_EQ(lookup(key(33, 1), sharesSubtrees)->force(), 1);
  EXPECT_EQ(lookup(key(66, 2), sharesSubtrees)->force(), 2);
  EXPECT_EQ(lookup(key(66, 2), builder)->force(), 102);

  // A failing f leaves a map the caller holds as it was.
  EXPECT_THROW((void)Strict::unsafeInsertWithKey(
                   [](const fixture::Key&, int, int) -> int { throw std::runtime_error("f"); },
                   key(33, 1), 0, kept),
               std::runtime_error);
  EXPECT_EQ(entries(kept), entries(Strict::fromList(pairs)));
}

}  // namespace
