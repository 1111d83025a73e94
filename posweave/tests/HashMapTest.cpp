// Tests of the hash map's indexed capabilities: the trie order of every fold against an
// order computed here from the hashes, what each fold evaluates and when it stops, and
// the shape and independence of traversal results.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Fixture.hpp"
#include "support/Monoid.hpp"

using namespace Data::HashMap::Internal;
using fixture::Key;
using fixture::Map;
using fixture::shapeOf;
using LazyInt = support::Lazy<int>;
using Ids = std::vector<int>;

namespace {

// Keys inserted in this order. Hashes 0..31 fill every slot of the root (a Full node);
// ids 41, 3, 40 share hash 3 (a collision bucket, kept in insertion order, not id
// order); hash 5 + 32 puts a second key below slot 5 (a BitmapIndexed node); ids 44
// and 43 share hash 7 + 2^60, which differs from key 7's only in the top bits, so
// below slot 7 a chain of branches ends at the deepest level (shift 60) in key 7's
// Leaf and their bucket.
constexpr std::uint64_t topBit = std::uint64_t{1} << 60;
std::vector<Key> sampleKeys() {
  std::vector<Key> ks;
  for (int c = 31; c >= 0; --c)
    if (c != 3) ks.push_back({static_cast<std::uint64_t>(c), c, "k" + std::to_string(c)});
  ks.push_back({3, 41, "k41"});
  ks.push_back({5 + 32, 42, "k42"});
  ks.push_back({3, 3, "k3"});
  ks.push_back({7 + topBit, 44, "k44"});
  ks.push_back({3, 40, "k40"});
  ks.push_back({7 + topBit, 43, "k43"});
  return ks;
}

Map sample() {
  Map m;
  for (const Key& k : sampleKeys()) m = insert(k, 10 * k.id, m);
  return m;
}

// The ids in trie order, from the hashes alone: 5-bit chunks compared from the lowest,
// equal hashes left in insertion order.
Ids trieOrder(std::vector<Key> ks) {
  auto chunksBefore = [](const Key& a, const Key& b) {
    for (int shift = 0; shift < 64; shift += 5) {
      const auto ca = (a.hash >> shift) & 31, cb = (b.hash >> shift) & 31;
      if (ca != cb) return ca < cb;
    }
    return false;
  };
  std::stable_sort(ks.begin(), ks.end(), chunksBefore);
  Ids ids;
  for (const Key& k : ks) ids.push_back(k.id);
  return ids;
}

Ids appended(Ids a, const Ids& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(HashMapIndexed, SampleHasAFullRootABucketAndABranch) {
  const Map m = sample();
  ASSERT_EQ(m.kind(), Kind::Full);
  EXPECT_EQ(m.children()[3].kind(), Kind::Collision);
  EXPECT_EQ(m.children()[5].kind(), Kind::BitmapIndexed);
  const Map* t = &m.children()[7];
  for (int level = 1; level < 12; ++level) {
    ASSERT_EQ(t->kind(), Kind::BitmapIndexed) << level;
    ASSERT_EQ(t->children().size(), 1) << level;
    t = &t->children()[0];
  }
  ASSERT_EQ(t->branchBitmap(), 0b11u);
  EXPECT_EQ(t->children()[0].kind(), Kind::Leaf);
  EXPECT_EQ(t->children()[1].kind(), Kind::Collision);
}

// Each fold gathers the keys it is given, in the order it puts them into its result,
// and checks every value against its key on the way.
TEST(HashMapIndexed, EveryFoldVisitsTrieOrder) {
  const Map m = sample();
  const Ids expected = trieOrder(sampleKeys());
  auto check = [](const Key& k, const LazyInt& v) {
    if (v.force() != 10 * k.id) throw std::logic_error("value of the wrong key");
  };
  struct Case {
    const char* name;
    std::function<Ids()> run;
  };
  const std::vector<Case> cases = {
      {"ifoldr",
       [&] {
         return support::ifoldr(
             [&](const Key& k, const LazyInt& v, const support::Lazy<Ids>& rest) {
               check(k, v);
               return appended({k.id}, *rest);
             },
             Ids{}, m);
       }},
      {"ifoldl",
       [&] {
         return support::ifoldl(
             [&](const Key& k, const support::Lazy<Ids>& acc, const LazyInt& v) {
               check(k, v);
               return appended(*acc, {k.id});
             },
             Ids{}, m);
       }},
      {"ifoldrStrict",
       [&] {
         return support::ifoldrStrict(
             [&](const Key& k, const LazyInt& v, const support::Lazy<Ids>& acc) {
               check(k, v);
               return appended({k.id}, *acc);
             },
             Ids{}, m);
       }},
      {"ifoldlStrict",
       [&] {
         return support::ifoldlStrict(
             [&](const Key& k, const support::Lazy<Ids>& acc, const LazyInt& v) {
               check(k, v);
               return appended(*acc, {k.id});
             },
             Ids{}, m);
       }},
      {"ifoldMap",
       [&] {
         return support::ifoldMap<Ids>(
             [&](const Key& k, const LazyInt& v) {
               check(k, v);
               return Ids{k.id};
             },
             m);
       }},
      {"ifoldMapStrict",
       [&] {
         return support::ifoldMapStrict<Ids>(
             [&](const Key& k, const LazyInt& v) {
               check(k, v);
               return Ids{k.id};
             },
             m);
       }},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(), expected) << c.name;
}

TEST(HashMapIndexed, StrictRightFoldStartsAtTheLastEntryAndStopsAtAFailure) {
  const Map m = sample();
  const Ids order = trieOrder(sampleKeys());
  const std::size_t j = 7;
  Ids called;
  auto f = [&](const Key& k, const LazyInt&, const support::Lazy<int>& acc) {
    called.push_back(k.id);
    if (k.id == order[j]) throw std::runtime_error("entry j");
    return *acc + 1;
  };
  EXPECT_THROW((void)support::ifoldrStrict(f, 0, m), std::runtime_error);
  Ids expected(order.rbegin(), order.rend() - static_cast<std::ptrdiff_t>(j));
  EXPECT_EQ(called, expected);
}

TEST(HashMapIndexed, LazyFoldsCallFOnceWhenItIgnoresTheAccumulator) {
  const Map m = sample();
  const Ids order = trieOrder(sampleKeys());
  int calls = 0;
  const int last = support::ifoldl(
      [&](const Key& k, const support::Lazy<int>&, const LazyInt&) {
        ++calls;
        return k.id;
      },
      support::Lazy<int>::defer([]() -> int { throw std::runtime_error("z"); }), m);
  EXPECT_EQ(last, order.back());
  EXPECT_EQ(calls, 1);

  calls = 0;
  const int first = support::ifoldr(
      [&](const Key& k, const LazyInt&, const support::Lazy<int>&) {
        ++calls;
        return k.id;
      },
      0, m);
  EXPECT_EQ(first, order.front());
  EXPECT_EQ(calls, 1);
}

// The step at the first entry delivers an accumulator that fails when forced; every
// later step ignores its accumulator.
TEST(HashMapIndexed, StrictLeftFoldForcesEveryIntermediateAccumulator) {
  const Map m = sample();
  const int firstId = trieOrder(sampleKeys()).front();
  auto f = [&](const Key& k, const support::Lazy<int>&, const LazyInt&) {
    if (k.id == firstId)
      return support::Lazy<int>::defer([]() -> int { throw std::runtime_error("acc"); });
    return support::Lazy<int>(k.id);
  };
  EXPECT_THROW((void)support::ifoldlStrict(f, 0, m), std::runtime_error);
  EXPECT_EQ(support::ifoldl(f, 0, m), trieOrder(sampleKeys()).back());
  // The start value is forced before the first step, even though f ignores it.
  auto ignore = [](const Key& k, const support::Lazy<int>&, const LazyInt&) { return k.id; };
  EXPECT_THROW(
      (void)support::ifoldlStrict(
          ignore, support::Lazy<int>::defer([]() -> int { throw std::runtime_error("z"); }), m),
      std::runtime_error);
}

// A monoid that keeps its first present value stops calling f after it has one.
TEST(HashMapIndexed, MonoidalFoldsStopWhereTheMonoidStopsReading) {
  const Map m = sample();
  const Ids order = trieOrder(sampleKeys());
  const int wanted = order[4];
  for (bool strict : {false, true}) {
    Ids called;
    auto f = [&](const Key& k, const LazyInt&) {
      called.push_back(k.id);
      return support::First<int>{k.id == wanted ? std::optional<int>(k.id) : std::nullopt};
    };
    const auto r = strict ? support::ifoldMapStrict<support::First<int>>(f, m)
                          : support::ifoldMap<support::First<int>>(f, m);
    EXPECT_EQ(r.getFirst, wanted);
    EXPECT_EQ(called, Ids(order.begin(), order.begin() + 5)) << strict;
  }
}

}  // namespace

// A monoid that records how its operands were nested.
struct Nest {
  std::string text;
  friend bool operator==(const Nest&, const Nest&) = default;
};
template <>
struct support::Monoid<Nest> {
  static Nest mempty() { return {"e"}; }
  static Nest mappend(const Nest& a, const Nest& b) { return {"(" + a.text + " " + b.text + ")"}; }
};

namespace {

// Each node's results nest to the right and end in mempty; a lone Leaf is f(k, v) alone.
TEST(HashMapIndexed, MonoidalFoldNestsEachNodeToTheRightEndingInMempty) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string nested;
  };
  const std::vector<Case> cases = {
      {"one entry", {{1, 1, "x1"}}, "x1"},
      {"three leaves of one node", {{1, 1, "x1"}, {2, 2, "x2"}, {3, 3, "x3"}}, "(x1 (x2 (x3 e)))"},
      {"a sub-branch and a bucket",
       {{1, 1, "x1"}, {1 + 32, 33, "x33"}, {2, 2, "x2"}, {3, 3, "x3"}, {3, 4, "x4"}},
       "((x1 (x33 e)) (x2 ((x3 (x4 e)) e)))"},
      {"a chain down to shift 60",
       {{5, 5, "x5"}, {5 + topBit, 6, "x6"}, {9, 9, "x9"}},
       "(((((((((((((x5 (x6 e)) e) e) e) e) e) e) e) e) e) e) e) (x9 e))"},
  };
  for (const auto& c : cases) {
    Map m;
    for (const Key& k : c.keys) m = insert(k, k.id, m);
    const Nest r =
        support::ifoldMap<Nest>([](const Key& k, const LazyInt&) { return Nest{k.tag}; }, m);
    EXPECT_EQ(r.text, c.nested) << c.name;
  }
}

