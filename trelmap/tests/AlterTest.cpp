// Tests of alteration and adjustment: searches that run only when needed, the given
// map back when nothing changes, and deferred new values.
#include <gtest/gtest.h>

#include <optional>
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

using S = Stored<int>;

// Checks which of the altering functions hand back the map they were given, how many key
// comparisons they cost, and when the caller's function runs. The tests start from this map, where
// key 1 is a Leaf of its own and keys 2 and 3 share hash 2 and so a bucket. Keys compare equal by
// hash and id whatever their tag, so a tag in the result shows which of two equal keys was stored.
// Tests that count comparisons clear the shared key log after building the map.
Map sample() {
  Map m = insert(key(1, 1), cell(10), Map());
  m = insert(key(2, 2), 20, m);
  return insert(key(2, 3), cell(30), m);  // a bucket of 2 and 3
}

// Identity is tested with ptrEq, so a rebuilt map with equal entries would fail here.
TEST(Alter, SameMapWhenNothingChanges) {
  Map m = sample();
  auto keep = [](const Lazy& v) { return v; };
  auto justSame = [](const S& old) { return old; };
  struct Case {
    const char* name;
    std::function<Map()> op;
  };
  // The functions that throw 0 prove that update and adjust never call the function for an absent
  // key. Key (9, 9) has a hash the map lacks, while (2, 9) shares the bucket's hash and is ruled
  // out only by comparing keys.
  const Case cases[] = {
      {"alter to nothing, absent",
       [&] { return alter([](const DeferredLookup<int>&) -> S { return {}; }, key(9, 9), m); }},
      {"update, absent", [&] { return update([](const Lazy&) -> S { throw 0; }, key(9, 9), m); }},
      {"adjust, absent", [&] { return adjust([](int) -> int { throw 0; }, key(9, 9), m); }},
      {"adjustRaw, same value, Leaf", [&] { return adjustRaw(keep, key(1, 1), m); }},
      {"adjustRaw, same value, bucket", [&] { return adjustRaw(keep, key(2, 3), m); }},
      {"alterFEager, same value",
       [&] {
         return *alterFEager([&](const S& old) { return std::optional<S>(justSame(old)); },
                             key(2, 3), m);
       }},
      {"alterFEager, absent to nothing",
       [&] { return *alterFEager([](const S&) { return std::optional<S>(S()); }, key(9, 9), m); }},
      {"alterF, absent to nothing",
       [&] {
         return *alterF([](const DeferredLookup<int>&) { return std::optional<S>(S()); }, key(9, 9),
                        m);
       }},
      {"delete, absent", [&] { return delete_(key(2, 9), m); }},
      {"insert, same value object",
       [&] { return insert(key(1, 1, "x"), *lookup(key(1, 1), m), m); }},
  };
  // The insert case gives a key tagged "x"; getting the same map back means the stored key stays
  // in place too.
  for (const auto& c : cases) EXPECT_TRUE(ptrEq(c.op(), m)) << c.name;
}

TEST(Alter, AlterSearchesOnlyWhenTheFunctionLooks) {
  Map m = sample();
  fixture::Key::log().clear();
  // The function ignores its lookup, so no search runs; a search for key 1 would log a second
  // comparison.
  Map set = alter([](const DeferredLookup<int>&) -> S { return Lazy(5); }, key(1, 1, "new"), m);
  // Only the insertion compares keys: one call, from the walk of insert.
  EXPECT_EQ(fixture::Key::log().size(), 1u);
  EXPECT_EQ(entries(set), (Entries{{"new", 5}, {"2", 20}, {"3", 30}}));

  // Here force() runs the search. It finds 20, the empty result deletes key 2, and key 3 is left
  // alone under its hash.
  Map removed =
      alter([](const DeferredLookup<int>& old) -> S { return old.force() ? S() : S(Lazy(1)); },
            key(2, 2), m);
  EXPECT_EQ(entries(removed), (Entries{{"1", 10}, {"3", 30}}));
}

