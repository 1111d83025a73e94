// Tests of the value-strict keyed updates: what is evaluated and when, which key
// object survives, which nodes are rebuilt, the bucket updates, the alteration
// family's lookups, differenceWith and the module's sentinels.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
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

// Two entries in different chunks of the root, and a bucket of hash 7 beside them.
Map sample() {
  return mapOf(
      {{key(1, 1, "a"), 10}, {key(2, 2, "b"), 20}, {key(7, 7, "c"), 70}, {key(7, 8, "d"), 80}});
}

TEST(StrictKeyed, InsertWithEvaluatesWhatItStoresAndTakesTheGivenKey) {
  // Absent key: the new value is stored evaluated.
  const Map added = Strict::insertWith([](int x, int old) { return x + old; }, key(3, 3, "new"),
                                       fixture::cell(5), sample());
  EXPECT_EQ(fixture::pendingValue(added), "");
  EXPECT_EQ(lookup(key(3, 3), added)->force(), 5);

  // Present key: f(new, old) evaluated now, under the given key object. An f that
  // takes stored values and ignores the new one leaves the new value unevaluated.
  auto keepOld = [](const Lazy&, const Lazy& old) { return *old + 1; };
  const Map kept =
      Strict::insertWith(keepOld, key(1, 1, "given"), fixture::failing("never"), sample());
  EXPECT_EQ(fixture::pendingValue(kept), "");
  EXPECT_EQ(entries(kept)[0], (std::pair<std::string, int>("given", 11)));
  EXPECT_THROW((void)Strict::insertWith([](int x, int) { return x; }, key(1, 1),
                                        fixture::failing("used"), sample()),
               std::runtime_error);

  // In a bucket: the same, at the key's slot.
  const Map inBucket = Strict::insertWith([](int x, int old) { return x * 100 + old; },
                                          key(7, 8, "d2"), 3, sample());
  EXPECT_EQ(entries(inBucket), (Entries{{"a", 10}, {"b", 20}, {"c", 70}, {"d2", 380}}));
}

TEST(StrictKeyed, InsertWithBuildsBucketsOldEntryFirstAndRebuildsThePath) {
  const Map one = Strict::singleton(key(5, 1, "x"), fixture::cell(1));
  EXPECT_TRUE(one.leaf().value.evaluated());
  auto plus = [](int x, int old) { return x + old; };
  const Map two = Strict::insertWith(plus, key(5, 2, "y"), 2, one);
  ASSERT_EQ(two.kind(), Kind::Collision);
  const Map three = Strict::insertWith(plus, key(5, 3, "z"), 3, two);
  EXPECT_EQ(entries(three), (Entries{{"x", 1}, {"y", 2}, {"z", 3}}));

  // Every branch on the path is new, even when the value stays equal; the
  // neighbouring subtree is shared.
  const Map m = sample();
  const Map same = Strict::insertWith([](int, int old) { return old; }, key(1, 1, "a"), 0, m);
  EXPECT_FALSE(ptrEq(same, m));
  EXPECT_TRUE(ptrEq(same.children()[1], m.children()[1]));
  EXPECT_EQ(entries(same), entries(m));
}

TEST(StrictKeyed, AdjustRebuildsTheSearchedPathAndNeverAdds) {
  const Map m = sample();
  struct Case {
    const char* name;
    fixture::Key k;
    Entries expected;
    bool sameRoot;  // the search stopped at the root
  };
  const Case cases[] = {
      {"hit in a Leaf", key(2, 2, "b2"), {{"a", 10}, {"b2", 41}, {"c", 70}, {"d", 80}}, false},
      {"hit in a bucket", key(7, 7, "c2"), {{"a", 10}, {"b", 20}, {"c2", 141}, {"d", 80}}, false},
      {"absent, same chunk as a Leaf", key(33, 33), entries(m), false},
      {"absent from a bucket of its hash", key(7, 9), entries(m), false},
      {"absent chunk at the root", key(4, 4), entries(m), true},
  };
  for (const auto& c : cases) {
    const Map r = Strict::adjust([](int v) { return v * 2 + 1; }, c.k, m);
    EXPECT_EQ(entries(r), c.expected) << c.name;
    EXPECT_EQ(ptrEq(r, m), c.sameRoot) << c.name;
    EXPECT_EQ(fixture::invariantViolation(r), "") << c.name;
  }
  // The new value is evaluated at once.
  EXPECT_THROW(
      (void)Strict::adjust([](int) -> int { throw std::runtime_error("f"); }, key(1, 1), m),
      std::runtime_error);
}