TEST(HashMapIndexed, OptionalTraversalWithOneEmptyResultIsEmpty) {
  const Map m = sample();
  auto f = [](const Key& k, const LazyInt& v) {
    return k.id == 40 ? std::nullopt : std::optional<int>(*v + 1);
  };
  EXPECT_FALSE(support::itraverse(f, m).has_value());
  auto g = [](const Key&, const LazyInt& v) { return std::optional<int>(*v + 1); };
  const auto all = support::itraverse(g, m);
  ASSERT_TRUE(all.has_value());
  EXPECT_EQ(shapeOf(*all), shapeOf(support::imap([](const Key&, int v) { return v + 1; }, m)));
}

const void* storageOf(const auto& array) { return Array::unArray(array).get(); }

// Three entries: a leaf below slot 1 and a bucket of ids 8, 7 below slot 2. Every run
// of a node's rebuild writes an array of its own: the 8 roots are 8 arrays, the 4
// different buckets 4 arrays, and none is the input's. A bucket equal in content in
// two results is one immutable node, shared as persistent values share subtrees.
TEST(HashMapIndexed, ListTraversalGivesEveryCombinationWithArraysOfTheirOwn) {
  Map m;
  m = insert(Key{2, 8, "k8"}, 80, m);
  m = insert(Key{1, 1, "k1"}, 10, m);
  m = insert(Key{2, 7, "k7"}, 70, m);
  auto f = [](const Key&, const LazyInt& v) { return std::vector<int>{*v, -*v}; };
  const std::vector<Map> results = support::itraverse(f, m);
  ASSERT_EQ(results.size(), 8u);
  std::set<const void*> roots, buckets;
  for (std::size_t r = 0; r < results.size(); ++r) {
    std::string expected = "B6(L1:k1=" + std::to_string((r & 4) ? -10 : 10) +
                           " C2[k8=" + std::to_string((r & 2) ? -80 : 80) +
                           ",k7=" + std::to_string((r & 1) ? -70 : 70) + ",] )";
    ASSERT_EQ(shapeOf(results[r]), expected) << r;
    roots.insert(storageOf(results[r].children()));
    buckets.insert(storageOf(results[r].children()[1].entries()));
  }
  EXPECT_EQ(roots.size(), 8u);
  EXPECT_EQ(buckets.size(), 4u);
  EXPECT_FALSE(roots.contains(storageOf(m.children())));
  EXPECT_FALSE(buckets.contains(storageOf(m.children()[1].entries())));
}

