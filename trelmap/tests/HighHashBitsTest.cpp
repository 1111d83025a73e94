// Tests of keys whose hashes differ only in their top bits, where the trie's deepest
// branch level (shift 60) tells them apart, and of equal full hashes (buckets) below
// such a branch: every keyed operation, the builders, the combining walks, the
// iterator and the folds, for maps and sets, against std::map models. The walks must
// never take a chunk past that level (the sanitized build fails on such a shift).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Strict.hpp"
#include "Data/HashSet/Internal.hpp"
#include "Fixture.hpp"
#include "SetFixture.hpp"
#include "support/FatalError.hpp"

using namespace Data::HashMap::Internal;
namespace Strict = Data::HashMap::Internal::Strict;
namespace Set = Data::HashSet::Internal;

namespace {

constexpr Hash bit(int b) { return Hash{1} << b; }

// The hashes of one case's keys; a hash listed twice is two colliding keys.
struct Row {
  std::string name;
  std::vector<Hash> hashes;
};

// Pairs that differ in one bit from 55 to 63 (the last two branch levels), beside
// hashes of all low or all high bits; the sixteen chunks of the deepest level; the
// issue's keys; buckets below a branch at shift 60 and at shift 55.
std::vector<Row> rows() {
  std::vector<Row> out;
  for (int b = 55; b <= 63; ++b)
    out.push_back({"bit " + std::to_string(b),
                   {0, bit(b), 0x1f, 0x1f | bit(b), ~Hash{0}, ~Hash{0} ^ bit(b)}});
  std::vector<Hash> top;
  for (Hash j = 0; j < 16; ++j) top.push_back(j << 60 | 0x2a);
  out.push_back({"sixteen top chunks", top});
  out.push_back({"0 and 2^60", {0, bit(60)}});
  out.push_back({"bucket beside 2^60", {0, 0, bit(60)}});
  out.push_back({"buckets on both sides of shift 60",
                 {bit(60) | 5, bit(60) | 5, 5, 5, 5, (Hash{15} << 60) | 5}});
  out.push_back({"bucket beside bit 59 and bit 60", {bit(59), bit(59), bit(59) | bit(60), 0}});
  return out;
}

bool distinct(const Row& row) {
  return std::set<Hash>(row.hashes.begin(), row.hashes.end()).size() == row.hashes.size();
}

// Hashes near the row's own that none of its keys has.
std::vector<Hash> absentHashes(const Row& row) {
  const std::set<Hash> present(row.hashes.begin(), row.hashes.end());
  std::set<Hash> out;
  for (Hash h : row.hashes)
    for (int b = 55; b <= 63; ++b)
      if (!present.count(h ^ bit(b))) out.insert(h ^ bit(b));
  return {out.begin(), out.end()};
}

// The keys of a row for a key type: the i-th key is the i-th hash; the model names it i.
template <class K>
struct Keys;

template <>
struct Keys<fixture::Key> {
  static bool fits(const Row&) { return true; }
  static fixture::Key at(const Row& row, int i) { return fixture::key(row.hashes[i], i); }
  // Keys of a hash in the row under another id, and of the hashes around the row's.
  static std::vector<fixture::Key> absent(const Row& row) {
    std::vector<fixture::Key> out;
    for (std::size_t i = 0; i < row.hashes.size(); ++i)
      out.push_back(fixture::key(row.hashes[i], 100 + static_cast<int>(i)));
    int id = 200;
    for (Hash h : absentHashes(row)) out.push_back(fixture::key(h, id++));
    return out;
  }
};

// Integers are their own hashes.
template <>
struct Keys<std::int64_t> {
  static bool fits(const Row& row) { return distinct(row); }
  static std::int64_t at(const Row& row, int i) { return static_cast<std::int64_t>(row.hashes[i]); }
  static std::vector<std::int64_t> absent(const Row& row) {
    std::vector<std::int64_t> out;
    for (Hash h : absentHashes(row)) out.push_back(static_cast<std::int64_t>(h));
    return out;
  }
};

using Model = std::map<int, int>;

// Every key of the row is found with exactly the model's value, every absent key
// is not, through each keyed read; the iterator and the folds see the model's entries.
template <class K>
void expectHolds(const Row& row, const HashMap<K, int>& m, const Model& model,
                 const std::string& step) {
  SCOPED_TRACE(row.name + ": " + step);
  ASSERT_EQ(size(m), static_cast<std::int64_t>(model.size()));
  for (int i = 0; i < static_cast<int>(row.hashes.size()); ++i) {
    const K k = Keys<K>::at(row, i);
    const auto it = model.find(i);
    const auto v = lookup(k, m);
    ASSERT_EQ(v.has_value(), it != model.end()) << i;
    EXPECT_EQ(member(k, m), it != model.end()) << i;
    EXPECT_EQ(lookupRecordCollision(hash(k), k, m).present(), it != model.end()) << i;
    if (it == model.end()) continue;
    EXPECT_EQ(v->force(), it->second) << i;
    EXPECT_EQ(at(m, k), it->second) << i;
    EXPECT_EQ(findWithDefault(-1, k, m), it->second) << i;
  }
  for (const K& k : Keys<K>::absent(row)) {
    EXPECT_FALSE(lookup(k, m).has_value());
    EXPECT_FALSE(member(k, m));
    EXPECT_EQ(findWithDefault(-1, k, m), -1);
    EXPECT_THROW((void)at(m, k), support::FatalError);
  }
  // The iterator, the lazy and strict folds and the list views: the same entries.
  std::map<Hash, std::multiset<int>> seen, expected;
  for (auto [i, v] : model) expected[row.hashes[i]].insert(v);
  for (auto it = begin(m); it != end(m); ++it) seen[it.hash()].insert(it->value.force());
  EXPECT_EQ(seen, expected);
  std::int64_t listed = 0;
  for (const auto& k : keys(m)) listed += member(k, m) ? 1 : 0;
  EXPECT_EQ(listed, static_cast<std::int64_t>(model.size()));
  std::int64_t modelSum = 0;
  for (auto [i, v] : model) modelSum += v;
  auto plus = [](const K&, const support::Lazy<int>& v, const support::Lazy<std::int64_t>& rest) {
    return v.force() + rest.force();
  };
  EXPECT_EQ(foldrWithKey(plus, std::int64_t{0}, m), modelSum);
  EXPECT_EQ(foldlWithKeyStrict(
                [](std::int64_t acc, const K&, const support::Lazy<int>& v) { return acc + *v; },
                std::int64_t{0}, m),
            modelSum);
  if constexpr (std::is_same_v<K, fixture::Key>) {
    EXPECT_EQ(fixture::invariantViolation(m), "");
  }
}

template <class K>
HashMap<K, int> built(const Row& row, const Model& model) {
  std::vector<std::pair<K, int>> pairs;
  for (auto [i, v] : model) pairs.emplace_back(Keys<K>::at(row, i), v);
  return fromList(pairs);
}

// insert (kept and given up), insertWith, adjust, update, alter and delete_, one key
// at a time in both orders, against the model after every step; the maps kept on
// the way must not change.
template <class K>
void keyedUpdates(const Row& row) {
  const int n = static_cast<int>(row.hashes.size());
  for (bool reversed : {false, true}) {
    HashMap<K, int> m;
    Model model;
    std::vector<std::pair<HashMap<K, int>, Model>> kept;
    for (int j = 0; j < n; ++j) {
      const int i = reversed ? n - 1 - j : j;
      m = j % 2 ? insert(Keys<K>::at(row, i), 10 * i, std::move(m))
                : insert(Keys<K>::at(row, i), 10 * i, m);
      model[i] = 10 * i;
      kept.emplace_back(m, model);
      expectHolds(row, m, model, "insert " + std::to_string(i));
    }
    for (int i = 0; i < n; ++i) {
      const K k = Keys<K>::at(row, i);
      m = insertWith([](int x, int old) { return x - old; }, k, 1, m);
      model[i] = 1 - model[i];
      m = adjust([](int v) { return v * 3; }, k, m);
      model[i] *= 3;
      m = update(
          [](const support::Lazy<int>& v) -> Stored<int> { return support::Lazy<int>(*v + 1); }, k,
          m);
      model[i] += 1;
      m = insertModifying(
          7, [](const support::Lazy<int>& v) { return support::Lazy<int>(*v * 2); }, k, m);
      model[i] *= 2;
      using S = Stored<int>;
      m = *alterFEager(
          [](const S& old) { return std::optional<S>(S(support::Lazy<int>(**old + 5))); }, k, m);
      model[i] += 5;
      m = *alterF(
          [](const DeferredLookup<int>& old) {
            return std::optional<S>(S(support::Lazy<int>(**old.force() - 7)));
          },
          k, m);
      model[i] -= 7;
    }
    expectHolds(row, m, model, "insertWith, adjust, update, insertModifying, alterF");
    for (const K& k : Keys<K>::absent(row)) {
      EXPECT_TRUE(ptrEq(delete_(k, m), m));
      EXPECT_TRUE(ptrEq(
          *alterFEager([](const Stored<int>&) { return std::optional<Stored<int>>(Stored<int>()); },
                       k, m),
          m));
      EXPECT_TRUE(ptrEq(adjust([](int v) { return v + 1; }, k, m), m));
    }
    for (int j = 0; j < n; ++j) {
      const int i = reversed ? j : n - 1 - j;
      const K k = Keys<K>::at(row, i);
      if (j % 3 == 0) {
        m = alter(
            [](const DeferredLookup<int>& old) -> Stored<int> {
              return old.force() ? std::nullopt : Stored<int>(0);
            },
            k, m);
      } else if (j % 3 == 1) {
        m = *alterFEager(
            [](const Stored<int>&) { return std::optional<Stored<int>>(Stored<int>()); }, k, m);
      } else {
        m = j % 2 ? delete_(k, std::move(m)) : delete_(k, m);
      }
      model.erase(i);
      expectHolds(row, m, model, "delete " + std::to_string(i));
    }
    EXPECT_TRUE(null(m));
    for (const auto& [map, expected] : kept) expectHolds(row, map, expected, "kept");
  }
}

TEST(HighHashBits, KeyedUpdatesAgreeWithTheModel) {
  for (const Row& row : rows()) {
    keyedUpdates<fixture::Key>(row);
    if (Keys<std::int64_t>::fits(row)) keyedUpdates<std::int64_t>(row);
  }
}

// The reproducers: a lookup under a branch at shift 60, and a repeated key
// under one, as the builders meet it.
TEST(HighHashBits, IntegerKeysTwoToTheSixtyApart) {
  using M = HashMap<std::int64_t, std::int64_t>;
  const std::int64_t top = std::int64_t{1} << 60;
  const M m = fromList(std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 10}, {top, 20}});
  EXPECT_EQ(lookup(std::int64_t{0}, m)->force(), 10);
  EXPECT_EQ(lookup(top, m)->force(), 20);
  EXPECT_FALSE(lookup(top * 2, m).has_value());
  const std::vector<std::pair<std::int64_t, std::int64_t>> repeated{{0, 1}, {0, 2}, {top, 3}};
  for (const M& r : {fromList(repeated), Strict::fromList(repeated)}) {
    EXPECT_EQ(size(r), 2);
    EXPECT_EQ(lookup(std::int64_t{0}, r)->force(), 2);
    EXPECT_EQ(lookup(top, r)->force(), 3);
  }
  const auto s = Set::fromList({std::int64_t{0}, std::int64_t{0}, top});
  EXPECT_EQ(Set::size(s), 2);
  EXPECT_TRUE(Set::member(top, s));
}

