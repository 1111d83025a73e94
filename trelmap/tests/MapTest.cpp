// Tests of mapping and traversal: the trie's shape kept exactly, deferred new values,
// and the order in which a traversal runs its actions.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fixture.hpp"

using namespace Data::HashMap::Internal;
using fixture::entries;
using fixture::Entries;
using fixture::key;
using fixture::Lazy;
using fixture::Map;

namespace {

// A Full root whose chunk 3 holds a bucket (ids 3, 40, 41 in this order) and whose
// chunk 5 holds a branch.
Map sample() {
  Map m;
  for (int c = 0; c < 32; ++c) m = insert(key(static_cast<Hash>(c), c), c, m);
  m = insert(key(3, 40), 40, m);
  m = insert(key(3, 41), 41, m);
  m = insert(key(5 + 32, 42), 42, m);
  return m;
}

// Kinds, bitmaps, hashes and key ids of every node, in trie order.
template <class V>
std::string shapeOf(const HashMap<fixture::Key, V>& t) {
  switch (t.kind()) {
    case Kind::Empty: return "E";
    case Kind::Leaf: return "L" + std::to_string(t.hash()) + ":" + std::to_string(t.leaf().key.id);
    case Kind::Collision: {
      std::string s = "C" + std::to_string(t.hash()) + "[";
      for (const auto& e : t.entries()) s += std::to_string(e.key.id) + ",";
      return s + "]";
    }
    case Kind::BitmapIndexed:
    case Kind::Full: {
      std::string s = (t.kind() == Kind::Full ? "F" : "B") + std::to_string(t.branchBitmap()) + "(";
      for (const auto& c : t.children()) s += shapeOf(c) + " ";
      return s + ")";
    }
  }
  return "?";
}

TEST(Map, MappingKeepsTheShapeAndDefersEveryValue) {
  const Map m = sample();
  int calls = 0;
  const auto doubled = map(
      [&](int v) {
        ++calls;
        return 2.0 * v;
      },
      m);
  const auto keyed =
      mapWithKey([](const fixture::Key& k, int v) { return k.tag + "=" + std::to_string(v); }, m);
  const auto units = replaceValues(std::string("u"), m);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(shapeOf(doubled), shapeOf(m));
  EXPECT_EQ(shapeOf(keyed), shapeOf(m));
  EXPECT_EQ(shapeOf(units), shapeOf(m));
  EXPECT_EQ(doubled.kind(), Kind::Full);
  EXPECT_EQ(lookup(key(3, 41), doubled)->force(), 82.0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(lookup(key(5 + 32, 42), keyed)->force(), "42=42");
  EXPECT_TRUE(null(map([](int v) { return v; }, Map())));

  // A failing function fails only where its value is used.
  const Map failing = map(
      [](int v) {
        if (v == 7) throw std::runtime_error("seven");
        return v;
      },
      m);
  EXPECT_EQ(size(failing), 35);
  EXPECT_EQ(lookup(key(8, 8), failing)->force(), 8);
  EXPECT_THROW((void)lookup(key(7, 7), failing)->force(), std::runtime_error);

  // replaceValues shares one value object, never forced.
  const Lazy boom = Lazy::defer([]() -> int { throw std::runtime_error("boom"); });
  const Map same = replaceValues(boom, m);
  std::int64_t n = 0;
  for (const auto& e : same) n += ptrEq(e.value, boom);
  EXPECT_EQ(n, 35);
  EXPECT_EQ(shapeOf(support::Functor<Map>::fmap([](int v) { return v; }, m)), shapeOf(m));
}

TEST(Map, OptionalTraversalStopsAtTheFirstFailure) {
  const Map m = sample();
  std::vector<int> called;
  auto upTo = [&](int limit) {
    return [&called, limit](const fixture::Key& k, const Lazy& v) -> std::optional<int> {
      called.push_back(k.id);
      if (k.id == limit) return std::nullopt;
      return *v + 1;
    };
  };
  const std::optional<Map> ok = traverseWithKey(upTo(-1), m);
  ASSERT_TRUE(ok);
  EXPECT_EQ(shapeOf(*ok), shapeOf(m));
  Entries expected = entries(m);
  for (auto& e : expected) ++e.second;
  EXPECT_EQ(entries(*ok), expected);
  std::vector<int> trieOrder;
  for (const auto& k : keys(m)) trieOrder.push_back(k.id);
  EXPECT_EQ(called, trieOrder);

  called.clear();
  EXPECT_FALSE(traverseWithKey(upTo(trieOrder[1]), m));
  EXPECT_EQ(called, (std::vector<int>{trieOrder[0], trieOrder[1]}))
      << "entries after the failure are not visited";

  // Failure inside a bucket stops the bucket and everything after it.
  called.clear();
  EXPECT_FALSE(traverseWithKey(upTo(40), m));
  EXPECT_EQ(called, (std::vector<int>{0, 1, 2, 3, 40}));

  int calls = 0;
  const auto empty = traverseWithKey(
      [&](const fixture::Key&, const Lazy& v) {
        ++calls;
        return std::optional<int>(*v);
      },
      Map());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(null(*empty));
  EXPECT_EQ(calls, 0);
}

TEST(Map, ListTraversalGivesEveryCombinationFirstEntrySlowest) {
  Map m = insert(key(1, 1, "a"), 10, Map());
  m = insert(key(1, 2, "b"), 20, m);  // a bucket [a, b]
  m = insert(key(2, 3, "c"), 30, m);
  const std::vector<Map> all = traverse(
      [](const Lazy& v) {
        return std::vector<int>{*v, *v + 1};
      },
      m);
  std::vector<Entries> got;
  for (const auto& r : all) got.push_back(entries(r));
  const std::vector<Entries> expected = {
      {{"a", 10}, {"b", 20}, {"c", 30}}, {{"a", 10}, {"b", 20}, {"c", 31}},
      {{"a", 10}, {"b", 21}, {"c", 30}}, {{"a", 10}, {"b", 21}, {"c", 31}},
      {{"a", 11}, {"b", 20}, {"c", 30}}, {{"a", 11}, {"b", 20}, {"c", 31}},
      {{"a", 11}, {"b", 21}, {"c", 30}}, {{"a", 11}, {"b", 21}, {"c", 31}},
  };
  EXPECT_EQ(got, expected);

  // sequenceA runs the values' own actions; the capability record does the same.
  const auto actions = map([](int v) { return std::optional<int>(v); }, m);
  const auto sequenced = sequenceA(actions);
  ASSERT_TRUE(sequenced);
  EXPECT_EQ(entries(*sequenced), entries(m));
  const auto viaRecord = support::Traversable<Map>::traverse(
      [](const Lazy& v) { return support::Identity<int>{*v * 2}; }, m);
  EXPECT_EQ(entries(viaRecord.value), (Entries{{"a", 20}, {"b", 40}, {"c", 60}}));
}

// An applicative that only counts how it is used: the traversal's call pattern is
// one fmap per non-empty node, per node array and per bucket entry, one liftA2 per
// array element, one pure per node array (and one for an empty map).
struct Uses {
  static inline int pure = 0, fmap = 0, liftA2 = 0;
  static void reset() { pure = fmap = liftA2 = 0; }
};
template <class A>
struct Counted {
  A value;
};

}  // namespace

template <class A>
struct support::Functor<Counted<A>> {
  template <class F>
  static auto fmap(F f, const Counted<A>& x) {
    ++Uses::fmap;
    return Counted<std::remove_cvref_t<std::invoke_result_t<F&, const A&>>>{f(x.value)};
  }
};
template <class A>
struct support::Applicative<Counted<A>> : support::Functor<Counted<A>> {
  using value_type = A;
  template <class B>
  using rebind = Counted<B>;
  template <class B>
  static Counted<B> pure(B b) {
    ++Uses::pure;
    return {std::move(b)};
  }
  template <class F, class B>
  static auto liftA2(F f, const Counted<A>& a, const Counted<B>& b) {
    ++Uses::liftA2;
    return Counted<std::remove_cvref_t<std::invoke_result_t<F&, const A&, const B&>>>{
        f(a.value, b.value)};
  }
};

namespace {

TEST(Map, TraversalUsesTheApplicativeInAFixedPattern) {
  auto f = [](const fixture::Key&, const Lazy& v) { return Counted<int>{v.force() + 1}; };
  struct Case {
    const char* name;
    Map m;
    int pure, fmap, liftA2;
  };
  Map bucketAndLeaf = insert(key(2, 2), 2, insert(key(1, 1), 1, insert(key(1, 0), 0, Map())));
  const Case cases[] = {
      {"empty", Map(), 1, 0, 0},
      {"one Leaf", insert(key(1, 1), 1, Map()), 0, 1, 0},
      // root branch [bucket of 2, Leaf]: fmap for the branch, its array, the bucket,
      // the bucket's array, two entries and the Leaf; liftA2 for 2 children + 2 entries.
      {"branch over a bucket and a Leaf", bucketAndLeaf, 2, 7, 4},
  };
  for (const auto& c : cases) {
    Uses::reset();
    auto result = traverseWithKey(f, c.m);
    EXPECT_EQ(Uses::pure, c.pure) << c.name;
    EXPECT_EQ(Uses::fmap, c.fmap) << c.name;
    EXPECT_EQ(Uses::liftA2, c.liftA2) << c.name;
    EXPECT_EQ(size(result.value), size(c.m)) << c.name;
  }
}

}  // namespace
