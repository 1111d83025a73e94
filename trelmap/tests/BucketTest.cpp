// Tests of the collision-bucket operations and the order-free list comparisons.
#include <gtest/gtest.h>

#include <compare>
#include <functional>
#include <string>
#include <vector>

#include "Fixture.hpp"

using namespace Data::HashMap::Internal;
using fixture::key;
using fixture::Lazy;

namespace {

using B = Bucket<fixture::Key, int>;

// Tests collision buckets, the arrays of entries whose keys share one hash, and the list
// comparisons that disregard order. bucket gives each key hash 7 and a tag made of its id and a
// suffix, and tags turns a bucket back into "tag=value" strings. Because equality ignores the tag,
// these strings show which of two equal keys an operation kept, as well as the order of entries.
// The list tests need no keys and work on plain vectors of int.
B bucket(std::vector<std::pair<int, int>> idsAndValues, std::string tagSuffix = "") {
  std::vector<Leaf<fixture::Key, int>> xs;
  for (auto [id, v] : idsAndValues)
    xs.push_back(L(key(7, id, std::to_string(id) + tagSuffix), fixture::cell(v)));
  return Array::fromList(static_cast<std::int64_t>(xs.size()), xs);
}
// Forces each value, so deferred results are worked out here.
std::vector<std::string> tags(const B& b) {
  std::vector<std::string> out;
  for (const auto& e : b) out.push_back(e.key.tag + "=" + std::to_string(e.value.force()));
  return out;
}

TEST(Bucket, IndexOfComparesTheSearchedKeyOnTheLeft) {
  fixture::Key::log().clear();
  EXPECT_EQ(indexOf(key(7, 2, "probe"), bucket({{1, 0}, {2, 0}, {3, 0}})), 1);
  // Each pair in the log is the left and then the right operand. The search stops at the match, so
  // key 3 does not appear.
  EXPECT_EQ(fixture::Key::log(),
            (std::vector<std::pair<std::string, std::string>>{{"probe", "1"}, {"probe", "2"}}));
  EXPECT_EQ(indexOf(key(7, 9), bucket({{1, 0}})), std::nullopt);
}

TEST(Bucket, UpdateOrSnocReplacesInPlaceOrAppends) {
  std::vector<std::string> calls;
  auto f = [&](const fixture::Key& k, const Lazy& v, const Lazy& old) {
    calls.push_back(k.tag + ":" + std::to_string(v.force()) + ":" + std::to_string(old.force()));
    return Lazy(v.force() + old.force());
  };
  B two = bucket({{1, 10}, {2, 20}});
  // Key 1 is present, so f gives 5 + 10 = 15, and the given key tagged "new" takes the stored
  // key's place in slot 0.
  EXPECT_EQ(tags(updateOrSnocWithKey(f, key(7, 1, "new"), Lazy(5), two)),
            (std::vector<std::string>{"new=15", "2=20"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"new:5:10"}))
      << "f gets the given key, the new value, the stored value";
  // Key 3 is absent, so its value 30 is appended as given, with no old value to combine.
  EXPECT_EQ(tags(updateOrSnocWithKey(f, key(7, 3), Lazy(30), two)),
            (std::vector<std::string>{"1=10", "2=20", "3=30"}));
  EXPECT_EQ(tags(two), (std::vector<std::string>{"1=10", "2=20"}));
}

TEST(Bucket, UpdateWithReturnsTheBucketItselfWhenNothingChanges) {
  B b = bucket({{1, 10}, {2, 20}});
  auto same = [](const Lazy& v) { return v; };
  EXPECT_TRUE(unsafeSameArray(updateWithRaw(same, key(7, 2), b), b));
  // The function would store 0, but key 9 is not in the bucket, so the same array comes back.
  EXPECT_TRUE(unsafeSameArray(updateWithRaw([](const Lazy&) { return Lazy(0); }, key(7, 9), b), b));
  // A changed value gives a new bucket, 20 + 1 = 21, which also takes over the key given.
  B changed =
      updateWithRaw([](const Lazy& v) { return Lazy(v.force() + 1); }, key(7, 2, "given"), b);
  EXPECT_EQ(tags(changed), (std::vector<std::string>{"1=10", "given=21"}));
}

TEST(Bucket, UpdateOrConcatKeepsBucketOnesKeysAndOrder) {
  std::vector<std::string> calls;
  auto f = [&](const fixture::Key& k, const Lazy& v1, const Lazy& v2) {
    calls.push_back(k.tag);
    return Lazy(v1.force() * 100 + v2.force());
  };
  struct Case {
    std::vector<std::pair<int, int>> b1, b2;
    std::vector<std::string> expected;
  };
  // Where a key is in both buckets, the value is v1 * 100 + v2: key 1 with 1 and 6 gives 106, key
  // 2 with 2 and 5 gives 205. The prime marks keys of bucket 2, so only entries missing from
  // bucket 1 carry it, appended in bucket 2's order.
  const Case cases[] = {
      {{{1, 1}, {2, 2}}, {{3, 3}, {4, 4}}, {"1=1", "2=2", "3'=3", "4'=4"}},
      {{{1, 1}, {2, 2}}, {{2, 5}, {1, 6}}, {"1=106", "2=205"}},
      {{{1, 1}, {2, 2}}, {{3, 3}, {2, 7}, {4, 4}}, {"1=1", "2=207", "3'=3", "4'=4"}},
      {{}, {{3, 3}}, {"3'=3"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tags(updateOrConcatWithKey(f, bucket(c.b1), bucket(c.b2, "'"))), c.expected);
  // calls gathers over all the cases: the second adds 2 and 1, the third adds 2, and the first and
  // last share no key.
  EXPECT_EQ(calls, (std::vector<std::string>{"2", "1", "2"}))
      << "bucket 1's key, in bucket 2's order";
}

TEST(Bucket, SubsetArray) {
  int calls = 0;
  auto le = [&](int a, int b) {
    ++calls;
    return a <= b;
  };
  EXPECT_TRUE(subsetArray(le, bucket({}), bucket({{1, 1}})));
  EXPECT_FALSE(subsetArray(le, bucket({{1, 1}, {2, 2}}), bucket({{1, 1}})));
  EXPECT_EQ(calls, 0) << "a longer first bucket is refused without looking at values";
  // le takes the first bucket's value on the left: 1 <= 5 holds for key 2, while the reverse would
  // not.
  EXPECT_TRUE(subsetArray(le, bucket({{2, 1}}), bucket({{1, 0}, {2, 5}})));
  EXPECT_FALSE(subsetArray(le, bucket({{3, 1}}), bucket({{1, 0}, {2, 5}})));
  // The key is present but 9 <= 5 is false, so a matching key alone is not enough.
  EXPECT_FALSE(subsetArray(le, bucket({{2, 9}}), bucket({{1, 0}, {2, 5}})));
}

TEST(List, DeleteByRemovesOnlyTheFirstMatch) {
  auto eq = std::equal_to<>{};
  EXPECT_EQ(List::deleteBy(eq, 2, std::vector{1, 2, 3, 2}), (std::vector{1, 3, 2}));
  // No match gives nullopt, not an unchanged copy, so a caller can tell the two outcomes apart.
  EXPECT_EQ(List::deleteBy(eq, 9, std::vector{1, 2}), std::nullopt);
}

TEST(List, IsPermutationBy) {
  auto eq = std::equal_to<>{};
  EXPECT_TRUE(List::isPermutationBy(eq, std::vector{1, 2, 3}, std::vector{3, 1, 2}));
  EXPECT_TRUE(List::isPermutationBy(eq, std::vector<int>{}, std::vector<int>{}));
  EXPECT_FALSE(List::isPermutationBy(eq, std::vector{1, 2}, std::vector{1, 2, 2}));
  // Equal lengths and the same distinct values are not enough: 1 occurs twice on one side and once
  // on the other.
  EXPECT_FALSE(List::isPermutationBy(eq, std::vector{1, 1, 2}, std::vector{1, 2, 2}));
  EXPECT_TRUE(List::isPermutationBy(eq, std::vector{1, 1, 2}, std::vector{2, 1, 1}));
}

TEST(List, UnorderedCompareIgnoresOrderWithinEachList) {
  auto cmp = std::compare_three_way{};
  using O = std::strong_ordering;
  struct Case {
    std::vector<int> a, b;
    O expected;
  };
  // {5} is greater than {1, 2} although it is shorter, so values can decide before length does.
  // Length matters when one list is empty, and repeated elements count, as in {1, 1, 2} against
  // {2, 1, 1}.
  const Case cases[] = {
      {{}, {}, O::equal},
      {{}, {1}, O::less},
      {{1}, {}, O::greater},
      {{3, 1, 2}, {2, 3, 1}, O::equal},
      {{1, 2}, {1, 3}, O::less},
      {{5}, {1, 2}, O::greater},
      {{1, 1, 2}, {2, 1, 1}, O::equal},
  };
  for (const auto& c : cases) EXPECT_EQ(List::unorderedCompare(cmp, c.a, c.b), c.expected);
}

}  // namespace