TEST(StrictKeyed, BucketUpdates) {
  using Bucket = Bucket<fixture::Key, int>;
  const Bucket bucket = sample().children()[2].entries();  // [c 70, d 80]
  std::vector<std::tuple<std::string, int, int>> calls;    // (key tag, new, old)
  auto f = [&calls](const fixture::Key& k, int x, int old) {
    calls.emplace_back(k.tag, x, old);
    return x + old;
  };
  auto tags = [](const Bucket& b) {
    Entries out;
    for (const auto& e : b) out.emplace_back(e.key.tag, *e.value);
    return out;
  };

  const Bucket hit = Strict::updateOrSnocWithKey(f, key(7, 8, "d2"), 1, bucket);
  EXPECT_EQ(tags(hit), (Entries{{"c", 70}, {"d2", 81}}));
  EXPECT_EQ(calls, (std::vector<std::tuple<std::string, int, int>>{{"d2", 1, 80}}));
  const Bucket miss = Strict::updateOrSnocWithKey(f, key(7, 9, "e"), fixture::cell(2), bucket);
  EXPECT_EQ(tags(miss), (Entries{{"c", 70}, {"d", 80}, {"e", 2}}));
  EXPECT_TRUE(miss[2].value.evaluated());
  const Bucket fromNothing = Strict::updateOrSnocWithKey(
      f, key(7, 9, "e"), 3, Array::fromList(0, std::vector<Leaf<fixture::Key, int>>{}));
  EXPECT_EQ(tags(fromNothing), (Entries{{"e", 3}}));
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(tags(bucket), (Entries{{"c", 70}, {"d", 80}}));  // the argument is never changed

  // Only the first equal entry changes, and the given key is on the left of ==.
  const Bucket twice =
      Array::fromList(2, std::vector{L(key(7, 1, "p"), Lazy(1)), L(key(7, 1, "q"), Lazy(2))});
  fixture::Key::log().clear();
  EXPECT_EQ(tags(Strict::updateWith([](int v) { return v + 10; }, key(7, 1, "k"), twice)),
            (Entries{{"k", 11}, {"q", 2}}));
  EXPECT_EQ(fixture::Key::log(), (std::vector<std::pair<std::string, std::string>>{{"k", "p"}}));
  EXPECT_TRUE(
      unsafeSameArray(Strict::updateWith([](int v) { return v; }, key(7, 5), bucket), bucket));
}

