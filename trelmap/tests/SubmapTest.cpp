// Tests of the submap test: the cases decided by shape alone, entries followed down
// the second map, and the early stop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Fixture.hpp"

using namespace Data::HashMap::Internal;
using fixture::key;
using fixture::Map;
using fixture::mapOf;

namespace {

// Insert returns a new map, so each step reassigns m. Hashes 0 to 31 differ in their lowest five
// bits, giving a Full root with 32 Leaf children.
Map fullOfLeaves() {
  Map m;
  for (int c = 0; c < 32; ++c) m = insert(key(static_cast<Hash>(c), c), c, m);
  return m;
}

TEST(Submap, CasesAndPredicateCalls) {
  // Keys 7 and 8 share hash 7 and form a bucket. Hash 0x25 is 5 + 32, so key 9 sits alone under
  // root chunk 5, and the root has chunks 1, 2, 5 and 7.
  const Map big =
      mapOf({{key(1, 1), 1}, {key(2, 2), 2}, {key(7, 7), 7}, {key(7, 8), 8}, {key(0x25, 9), 9}});
  struct Case {
    const char* name;
    Map m1, m2;
    bool isSubmap;
    int predicateCalls;
  };
  // The call counts pin the order of the checks. Comparing big with itself costs five calls, so
  // identical nodes are not skipped. Chunk 3 is absent from big, so that row fails before key 1 is
  // compared.
  const Case cases[] = {
      {"empty in empty", Map(), Map(), true, 0},
      {"empty in a map", Map(), big, true, 0},
      {"a map in empty", big, Map(), false, 0},
      {"a map in itself", big, big, true, 5},
      {"same key, values pass", mapOf({{key(1, 1), 1}}), mapOf({{key(1, 1), 1}}), true, 1},
      {"same key, values fail", mapOf({{key(1, 1), 1}}), mapOf({{key(1, 1), 2}}), false, 1},
      {"different keys", mapOf({{key(1, 1), 1}}), mapOf({{key(1, 2), 1}}), false, 0},
      {"a Leaf found in a bucket", mapOf({{key(7, 8), 8}}), big, true, 1},
      {"a bucket found under branches", mapOf({{key(7, 7), 7}, {key(7, 8), 8}}),
       mapOf({{key(7, 7), 7}, {key(7, 8), 8}, {key(7 + 32, 3), 3}, {key(4, 4), 4}}), true, 2},
      {"a chunk the second lacks: no predicate call", mapOf({{key(1, 1), 1}, {key(3, 3), 3}}), big,
       false, 0},
      {"a Full node in a BitmapIndexed one", fullOfLeaves(), big, false, 0},
      {"an early failure ends the test", mapOf({{key(1, 1), 0}, {key(2, 2), 2}, {key(7, 7), 7}}),
       big, false, 1},
  };
  for (const auto& c : cases) {
    int calls = 0;
    auto equal = [&calls](int x, int y) {
      ++calls;
      return x == y;
    };
    EXPECT_EQ(isSubmapOfBy(equal, c.m1, c.m2), c.isSubmap) << c.name;
    // Checked before isSubmapOf runs, though that call uses its own equality and cannot change the
    // count.
    EXPECT_EQ(calls, c.predicateCalls) << c.name;
    EXPECT_EQ(isSubmapOf(c.m1, c.m2), c.isSubmap) << c.name;
  }
  // With a predicate that always holds, only keys count.
  auto any = [](int, const std::string&) { return true; };
  // The values of the two maps have different types here, int against string, so the predicate
  // must take its arguments in map order.
  HashMap<fixture::Key, std::string> named;
  for (const auto& k : keys(big)) named = insert(k, std::string("v"), named);
  EXPECT_TRUE(isSubmapOfBy(any, mapOf({{key(7, 8), 0}, {key(0x25, 9), 0}}), named));
  // Key 6 has the hash of the bucket but is not stored in it, so a matching hash alone is not
  // enough.
  EXPECT_FALSE(isSubmapOfBy(any, mapOf({{key(7, 6), 0}}), named));
}

TEST(Submap, BranchPairTestChecksBitmapsBeforeChildren) {
  using A = Array::Array<int>;
  std::vector<std::pair<int, int>> calls;
  auto child = [&](int x, int y) {
    calls.emplace_back(x, y);
    return x <= y;
  };
  const A a1 = Array::fromList(2, std::vector{1, 3}), a2 = Array::fromList(3, std::vector{1, 2, 3});
  // Bits 0 and 2 of the first map to elements 0 and 2 of a2. The 2 under bit 1 is passed over.
  EXPECT_TRUE(submapBitmapIndexed(child, 0b101, a1, 0b111, a2));
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 1}, {3, 3}}));
  calls.clear();
  // Bit 3 is missing from 0b111, so the answer is false before the common bit 0 is tried.
  EXPECT_FALSE(submapBitmapIndexed(child, 0b1001, a1, 0b111, a2));
  EXPECT_TRUE(calls.empty());
}

}  // namespace
