// The hash-map instances: which key object a key of both maps keeps in each meeting of
// single entries and collision buckets, what is evaluated when, the merge step's
// error, and that no key is hashed while aligning or zipping.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Data/Zipmesh/Internal.hpp"
#include "Fixture.hpp"
#include "support/FatalError.hpp"

namespace test {

// A key whose hash the test chooses; equal keys compare by id alone, so the tag shows
// which map's key object was kept.
struct TKey {
  int id;
  std::string tag;
  // The hash is returned unchanged by support::Hash below, so two keys with different ids and the
  // same h must share a collision bucket.
  std::int64_t h;
  friend bool operator==(const TKey& a, const TKey& b) { return a.id == b.id; }
};

// Raised by each call of support::Hash<TKey>::hash, building a map included, so a test that reads
// it sets it to zero once its maps exist.
inline int hashCalls = 0;

}  // namespace test

template <>
struct support::Hash<test::TKey> {
  // The salt is dropped and the call goes through hash, so a salted call gives the chosen value
  // too and is counted as well.
  static std::int64_t hashWithSalt(std::int64_t, const test::TKey& k) { return hash(k); }
  static std::int64_t hash(const test::TKey& k) {
    ++test::hashCalls;
    return k.h;
  }
};

namespace {

using namespace Data::Zipmesh::Internal;
using support::Lazy;
using test::TKey;
using Entries = std::vector<std::pair<TKey, int>>;
using T = These<int, int>;

constexpr std::int64_t shared = 7;  // the full hash the colliding keys share

// Keys for the first map. a(2) and b(2) compare equal but carry the tags "a2" and "b2", which is
// how a result tells whose key object it stores.
TKey a(int id, std::int64_t h = shared) { return {id, "a" + std::to_string(id), h}; }
TKey b(int id, std::int64_t h = shared) { return {id, "b" + std::to_string(id), h}; }

template <class V>
HashMap<TKey, V> build(const std::vector<std::pair<TKey, V>>& xs) {
  // The order of xs matters for colliding keys: the expected texts below list a bucket in the
  // order its entries were given.
  return Data::HashMap::Internal::fromList(xs);
}

// "tag:value, ..." in the map's own order (trie order, buckets in their order).
template <class V>
std::string entries(const HashMap<TKey, V>& m) {
  std::string out;
  // The separator is put before an entry only when out already holds text. Showing a value forces
  // it, so a failing cell would raise here.
  for (const auto& e : Data::HashMap::Internal::toList(m))
    out += (out.empty() ? "" : ", ") + e.key.tag + ":" + fixture::showValue(e.value);
  return out;
}

// Each row builds two maps, aligns them and compares the text. The tag in the text shows whose key
// was kept, and the position shows where an unmatched entry was added. For a(2) against the bucket
// b1, b2, b3, the result keeps the bucket's order but holds a2 in the place of b2. In the last row
// hash 40 is 32 + 8, so its low bits place b40 between the entries of hash 7 and hash 9.
TEST(HashMapAlign, KeysAndBucketOrderFollowWhereTheEntriesMeet) {
  struct Row {
    const char* meeting;
    Entries m1, m2;
    const char* aligned;
  };
  const Row rows[] = {
      {"leaf, leaf, equal key", {{a(1), 10}}, {{b(1), 20}}, "a1:These 10 20"},
      {"leaf, leaf, unequal key", {{a(1), 10}}, {{b(2), 20}}, "a1:This 10, b2:That 20"},
      {"leaf into bucket, matched",
       {{a(2), 10}},
       {{b(1), 21}, {b(2), 22}, {b(3), 23}},
       "b1:That 21, a2:These 10 22, b3:That 23"},
      {"leaf into bucket, unmatched",
       {{a(4), 10}},
       {{b(1), 21}, {b(2), 22}},
       "b1:That 21, b2:That 22, a4:This 10"},
      {"bucket with leaf, matched: the second map's key",
       {{a(1), 11}, {a(2), 12}},
       {{b(2), 20}},
       "a1:This 11, b2:These 12 20"},
      {"bucket with leaf, unmatched",
       {{a(1), 11}, {a(2), 12}},
       {{b(5), 20}},
       "a1:This 11, a2:This 12, b5:That 20"},
      {"bucket with bucket",
       {{a(1), 11}, {a(2), 12}, {a(3), 13}},
       {{b(4), 24}, {b(2), 22}},
       "a1:This 11, a2:These 12 22, a3:This 13, b4:That 24"},
      {"below branches: bucket with leaf",
       {{a(1), 11}, {a(2), 12}, {a(9, 9), 19}},
       {{b(2), 20}, {b(9, 9), 29}, {b(40, 40), 30}},
       "a1:This 11, b2:These 12 20, b40:That 30, a9:These 19 29"},
  };
  for (const Row& r : rows) {
    // Names the row in a failure message, since all rows share one expectation line.
    SCOPED_TRACE(r.meeting);
    EXPECT_EQ(entries(align(build(r.m1), build(r.m2))), r.aligned);
  }
}

TEST(HashMapZip, IzipWithGetsTheKeyObjectTheResultStores) {
  // The first map holds the hash as a bucket, the second as a single entry: the
  // second map's key is stored, and that is the key f receives.
  const auto m1 = build(Entries{{a(1), 11}, {a(2), 12}});
  // Key 8 is in the second map only and must not reach f.
  const auto m2 = build(Entries{{b(2), 20}, {b(8, 8), 80}});
  // Filled by f through a reference and compared after the result has been read. A single entry
  // also shows that f ran once for the one common key.
  std::vector<std::string> seen;
  const auto zipped = izipWith(
      [&seen](const TKey& k, int x, int y) {
        seen.push_back(k.tag);
        return x + y;
      },
      m1, m2);
  // Key 2 is the only common one: 12 from the first map plus 20 from the second gives 32.
  EXPECT_EQ(entries(zipped), "b2:32");
  EXPECT_EQ(seen, std::vector<std::string>{"b2"});
  // zip keeps the common keys only; none in common gives the empty map.
  EXPECT_EQ(entries(zip(m1, build(Entries{{b(3), 1}}))), "");
}

TEST(HashMapAlign, NoKeyIsHashedWhileAligningOrZipping) {
  // Together the two maps make a bucket meet a single entry at hash 7, a key meet its equal at
  // hash 40, and keys stand alone at hashes 1 and 70.
  const auto m1 = build(Entries{{a(1, 1), 1}, {a(2), 2}, {a(3), 3}, {a(40, 40), 4}});
  const auto m2 = build(Entries{{b(2), 5}, {b(40, 40), 6}, {b(70, 70), 7}});
  // Reset after both maps are built, so that only hashing done by the six calls below can be
  // counted.
  test::hashCalls = 0;
  (void)align(m1, m2);
  (void)alignWith([](const T& t) { return t.isThese(); }, m1, m2);
  (void)ialignWith([](const TKey&, const T& t) { return t.isThese(); }, m1, m2);
  (void)zip(m1, m2);
  (void)zipWith(std::plus<>{}, m1, m2);
  (void)izipWith([](const TKey&, int x, int y) { return x * y; }, m1, m2);
  EXPECT_EQ(test::hashCalls, 0);
}

// Values that raise when read.
HashMap<int, int> failing(const std::vector<std::pair<int, int>>& xs, int failingKey) {
  // Every value is wrapped in a deferred cell, and only the cell of failingKey raises. A
  // failingKey that is not among the keys, such as 99 below, gives a map in which no value fails.
  std::vector<std::pair<int, Lazy<int>>> cells;
  for (const auto& [k, v] : xs)
    cells.emplace_back(k, k == failingKey ? Lazy<int>::defer([]() -> int {
                         throw std::runtime_error("value read");
                       })
                                          : Lazy<int>(v));
  return Data::HashMap::Internal::fromList(cells);
}

TEST(HashMapEvaluation, FunctionsFailOnlyWhereTheirValuesAreRead) {
  const auto m1 = failing({{1, 10}, {2, 20}, {3, 30}}, 99);
  const auto m2 = failing({{2, 200}, {3, 300}, {4, 400}}, 99);
  // alignWith: the structure is built, one value fails when it is read.
  const auto aligned = alignWith(
      [](const T& t) {
        // Only key 2 has the left value 20. Key 4 exists in the second map alone, so it has no
        // left side and yields -1.
        if (t.hasLeft() && t.left() == 20) throw std::runtime_error("f failed");
        return t.hasLeft() ? t.left() : -1;
      },
      m1, m2);
  EXPECT_EQ(Data::HashMap::Internal::lookup(1, aligned)->force(), 10);
  EXPECT_EQ(Data::HashMap::Internal::lookup(4, aligned)->force(), -1);
  // The failure belongs to key 2's own cell: keys 1 and 4 were read just before from the same map
  // without raising.
  EXPECT_THROW((void)Data::HashMap::Internal::lookup(2, aligned)->force(), std::runtime_error);
  // zipWith: f runs for every common key during the call.
  EXPECT_THROW((void)zipWith(
                   [](int x, int y) {
                     // 30 is the first map's value for key 3, which both maps hold, so the call
                     // itself raises although its result is discarded.
                     if (x == 30) throw std::runtime_error("f failed");
                     return x + y;
                   },
                   m1, m2),
               std::runtime_error);
  // zip and align move the stored cells without reading them.
  const auto bad1 = failing({{1, 10}, {2, 20}}, 2), bad2 = failing({{2, 0}, {3, 0}}, 3);
  const auto pairs = zip(bad1, bad2);
  // Forcing the entry yields a pair of cells that are still deferred. The first raises when
  // forced, as key 2 fails in bad1, while the second gives 0.
  const auto pair2 = Data::HashMap::Internal::lookup(2, pairs)->force();
  EXPECT_THROW((void)pair2.first.force(), std::runtime_error);
  EXPECT_EQ(pair2.second.force(), 0);
  const auto both = align(bad1, bad2);
  // Asking which case the value is leaves the failing cell alone; only right() on the next line
  // reads it.
  EXPECT_TRUE(Data::HashMap::Internal::lookup(3, both)->force().isThat());
  EXPECT_THROW((void)Data::HashMap::Internal::lookup(3, both)->force().right(), std::runtime_error);
}

TEST(HashMapEvaluation, SplitsReadOnlyTheirOwnSideAndRunTheFunctionOncePerKey) {
  const auto boom = Lazy<int>::defer([]() -> int { throw std::runtime_error("right read"); });
  // The failing cell sits only on right sides, at keys 1 and 3, so the left map can be read in
  // full as {1: 1, 2: 2}.
  const auto these = Data::HashMap::Internal::fromList(
      std::vector<std::pair<int, T>>{{1, T::These_(1, boom)}, {2, T::This(2)}, {3, T::That(boom)}});
  const auto [left, right] = unalign(these);
  EXPECT_EQ(fixture::showMap(left.force()), "{1: 1, 2: 2}");
  EXPECT_THROW((void)right.force(), std::runtime_error);

  int calls = 0;
  const auto m =
      Data::HashMap::Internal::fromList(std::vector<std::pair<int, int>>{{1, 1}, {2, 2}});
  const auto [l, r] = unalignWith(
      [&calls](int v) {
        ++calls;
        return v == 1 ? T::These_(v, -v) : T::That(-v);
      },
      m);
  // 1 becomes These 1 -1 and appears in both maps, while 2 becomes That -2 and appears only on the
  // right. The two operands may be evaluated in either order, and the expected text and count hold
  // for both.
  EXPECT_EQ(fixture::showMap(*l) + fixture::showMap(*r), "{1: 1}{1: -1, 2: -2}");
  // Two keys and two calls, although both halves were read: they share each result of the
  // function.
  EXPECT_EQ(calls, 2);

  calls = 0;
  const auto [xs, ys] = unzipWith(
      [&calls](int v) {
        ++calls;
        return std::pair(v, v * 10);
      },
      m);
  // Nothing has been applied yet; the calls happen when a half is first read.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(fixture::showMap(*xs) + fixture::showMap(*ys), "{1: 1, 2: 2}{1: 10, 2: 20}");
  EXPECT_EQ(calls, 2);
}

TEST(HashMapErrors, OopsAndTheMergeStepRaiseTheirExactTexts) {
  try {
    oops("something odd");
    // Reached only if oops returns, in which case FAIL ends the test.
    FAIL();
  } catch (const support::FatalError& e) {
    EXPECT_STREQ(e.what(), "Data.Align: internal error: something odd");
  }
  // Four pairings the merge step must reject: the same side twice, a first argument that already
  // has both sides, and the two sides in swapped order. A This followed by a That is accepted, as
  // the last check shows.
  const T pairs[][2] = {{T::That(1), T::That(2)},
                        {T::This(1), T::This(2)},
                        {T::These_(1, 2), T::That(2)},
                        {T::That(2), T::This(1)}};
  for (const auto& p : pairs) {
    try {
      (void)detail::mergeThese(p[0], p[1]);
      FAIL();
    } catch (const support::FatalError& e) {
      EXPECT_STREQ(e.what(), "Data.Align: internal error: Align HashMap: merge");
    }
  }
  EXPECT_EQ(support::show(detail::mergeThese(T::This(1), T::That(2))), "These 1 2");
}

TEST(UnzipDefault, ProjectsEachComponentWhenItsSideIsRead) {
  const auto pairs = std::optional<std::pair<int, std::string>>(std::pair(1, "x"));
  const auto [firsts, seconds] = unzipDefault(pairs);
  // The star forces each half, and showing a string adds the quotes seen in the expected text.
  EXPECT_EQ(support::show(*firsts) + support::show(*seconds), "Just 1Just \"x\"");
  const auto list = support::LazyList<std::pair<int, int>>::fromVector({{1, 2}, {3, 4}});
  const auto [xs, ys] = unzipDefault(list);
  EXPECT_EQ(support::show(*xs) + support::show(*ys), "[1,3][2,4]");
  // An empty map splits into two empty maps.
  const auto [ex, ey] = unzip(HashMap<int, std::pair<int, int>>());
  EXPECT_TRUE(Data::HashMap::Internal::null(*ex) && Data::HashMap::Internal::null(*ey));
}

}  // namespace
