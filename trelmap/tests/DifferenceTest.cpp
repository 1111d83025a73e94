// Tests of difference, key mapping and composition: which objects are kept, when the
// caller's function runs, and which entry survives a key collision.
#include <gtest/gtest.h>

#include <optional>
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
using fixture::mapOf;

namespace {

// Tags show which map a key object came from. Ids 3 and 4 share hash 3, so removing id 4 also
// takes an entry out of a bucket.
TEST(Difference, KeepsTheFirstMapsObjectsInNewNodes) {
  const Lazy v2 = cell(2);
  Map a = mapOf({{key(1, 1, "a1"), 1}, {key(3, 3, "a3"), 3}, {key(3, 4, "a4"), 4}});
  a = insert(key(2, 2, "a2"), v2, a);
  const Map b = mapOf({{key(1, 1, "b1"), 0}, {key(3, 4, "b4"), 0}, {key(9, 9), 0}});
  const Map d = difference(a, b);
  EXPECT_EQ(entries(d), (Entries{{"a2", 2}, {"a3", 3}}));
  // The value must be the same deferred object that was inserted, not an equal copy.
  EXPECT_TRUE(ptrEq(*lookup(key(2, 2), d), v2));
  EXPECT_EQ(fixture::invariantViolation(d), "");

  const Map whole = difference(a, Map());
  EXPECT_EQ(entries(whole), entries(a));
  // Even with nothing to remove, the result is a new map rather than the one passed in.
  EXPECT_FALSE(ptrEq(whole, a));
  EXPECT_TRUE(null(difference(Map(), b)));

  // differenceWith: f(value in a, value in b) once per common key, in a's trie order.
  std::vector<std::pair<int, int>> calls;
  const Map b2 = mapOf({{key(1, 1), 10}, {key(3, 3), 30}, {key(3, 4), 40}});
  // Returning nullopt drops the entry, as for a3, whose partner is 30. The other common keys get
  // sums, 1 + 10 = 11 and 4 + 40 = 44, while a2 has no partner and stays without a call.
  const Map dw = differenceWith(
      [&](const Lazy& x, const Lazy& y) -> std::optional<int> {
        calls.emplace_back(*x, *y);
        if (*y == 30) return std::nullopt;
        return *x + *y;
      },
      a, b2);
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 10}, {3, 30}, {4, 40}}));
  EXPECT_EQ(entries(dw), (Entries{{"a1", 11}, {"a2", 2}, {"a4", 44}}));
}

TEST(Difference, MapKeysKeepsTheLaterEntryOfEqualNewKeys) {
  const Map m = mapOf({{key(1, 1), 1}, {key(2, 2), 2}, {key(3, 3), 3}});
  // All three keys become one, so the entries collide and only value 3 is left.
  const Map one = mapKeys([](const fixture::Key&) { return key(7, 7, "new"); }, m);
  EXPECT_EQ(entries(one), (Entries{{"new", 3}})) << "the last entry in trie order";
  const Map same = mapKeys([](const fixture::Key& k) { return k; }, m);
  EXPECT_EQ(entries(same), entries(m));
  EXPECT_FALSE(ptrEq(same, m));
  // The new keys are plain ints: ids 1, 2 and 3 give 1, 0 and 1, so two entries remain and the
  // value 3 of id 3 replaces the value 1 of id 1.
  const auto byId = mapKeys([](const fixture::Key& k) { return k.id % 2; }, m);
  EXPECT_EQ(size(byId), 2);
  EXPECT_EQ(lookup(1, byId)->force(), 3);
}

TEST(Difference, ComposeSendsKeysThroughTheirValues) {
  using BC = HashMap<int, std::string>;
  const BC bc = fromList(std::vector<std::pair<int, std::string>>{{10, "ten"}, {20, "twenty"}});
  // x goes through 10 to "ten" and z through 20 to "twenty"; y is dropped because 99 is not a key
  // of bc.
  const Map ab = mapOf({{key(1, 1, "x"), 10}, {key(2, 2, "y"), 99}, {key(3, 3, "z"), 20}});
  const auto ac = compose(bc, ab);
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& [k, v] : ac) got.emplace_back(k.tag, *v);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"x", "ten"}, {"z", "twenty"}}));
  EXPECT_TRUE(null(compose(BC(), ab)));
  EXPECT_TRUE(null(compose(bc, Map())));
  // The resulting Leaf carries the key object and hash of the second map's entry, here 5, and
  // takes only its value from bc.
  const auto single = compose(bc, mapOf({{key(5, 5, "s"), 20}}));
  ASSERT_EQ(single.kind(), Kind::Leaf);
  EXPECT_EQ(single.hash(), 5u);
  EXPECT_EQ(single.leaf().key.tag, "s");
}

}  // namespace
