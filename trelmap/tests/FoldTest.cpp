// Tests of iteration, folds and list views: trie order, the evaluation order of the
// lazy and strict folds, early stopping, ties, and the empty-structure errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fixture.hpp"
#include "support/Monoid.hpp"

using namespace Data::HashMap::Internal;
using fixture::Entries;
using fixture::key;
using fixture::Lazy;
using fixture::Map;

namespace {

// Trie order here: chunk 1 (a bucket "b1", "b2"), chunk 2 ("c"), chunk 3 below which
// "d" (0x23) and "e" (0x43) share their lowest chunk. Built in another order.
Map sample() {
  Map m;
  m = insert(key(0x43, 5, "e"), 5, m);
  m = insert(key(2, 3, "c"), 3, m);
  m = insert(key(1, 1, "b1"), 1, m);
  m = insert(key(0x23, 4, "d"), 4, m);
  m = insert(key(1, 2, "b2"), 2, m);
  return m;
}
const std::vector<std::string> order = {"b1", "b2", "c", "d", "e"};

// Maps and node arrays are forward ranges whether const or not, so std::ranges
// algorithms take them as they are.
static_assert(std::ranges::forward_range<fixture::Map>);
static_assert(std::ranges::forward_range<const fixture::Map>);
static_assert(std::ranges::forward_range<Array::Array<int>>);
static_assert(std::ranges::forward_range<const Array::Array<int>>);

TEST(Fold, RangeAlgorithmsWalkANonConstMapInTrieOrder) {
  fixture::Map m =
      insert(key(1, 1), 10, insert(key(33, 2), 20, insert(key(2, 3), 30, fixture::Map())));
  const auto found = std::ranges::find_if(m, [](const auto& e) { return e.value.force() == 20; });
  ASSERT_NE(found, std::ranges::end(m));
  EXPECT_EQ(found->key, key(33, 2));
  EXPECT_EQ(std::ranges::distance(m), 3);
  EXPECT_EQ(std::ranges::next(std::ranges::begin(m), 2)->key.tag, fixture::entries(m).back().first);
}

// The deepest trie: hashes that differ only in their top bit part at shift 60, below
// twelve one-child branches, and the walk climbs back out through all of them to
// the entries after the chain.
TEST(Fold, IterationClimbsOutOfTheDeepestChain) {
  Map m;
  m = insert(key(Hash{1} << 63, 3, "top"), 3, m);
  m = insert(key(0, 1, "zero1"), 1, m);
  m = insert(key(0, 2, "zero2"), 2, m);
  m = insert(key(1, 4, "one"), 4, m);
  m = insert(key((Hash{1} << 63) | 2, 5, "two"), 5, m);
  std::vector<std::string> iterated;
  for (const auto& [k, v] : m) iterated.push_back(k.tag + "=" + std::to_string(*v));
  EXPECT_EQ(iterated, (std::vector<std::string>{"zero1=1", "zero2=2", "top=3", "one=4", "two=5"}));
}

TEST(Fold, EveryViewAndFoldVisitsEntriesInTrieOrder) {
  const Map m = sample();
  std::vector<std::string> iterated, listed, keyed, lazyR, lazyL, strictR, strictL, mapped;
  std::vector<int> values;
  for (const auto& [k, v] : m) iterated.push_back(k.tag);
  for (const auto& e : toList(m)) listed.push_back(e.key.tag);
  for (const auto& k : keys(m)) keyed.push_back(k.tag);
  for (const auto& v : elems(m)) values.push_back(*v);
  using S = std::string;
  // Each fold writes its nesting, so the string shows both order and association.
  const S r =
      foldrWithKey([](const fixture::Key& k, const Lazy&,
                      const support::Lazy<S>& rest) { return "(" + k.tag + " " + *rest + ")"; },
                   S("z"), m);
  const S l = foldlWithKey([](const support::Lazy<S>& acc, const fixture::Key& k,
                              const Lazy&) { return "(" + *acc + " " + k.tag + ")"; },
                           S("z"), m);
  const S rs = foldrWithKeyStrict(
      [&](const fixture::Key& k, const Lazy&, S acc) {
        strictR.push_back(k.tag);
        return "(" + k.tag + " " + acc + ")";
      },
      S("z"), m);
  const S ls = foldlWithKeyStrict(
      [&](S acc, const fixture::Key& k, const Lazy&) {
        strictL.push_back(k.tag);
        return "(" + acc + " " + k.tag + ")";
      },
      S("z"), m);
  const S fm = foldMapWithKey([](const fixture::Key& k, const Lazy&) { return k.tag + ";"; }, m);

  EXPECT_EQ(iterated, order);
  EXPECT_EQ(listed, order);
  EXPECT_EQ(keyed, order);
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(r, "(b1 (b2 (c (d (e z)))))");
  EXPECT_EQ(l, "(((((z b1) b2) c) d) e)");
  EXPECT_EQ(rs, r);
  EXPECT_EQ(ls, l);
  EXPECT_EQ(strictR, (std::vector<std::string>{"e", "d", "c", "b2", "b1"}))
      << "strict right fold: last entry first";
  EXPECT_EQ(strictL, order);
  EXPECT_EQ(fm, "b1;b2;c;d;e;");
  EXPECT_EQ(foldr([](const Lazy& v, const support::Lazy<int>& rest) { return *v - *rest; }, 0, m),
            1 - (2 - (3 - (4 - 5))));
  EXPECT_EQ(foldl([](const support::Lazy<int>& acc, const Lazy& v) { return *acc - *v; }, 0, m),
            0 - 1 - 2 - 3 - 4 - 5);
  EXPECT_EQ(foldr1([](int a, int b) { return a - b; }, m), 1 - (2 - (3 - (4 - 5))));
  EXPECT_EQ(foldl1([](int a, int b) { return a - b; }, m), 1 - 2 - 3 - 4 - 5);
}

TEST(Fold, LazyRightFoldAndListsStopWhereTheConsumerStops) {
  Map m;
  for (int i = 0; i < 2000; ++i)
    m = insert(key(static_cast<Hash>(i) * 0x9E3779B97F4A7C15ULL, i), i, m);
  int calls = 0;
  const int first = foldrWithKey(
      [&](const fixture::Key& k, const Lazy&, const support::Lazy<int>&) {
        ++calls;
        return k.id;
      },
      -1, m);
  EXPECT_EQ(calls, 1) << "a step that ignores the rest ends the fold";
  EXPECT_EQ(first, (*begin(m)).key.id);

  // The lazy left fold makes the call for the last entry first; the earlier ones run
  // only if their accumulator is forced.
  calls = 0;
  const int last = foldl(
      [&](const support::Lazy<int>&, const Lazy& v) {
        ++calls;
        return *v;
      },
      -1, m);
  EXPECT_EQ(calls, 1);
  int expectedLast = -1;
  for (const auto& v : elems(m)) expectedLast = *v;
  EXPECT_EQ(last, expectedLast);

  // Values are handed out as stored: listing never forces them.
  Map failing = insert(key(7, 7), Lazy::defer([]() -> int { throw std::runtime_error("v"); }), m);
  std::int64_t listed = 0;
  for (const auto& e : toList(failing)) listed += e.key.id >= 0;
  EXPECT_EQ(listed, 2001);
}

TEST(Fold, EmptyMapGivesStartValuesAndNamedErrors) {
  const Map e;
  int calls = 0;
  auto count3 = [&](auto&&...) {
    ++calls;
    return 0;
  };
  EXPECT_EQ(foldrWithKey(count3, 7, e), 7);
  EXPECT_EQ(foldlWithKey(count3, 7, e), 7);
  EXPECT_EQ(foldrWithKeyStrict(count3, 7, e), 7);
  EXPECT_EQ(foldlWithKeyStrict(count3, 7, e), 7);
  EXPECT_EQ(foldMapWithKey(
                [&](const fixture::Key&, const Lazy&) {
                  ++calls;
                  return std::string("x");
                },
                e),
            "");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(sum(e), 0);
  EXPECT_EQ(product(e), 1);
  EXPECT_FALSE(elem(0, e));
  EXPECT_TRUE(toList(e).empty());
  EXPECT_TRUE(keys(e).begin() == keys(e).end());
  struct Case {
    const char* message;
    std::function<void()> op;
  };
  const Case cases[] = {
      {"foldr1: empty structure", [&] { (void)foldr1([](int a, int) { return a; }, e); }},
      {"foldl1: empty structure", [&] { (void)foldl1([](int a, int) { return a; }, e); }},
      {"minimum: empty structure", [&] { (void)minimum(e); }},
      {"maximum: empty structure", [&] { (void)maximum(e); }},
  };
  for (const auto& c : cases) {
    try {
      c.op();
      ADD_FAILURE() << c.message << ": no error";
    } catch (const support::FatalError& err) {
      EXPECT_STREQ(err.what(), c.message);
    }
  }
}

// A value compared by its number only, so ties can be told apart by their tag.
struct Tagged {
  int n;
  std::string tag;
  friend bool operator<=(const Tagged& a, const Tagged& b) { return a.n <= b.n; }
  friend bool operator>=(const Tagged& a, const Tagged& b) { return a.n >= b.n; }
};

TEST(Fold, ExtremaKeepTheEarliestOfEqualValues) {
  using TM = HashMap<fixture::Key, Tagged>;
  TM m;
  const std::pair<int, Tagged> entries[] = {{3, {5, "max-late"}},
                                            {0, {1, "min-early"}},
                                            {2, {1, "min-late"}},
                                            {1, {5, "max-early"}},
                                            {4, {3, "mid"}}};
  for (const auto& [chunk, v] : entries) m = insert(key(static_cast<Hash>(chunk), chunk), v, m);
  EXPECT_EQ(minimum(m).tag, "min-early");
  EXPECT_EQ(maximum(m).tag, "max-early");

  // One entry: the value itself, no call of f.
  const Map one = insert(key(1, 1), 9, Map());
  EXPECT_EQ(foldr1([](int, int) -> int { throw std::logic_error("called"); }, one), 9);
  EXPECT_EQ(foldl1([](int, int) -> int { throw std::logic_error("called"); }, one), 9);
}

// foldr1 and foldl1 defer their accumulator: f runs only where the result needs it,
// and a value that nobody needs is never computed. Generic f gets deferred operands.
TEST(Fold, Foldr1AndFoldl1ComputeOnlyWhatTheResultNeeds) {
  const Lazy boom = Lazy::defer([]() -> int { throw std::runtime_error("boom"); });
  auto pair = [](Lazy first, Lazy second) {
    return insert(key(2, 2), std::move(second), insert(key(1, 1), std::move(first), Map()));
  };
  const Map tenThenBoom = pair(10, boom), boomThenTwenty = pair(boom, 20);
  int calls = 0;
  auto first = [&calls](auto a, auto) {
    ++calls;
    return a;
  };
  auto second = [&calls](auto, auto b) {
    ++calls;
    return b;
  };
  struct Case {
    const char* name;
    std::function<int()> run;
    std::optional<int> result;  // none: raises "boom"
    int calls;
  };
  const Map five = sample();  // values 1..5 in trie order
  const std::vector<Case> cases = {
      {"foldr1 keeps the first", [&] { return foldr1(first, tenThenBoom); }, 10, 1},
      {"foldr1 needs the failing second", [&] { return foldr1(second, tenThenBoom); }, {}, 1},
      {"foldl1 keeps the last", [&] { return foldl1(second, boomThenTwenty); }, 20, 1},
      {"foldl1 keeps the first", [&] { return foldl1(first, tenThenBoom); }, 10, 1},
      {"foldl1 needs the failing first", [&] { return foldl1(first, boomThenTwenty); }, {}, 1},
      {"foldr1 outermost call only", [&] { return foldr1(first, five); }, 1, 1},
      {"foldl1 outermost call only", [&] { return foldl1(second, five); }, 5, 1},
      {"foldr1 through the record",
       [&] { return support::Foldable<Map>::foldr1(first, tenThenBoom); }, 10, 1},
      {"foldl1 through the record",
       [&] { return support::Foldable<Map>::foldl1(second, boomThenTwenty); }, 20, 1},
      {"foldr1 every call when each needs the next",
       [&] { return foldr1([&](const Lazy& a, const Lazy& b) { return ++calls, *a - *b; }, five); },
       1 - (2 - (3 - (4 - 5))), 4},
      {"foldl1 plain values",
       [&] { return foldl1([&](int a, int b) { return ++calls, a - b; }, five); },
       1 - 2 - 3 - 4 - 5, 4},
  };
  for (const auto& c : cases) {
    calls = 0;
    if (c.result) {
      EXPECT_EQ(c.run(), *c.result) << c.name;
    } else {
      EXPECT_THROW((void)c.run(), std::runtime_error) << c.name;
    }
    EXPECT_EQ(calls, c.calls) << c.name;
  }
}

// Generic code asks for the two-sided fold by its capability.
static_assert(support::IsBifoldable<Map>);
static_assert(support::IsBifoldable<HashMap<std::string, std::string>>);
static_assert(!support::IsBifoldable<std::vector<int>>);

template <support::IsBifoldable T>
std::string keysThenValuesByRecord(const T& x) {
  using BF = support::Bifoldable<T>;
  return BF::bifoldr([](const auto& k, const auto& acc) { return k.tag + "<" + *acc; },
                     [](const auto& v, const auto& acc) { return std::to_string(*v) + *acc; },
                     std::string("."), x);
}

// A function of plain values needs every value and every call: foldr1 and foldl1 then
// walk on a constant stack, however many entries the map has.
TEST(Fold, Foldr1AndFoldl1OfPlainValuesRunOnAConstantStack) {
  std::vector<std::pair<std::int64_t, std::int64_t>> entries;
  for (std::int64_t k = 0; k < 300000; ++k) entries.emplace_back(k, 1);
  const auto big = fromList(entries);
  auto plus = [](std::int64_t a, std::int64_t b) { return a + b; };
  EXPECT_EQ(foldr1(plus, big), 300000);
  EXPECT_EQ(foldl1(plus, big), 300000);
}

TEST(Fold, TwoSidedFoldCapabilityRecord) {
  const Map m = sample();
  using BF = support::Bifoldable<Map>;
  EXPECT_EQ(keysThenValuesByRecord(m), "b1<1b2<2c<3d<4e<5.");
  EXPECT_EQ(BF::bifoldl([](const auto& acc, const fixture::Key& k) { return *acc + k.tag; },
                        [](const auto& acc, const Lazy& v) { return *acc + std::to_string(*v); },
                        std::string("."), m),
            ".b11b22c3d4e5");
  EXPECT_EQ(BF::bifoldMap<std::string>([](const fixture::Key& k) { return k.tag; },
                                       [](const Lazy& v) { return std::to_string(*v); }, m),
            "b11b22c3d4e5");
  // g runs only where the result reads its operand: a right fold whose key step
  // ignores the accumulator stops at the first entry, and First stops at a present key.
  int gCalls = 0;
  EXPECT_EQ(
      BF::bifoldr([](const fixture::Key& k, const auto&) { return k.tag; },
                  [&](const Lazy&, const auto& acc) { return ++gCalls, *acc; }, std::string(), m),
      "b1");
  EXPECT_EQ(BF::bifoldMap<support::First<int>>(
                [](const fixture::Key& k) { return support::First<int>{k.id}; },
                [&](const Lazy& v) { return ++gCalls, support::First<int>{*v}; }, m)
                .getFirst,
            1);
  EXPECT_EQ(gCalls, 0);
  // Keys and values of one monoid type, in trie order.
  HashMap<std::string, std::string> words;
  words = insert(std::string("k1"), std::string("v1"), words);
  words = insert(std::string("k2"), std::string("v2"), words);
  std::string expected;
  for (const auto& e : words) expected += e.key + *e.value;
  using Words = support::Bifoldable<HashMap<std::string, std::string>>;
  EXPECT_EQ(Words::bifold(words), expected);
}

TEST(Fold, ElemStopsAtTheFirstMatch) {
  Map m = insert(key(0, 0), 1, Map());
  m = insert(key(1, 1), 2, m);
  m = insert(key(2, 2), Lazy::defer([]() -> int { throw std::runtime_error("compared"); }), m);
  EXPECT_TRUE(elem(2, m)) << "the value after the match is never forced";
  EXPECT_THROW((void)elem(3, m), std::runtime_error);
}

TEST(Fold, CapabilityRecordFoldsTheValues) {
  using F = support::Foldable<Map>;
  const Map m = sample();
  EXPECT_EQ(F::length(m), 5);
  EXPECT_FALSE(F::null(m));
  EXPECT_EQ(F::sum(m), 15);
  EXPECT_EQ(F::product(m), 120);
  EXPECT_EQ(F::maximum(m), 5);
  EXPECT_TRUE(F::elem(4, m));
  EXPECT_EQ(F::foldMap<std::string>([](const Lazy& v) { return std::to_string(*v); }, m), "12345");
  EXPECT_EQ(F::foldMapStrict<std::string>([](const Lazy& v) { return std::to_string(*v); }, m),
            "12345");
  EXPECT_EQ(F::foldlStrict([](int acc, const Lazy& v) { return acc * 10 + *v; }, 0, m), 12345);
  EXPECT_EQ(F::foldrStrict([](const Lazy& v, int acc) { return acc * 10 + *v; }, 0, m), 54321);
  std::vector<int> listed;
  for (const auto& v : F::toList(m)) listed.push_back(*v);
  EXPECT_EQ(listed, (std::vector<int>{1, 2, 3, 4, 5}));
  HashMap<fixture::Key, std::string> words;
  words = insert(key(0, 0), std::string("ab"), words);
  words = insert(key(1, 1), std::string("cd"), words);
  EXPECT_EQ(fold(words), "abcd");
  EXPECT_EQ(bifoldMap([](const fixture::Key& k) { return k.tag; },
                      [](const support::Lazy<std::string>& v) { return *v; }, words),
            "0ab1cd");
  EXPECT_EQ(bifoldr([](const fixture::Key& k,
                       const support::Lazy<std::string>& acc) { return k.tag + *acc; },
                    [](const support::Lazy<std::string>& v, const support::Lazy<std::string>& acc) {
                      return *v + *acc;
                    },
                    std::string("."), words),
            "0ab1cd.");
  EXPECT_EQ(bifoldl([](const support::Lazy<std::string>& acc,
                       const fixture::Key& k) { return *acc + k.tag; },
                    [](const support::Lazy<std::string>& acc, const support::Lazy<std::string>& v) {
                      return *acc + *v;
                    },
                    std::string("."), words),
            ".0ab1cd");
}

}  // namespace