TEST(StrictKeyed, AlterationLooksUpOnlyWhenItMust) {
  const Map m = sample();
  std::optional<DeferredLookup<int>> seen;
  // alter with a function that ignores the current value: the lookup never runs.
  const Map set = Strict::alter(
      [&seen](const DeferredLookup<int>& old) -> std::optional<Lazy> {
        seen = old;
        return fixture::cell(5);
      },
      key(2, 2), m);
  EXPECT_FALSE(seen->evaluated());
  EXPECT_EQ(fixture::pendingValue(set), "");
  // Storing nothing for an absent key gives the map itself.
  EXPECT_TRUE(ptrEq(
      Strict::alter([](const DeferredLookup<int>&) -> std::optional<int> { return std::nullopt; },
                    key(4, 4), m),
      m));

  // alterF: the lookup runs when f stores nothing, and not when it stores a value.
  for (bool storesNothing : {false, true}) {
    auto r = Strict::alterF(
        [&](const DeferredLookup<int>& old) {
          seen = old;
          return support::Identity<std::optional<int>>{storesNothing ? std::nullopt
                                                                     : std::optional<int>(1)};
        },
        key(2, 2), m);
    EXPECT_EQ(seen->evaluated(), storesNothing);
    EXPECT_EQ(member(key(2, 2), r.value), !storesNothing);
  }

  // alterFEager searches before f runs, and giving back the object found returns m.
  const Map withCell = Strict::insert(key(2, 2), fixture::cell(20), m);
  fixture::Key::log().clear();
  std::size_t comparedBeforeF = 0;
  auto same = Strict::alterFEager(
      [&](const Stored<int>& old) {
        comparedBeforeF = fixture::Key::log().size();
        return support::Identity<Stored<int>>{old};
      },
      key(2, 2), withCell);
  EXPECT_EQ(comparedBeforeF, 1u);
  EXPECT_TRUE(ptrEq(same.value, withCell));
  auto weird = Strict::alterFWeird(
      0, 0,
      [](const Stored<int>&) { return support::Identity<std::optional<Lazy>>{fixture::cell(9)}; },
      key(7, 8, "d2"), m);
  EXPECT_EQ(fixture::pendingValue(weird.value), "");
  EXPECT_EQ(entries(weird.value), (Entries{{"a", 10}, {"b", 20}, {"c", 70}, {"d2", 9}}));

  // update: nothing deletes, a value is evaluated; an absent key leaves f uncalled.
  EXPECT_EQ(
      entries(Strict::update([](int) -> std::optional<int> { return std::nullopt; }, key(7, 7), m)),
      (Entries{{"a", 10}, {"b", 20}, {"d", 80}}));
  EXPECT_TRUE(
      ptrEq(Strict::update([](int) -> std::optional<int> { throw std::runtime_error("called"); },
                           key(4, 4), m),
            m));
}

TEST(StrictKeyed, DifferenceWithEvaluatesWhatItKeeps) {
  // Map 1 built by the lazy interface, its values pending.
  const Map lazyValues =
      fromList(std::vector<std::pair<fixture::Key, Lazy>>{{key(1, 1, "a"), fixture::cell(1)},
                                                          {key(7, 7, "c"), fixture::cell(7)},
                                                          {key(7, 8, "d"), fixture::cell(8)}});
  const Map alone =
      Strict::differenceWith([](int, int) -> std::optional<int> { return 0; }, lazyValues, Map());
  EXPECT_EQ(fixture::pendingValue(alone), "");
  EXPECT_EQ(entries(alone), (Entries{{"a", 1}, {"c", 7}, {"d", 8}}));

  std::vector<std::pair<int, int>> calls;
  const Map r = Strict::differenceWith(
      [&calls](int a, int b) -> std::optional<int> {
        calls.emplace_back(a, b);
        if (a == 7) return std::nullopt;
        return a * 10 + b;
      },
      lazyValues, mapOf({{key(7, 7), 70}, {key(7, 8), 80}}));
  EXPECT_EQ(entries(r), (Entries{{"a", 1}, {"d", 160}}));
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{7, 70}, {8, 80}}));
}

support::FatalError caught(const std::function<void()>& raise) {
  try {
    raise();
  } catch (const support::FatalError& e) {
    return e;
  }
  ADD_FAILURE() << "nothing was raised";
  return support::FatalError("");
}

TEST(StrictKeyed, SentinelsRaiseTheirMessagesFromTheStrictModule) {
  const std::pair<std::function<void()>, const char*> cases[] = {
      {Strict::test_bottom, "Data.HashMap.alterF internal error: hit test_bottom"},
      {Strict::bogusRaw, "Data.HashMap.alterF internal error: hit bogus#"},
      {Strict::impossibleAdjust, "Data.HashMap.alterF internal error: impossible adjust"},
  };
  for (const auto& [raise, message] : cases) {
    auto e = caught(raise);
    EXPECT_STREQ(e.what(), message);
    auto chain = e.callStack().entries();
    ASSERT_EQ(chain.size(), 1u) << message;
    EXPECT_EQ(chain[0].function, "error");
    EXPECT_EQ(chain[0].location.package, "trelmap");
    EXPECT_EQ(chain[0].location.module, "Data.HashMap.Internal.Strict");
    EXPECT_EQ(chain[0].location.file, "./Data/HashMap/Internal/Strict.cpp");
  }
}

}  // namespace