// fromList, fromListWith and fromListWithKey, lazy and value-strict, of every key
// listed twice (so buckets of repeats form below the deepest branches): what the model
// of "the later pair wins" (or the combination) gives, and what insertion gives.
template <class K>
void builders(const Row& row) {
  const int n = static_cast<int>(row.hashes.size());
  std::vector<std::pair<K, int>> pairs;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < n; ++i) pairs.emplace_back(Keys<K>::at(row, i), round * 100 + i);
  Model last, combined;
  for (int i = 0; i < n; ++i) {
    last[i] = 100 + i;
    combined[i] = (100 + i) * 1000 + i;
  }
  auto later = [](int x, int old) { return x * 1000 + old; };
  auto laterWithKey = [](const K&, int x, int old) { return x * 1000 + old; };
  HashMap<K, int> inserted;
  for (const auto& [k, v] : pairs) inserted = insert(k, v, std::move(inserted));
  for (const auto& m : {fromList(pairs), Strict::fromList(pairs), inserted}) {
    expectHolds(row, m, last, "fromList");
    EXPECT_TRUE(m == inserted);
  }
  for (const auto& m :
       {fromListWith(later, pairs), fromListWithKey(laterWithKey, pairs),
        Strict::fromListWith(later, pairs), Strict::fromListWithKey(laterWithKey, pairs)})
    expectHolds(row, m, combined, "fromListWith");
  std::vector<K> elements;
  for (const auto& [k, v] : pairs) elements.push_back(k);
  const auto s = Set::fromList(elements);
  EXPECT_EQ(Set::size(s), n);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(Set::member(Keys<K>::at(row, i), s)) << row.name;
  for (const K& k : Keys<K>::absent(row)) EXPECT_FALSE(Set::member(k, s)) << row.name;
}