TEST(Alter, AdjustDefersAndAlwaysRebuildsAPresentKey) {
  Map m = sample();
  int calls = 0;
  Map same = adjust(
      [&](int v) {
        ++calls;
        return v;
      },
      key(2, 3, "given"), m);
  // The new value is still an unevaluated call, so adjust cannot know that it will equal the old
  // one and has to rebuild.
  EXPECT_FALSE(ptrEq(same, m));
  EXPECT_EQ(calls, 0);
  // Reading the entries forces the deferred value, which is the first and only call of the
  // function.
  EXPECT_EQ(entries(same), (Entries{{"1", 10}, {"2", 20}, {"given", 30}}));
  EXPECT_EQ(calls, 1);

  Map raw = adjustRaw([](const Lazy& v) { return Lazy(v.force() + 1); }, key(1, 1, "given"), m);
  EXPECT_EQ(raw.children()[0].leaf().key.tag, "given") << "the new Leaf holds the key given";
}

TEST(Alter, UpdateCanDelete) {
  Map m = sample();
  Map gone = update([](const Lazy& v) -> S { return v.force() == 20 ? S() : S(v); }, key(2, 2), m);
  EXPECT_EQ(entries(gone), (Entries{{"1", 10}, {"3", 30}}));
}

TEST(Alter, AlterFEagerSearchesFirstAndStoresByPosition) {
  Map m = sample();
  std::vector<std::string> order;
  fixture::Key::log().clear();
  auto result = alterFEager(
      [&](const S& old) {
        order.push_back("f after " + std::to_string(fixture::Key::log().size()) + " comparisons");
        // The vector carries two outcomes, a deletion and the value 30 + 1, and the result holds
        // one map for each in the same order.
        return std::vector<S>{S(), S(Lazy(old->force() + 1))};
      },
      key(2, 3, "k"), m);
  EXPECT_EQ(order, (std::vector<std::string>{"f after 2 comparisons"}));
  // The search passes key 2 and stops at key 3, two comparisons; the position found then serves
  // both outcomes.
  EXPECT_EQ(fixture::Key::log().size(), 2u) << "storing compares no more keys";
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(entries(result[0]), (Entries{{"1", 10}, {"2", 20}}));
  EXPECT_EQ(entries(result[1]), (Entries{{"1", 10}, {"2", 20}, {"k", 31}}));

  // Both deferred arguments throw when forced, so the test also shows that neither is needed to
  // add the absent key 7 to the three entries.
  auto weird = alterFWeird(
      Lazy::defer([]() -> int { throw std::runtime_error("x"); }),
      Lazy::defer([]() -> int { throw std::runtime_error("y"); }),
      [](const S&) { return std::optional<S>(S(Lazy(1))); }, key(7, 7), m);
  EXPECT_EQ(size(*weird), 4);
}

TEST(Alter, AlterFAndAlterFEagerAgree) {
  Map m = sample();
  // Id 1 is the Leaf, 2 and 3 are in the bucket, and 4 is absent but has the bucket's hash. Choice
  // 0 deletes and choice 1 stores id * 100, so presence and absence meet both outcomes.
  for (int id : {1, 2, 3, 4}) {
    for (int choice = 0; choice < 2; ++choice) {
      auto viaF = alterF(
          [&](const DeferredLookup<int>&) {
            return std::optional<S>(choice ? S(Lazy(id * 100)) : S());
          },
          key(id < 2 ? 1 : 2, id), m);
      auto viaEager =
          alterFEager([&](const S&) { return std::optional<S>(choice ? S(Lazy(id * 100)) : S()); },
                      key(id < 2 ? 1 : 2, id), m);
      EXPECT_EQ(entries(*viaF), entries(*viaEager)) << id << " " << choice;
    }
  }
}

TEST(Alter, AlterFHandsTheFunctionALookupThatHasNotRunYet) {
  Map m = sample();
  fixture::Key::log().clear();
  auto r = alterF(
      [](const DeferredLookup<int>& old) {
        EXPECT_FALSE(old.evaluated());
        return std::optional<S>(S(Lazy(1)));
      },
      key(1, 1), m);
  EXPECT_EQ(fixture::Key::log().size(), 1u) << "only the insertion compared a key";
  // Key 1 was replaced, not added, so the size stays 3.
  EXPECT_EQ(size(*r), 3);
}

}  // namespace