TEST(HashMapIndexed, IdentityTraversalIsImapNodeForNode) {
  const Map m = sample();
  auto viaTraverse = support::itraverse(
      [](const Key& k, const LazyInt& v) {
        return support::Identity<std::string>{k.tag + ":" + std::to_string(*v)};
      },
      m);
  auto viaImap =
      support::imap([](const Key& k, int v) { return k.tag + ":" + std::to_string(v); }, m);
  EXPECT_EQ(shapeOf(viaTraverse.value), shapeOf(viaImap));
}

TEST(HashMapIndexed, ImapDefersEachNewValue) {
  const Map m = sample();
  const auto failing = support::imap(
      [](const Key& k, int v) {
        if (k.id == 40) throw std::runtime_error("40");
        return v;
      },
      m);
  EXPECT_EQ(*lookup(Key{3, 41, ""}, failing)->operator->(), 410);
  EXPECT_THROW((void)lookup(Key{3, 40, ""}, failing)->force(), std::runtime_error);
}

TEST(HashMapIndexed, EveryOperationOnTheEmptyMap) {
  const Map m;
  auto never = [](auto&&...) -> int { throw std::logic_error("f called"); };
  EXPECT_EQ(support::imap([](const Key&, int v) { return v; }, m).kind(), Kind::Empty);
  EXPECT_EQ(support::ifoldMap<support::Sum<int>>(
                [](const Key&, const LazyInt&) { return support::Sum<int>{1}; }, m),
            support::Sum<int>{0});
  EXPECT_EQ(support::ifoldMapStrict<support::Sum<int>>(
                [](const Key&, const LazyInt&) { return support::Sum<int>{1}; }, m),
            support::Sum<int>{0});
  EXPECT_EQ(support::ifoldr(never, 5, m), 5);
  EXPECT_EQ(support::ifoldl(never, 5, m), 5);
  EXPECT_EQ(support::ifoldrStrict(never, 5, m), 5);
  EXPECT_EQ(support::ifoldlStrict(never, 5, m), 5);
  const auto t =
      support::itraverse([](const Key&, const LazyInt&) { return std::optional<int>(); }, m);
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->kind(), Kind::Empty);
}

}  // namespace