TEST(HighHashBits, BuildersAgreeWithTheModel) {
  for (const Row& row : rows()) {
    builders<fixture::Key>(row);
    if (Keys<std::int64_t>::fits(row)) builders<std::int64_t>(row);
  }
}

// union, intersection, difference and the submap test, lazy and value-strict, and
// the set forms, over the row split into two overlapping parts in several ways.
template <class K>
void combining(const Row& row) {
  const int n = static_cast<int>(row.hashes.size());
  for (int split = 0; split < 3; ++split) {
    Model a, b;
    for (int i = 0; i < n; ++i) {
      const bool inA = split == 0 ? i % 2 == 0 : split == 1 ? i < n / 2 + 1 : i % 3 != 1;
      const bool inB = split == 0 ? i % 3 != 0 : split == 1 ? i >= n / 2 : i % 2 == 1;
      if (inA) a[i] = i + 1;
      if (inB) b[i] = 100 * (i + 1);
    }
    const auto ma = built<K>(row, a), mb = built<K>(row, b);
    Model un = a, unWith = a, inter, interWith, diff;
    for (auto [i, v] : b) {
      un.emplace(i, v);
      unWith[i] = a.count(i) ? a[i] - v : v;
      if (a.count(i)) {
        inter[i] = a[i];
        interWith[i] = a[i] + v;
      }
    }
    for (auto [i, v] : a)
      if (!b.count(i)) diff[i] = v;
    auto minus = [](int x, int y) { return x - y; };
    auto plus = [](int x, int y) { return x + y; };
    const std::string at = " split " + std::to_string(split);
    expectHolds(row, union_(ma, mb), un, "union" + at);
    expectHolds(row, unionWith(minus, ma, mb), unWith, "unionWith" + at);
    expectHolds(row, Strict::unionWith(minus, ma, mb), unWith, "strict unionWith" + at);
    expectHolds(row, unions(std::vector{ma, mb}), un, "unions" + at);
    expectHolds(row, intersection(ma, mb), inter, "intersection" + at);
    expectHolds(row, intersectionWith(plus, ma, mb), interWith, "intersectionWith" + at);
    expectHolds(row, Strict::intersectionWith(plus, ma, mb), interWith, "strict" + at);
    expectHolds(row, difference(ma, mb), diff, "difference" + at);
    expectHolds(
        row, differenceWith([](const auto&, const auto&) { return std::optional<int>(); }, ma, mb),
        diff, "differenceWith" + at);
    bool aInB = true;
    for (auto [i, v] : a) aInB = aInB && b.count(i);
    EXPECT_EQ(isSubmapOfBy([](int, int) { return true; }, ma, mb), aInB) << row.name << at;
    EXPECT_TRUE(isSubmapOf(intersection(ma, mb), ma)) << row.name << at;
    EXPECT_TRUE(isSubmapOf(ma, union_(ma, mb))) << row.name << at;
    EXPECT_EQ(ma == mb, a == b) << row.name << at;

    auto setOf = [&](const Model& model) {
      std::vector<K> xs;
      for (auto [i, v] : model) xs.push_back(Keys<K>::at(row, i));
      return Set::fromList(xs);
    };
    const auto sa = setOf(a), sb = setOf(b);
    for (const auto& [got, want] :
         {std::pair(Set::union_(sa, sb), un), std::pair(Set::intersection(sa, sb), inter),
          std::pair(Set::difference(sa, sb), diff)}) {
      EXPECT_EQ(Set::size(got), static_cast<std::int64_t>(want.size())) << row.name << at;
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(Set::member(Keys<K>::at(row, i), got), want.count(i) == 1) << row.name << at;
    }
    EXPECT_EQ(Set::isSubsetOf(sa, sb), aInB) << row.name << at;
  }
}

TEST(HighHashBits, CombiningWalksAgreeWithTheModel) {
  for (const Row& row : rows()) {
    combining<fixture::Key>(row);
    if (Keys<std::int64_t>::fits(row)) combining<std::int64_t>(row);
  }
}

// Set updates one element at a time, against a std::set of the row's positions.
TEST(HighHashBits, SetUpdatesAgreeWithTheModel) {
  for (const Row& row : rows()) {
    const int n = static_cast<int>(row.hashes.size());
    Set::HashSet<fixture::Key> s;
    std::set<int> model;
    auto check = [&](const std::string& step) {
      ASSERT_EQ(Set::size(s), static_cast<std::int64_t>(model.size())) << row.name << step;
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(Set::member(Keys<fixture::Key>::at(row, i), s), model.count(i) == 1)
            << row.name << step;
      std::set<int> listed;
      for (const fixture::Key& k : s) listed.insert(k.id);
      EXPECT_EQ(listed, model) << row.name << step;
    };
    for (int i = 0; i < n; ++i) {
      s = i % 2 ? Set::insert(Keys<fixture::Key>::at(row, i), std::move(s))
                : Set::insert(Keys<fixture::Key>::at(row, i), s);
      model.insert(i);
      check(" insert " + std::to_string(i));
    }
    for (int i = 0; i < n; ++i) {
      s = Set::delete_(Keys<fixture::Key>::at(row, i), s);
      model.erase(i);
      check(" delete " + std::to_string(i));
    }
  }
}

}  // namespace
