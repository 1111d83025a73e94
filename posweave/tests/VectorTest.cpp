// Tests of the vector's indexed capabilities: one table of every operation over an empty
// vector, a whole vector and a slice at offset 2; the order and evaluation of the strict
// folds; the independence of traversal results.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/Functor/WithIndex/Instances.hpp"
#include "support/Monoid.hpp"

namespace {

using Vec = support::Vector<std::string>;
using LazyStr = support::Lazy<std::string>;
using Strs = std::vector<std::string>;

Strs forced(const support::Vector<std::string>& v) {
  Strs out;
  for (const auto& x : v) out.push_back(x.force());
  return out;
}

// "i:x" for every element, as each operation gathers it.
using Op = std::function<Strs(const Vec&)>;
std::string tag(std::int64_t i, const std::string& x) { return std::to_string(i) + ":" + x; }
Strs cat(Strs a, const Strs& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Each operation's result, as the elements it reports and, for the vectors it builds,
// their offset.
const std::vector<std::pair<const char*, Op>>& operations() {
  static const std::vector<std::pair<const char*, Op>> ops = {
      {"imap",
       [](const Vec& v) {
         auto r = support::imap([](std::int64_t i, const std::string& x) { return tag(i, x); }, v);
         return cat(forced(r), {"offset " + std::to_string(r.offset())});
       }},
      {"ifoldMap",
       [](const Vec& v) {
         return support::ifoldMap<Strs>(
             [](std::int64_t i, const LazyStr& x) { return Strs{tag(i, *x)}; }, v);
       }},
      {"ifoldMapStrict",
       [](const Vec& v) {
         return support::ifoldMapStrict<Strs>(
             [](std::int64_t i, const LazyStr& x) { return Strs{tag(i, *x)}; }, v);
       }},
      {"ifoldr",
       [](const Vec& v) {
         return support::ifoldr([](std::int64_t i, const LazyStr& x,
                                   const support::Lazy<Strs>& r) { return cat({tag(i, *x)}, *r); },
                                Strs{"z"}, v);
       }},
      {"ifoldrStrict",
       [](const Vec& v) {
         return support::ifoldrStrict(
             [](std::int64_t i, const LazyStr& x, const support::Lazy<Strs>& r) {
               return cat({tag(i, *x)}, *r);
             },
             Strs{"z"}, v);
       }},
      {"ifoldl",
       [](const Vec& v) {
         return support::ifoldl([](std::int64_t i, const support::Lazy<Strs>& a,
                                   const LazyStr& x) { return cat(*a, {tag(i, *x)}); },
                                Strs{"z"}, v);
       }},
      {"ifoldlStrict",
       [](const Vec& v) {
         return support::ifoldlStrict([](std::int64_t i, const support::Lazy<Strs>& a,
                                         const LazyStr& x) { return cat(*a, {tag(i, *x)}); },
                                      Strs{"z"}, v);
       }},
      {"itraverse",
       [](const Vec& v) {
         auto r = support::itraverse(
             [](std::int64_t i, const LazyStr& x) { return std::optional(tag(i, *x)); }, v);
         return cat(forced(*r), {"offset " + std::to_string(r->offset())});
       }},
  };
  return ops;
}

TEST(VectorIndexed, EveryOperationOnEmptyWholeAndSlice) {
  const Vec whole = Vec::fromList({"a", "b", "c"});
  const Vec slice = Vec::fromList({"p", "q", "x", "y", "w", "r"}).slice(2, 3);
  ASSERT_EQ(slice.offset(), 2);
  const std::vector<std::pair<const char*, Vec>> inputs = {
      {"empty", Vec()}, {"whole", whole}, {"slice", slice}};
  // expected[operation][input]
  const std::vector<std::vector<Strs>> expected = {
      {{"offset 0"}, {"0:a", "1:b", "2:c", "offset 0"}, {"0:x", "1:y", "2:w", "offset 0"}},
      {{}, {"0:a", "1:b", "2:c"}, {"0:x", "1:y", "2:w"}},
      {{}, {"0:a", "1:b", "2:c"}, {"0:x", "1:y", "2:w"}},
      {{"z"}, {"0:a", "1:b", "2:c", "z"}, {"0:x", "1:y", "2:w", "z"}},
      {{"z"}, {"0:a", "1:b", "2:c", "z"}, {"0:x", "1:y", "2:w", "z"}},
      {{"z"}, {"z", "0:a", "1:b", "2:c"}, {"z", "0:x", "1:y", "2:w"}},
      {{"z"}, {"z", "0:a", "1:b", "2:c"}, {"z", "0:x", "1:y", "2:w"}},
      {{"offset 0"}, {"0:a", "1:b", "2:c", "offset 0"}, {"0:x", "1:y", "2:w", "offset 0"}},
  };
  for (std::size_t o = 0; o < operations().size(); ++o)
    for (std::size_t i = 0; i < inputs.size(); ++i)
      EXPECT_EQ(operations()[o].second(inputs[i].second), expected[o][i])
          << operations()[o].first << " on " << inputs[i].first;
}

// A logging f: the strict folds force z before the first call (f ignores it), then call
// f from the last element (right fold) or the first (left fold).
TEST(VectorIndexed, StrictFoldsForceZFirstThenRunInTheirOrder) {
  const Vec v = Vec::fromList({"a", "b", "c"});
  Strs log;
  auto z = support::Lazy<std::string>::defer([&log] {
    log.push_back("z");
    return std::string("z");
  });
  auto right = [&log](std::int64_t i, const LazyStr& x, const support::Lazy<std::string>&) {
    log.push_back(tag(i, *x));
    return *x;
  };
  EXPECT_EQ(support::ifoldrStrict(right, z, v), "a");
  EXPECT_EQ(log, (Strs{"z", "2:c", "1:b", "0:a"}));

  log.clear();
  auto z2 = support::Lazy<std::string>::defer([&log] {
    log.push_back("z");
    return std::string("z");
  });
  auto left = [&log](std::int64_t i, const support::Lazy<std::string>&, const LazyStr& x) {
    log.push_back(tag(i, *x));
    return *x;
  };
  EXPECT_EQ(support::ifoldlStrict(left, z2, v), "c");
  EXPECT_EQ(log, (Strs{"z", "0:a", "1:b", "2:c"}));

  // A failing z fails the strict folds even on the empty vector, and never the lazy
  // left fold whose f ignores its accumulator.
  auto bad =
      support::Lazy<std::string>::defer([]() -> std::string { throw std::runtime_error("z"); });
  EXPECT_THROW((void)support::ifoldlStrict(left, bad, Vec()), std::runtime_error);
  EXPECT_THROW((void)support::ifoldrStrict(right, bad, Vec()), std::runtime_error);
  log.clear();
  EXPECT_EQ(support::ifoldl(left, bad, v), "c");
  EXPECT_EQ(log, (Strs{"2:c"}));
}

TEST(VectorIndexed, LazyFoldsAndImapRunOnlyWhatIsUsed) {
  const Vec v = Vec::fromList({"a", "b", "c"});
  int calls = 0;
  auto firstOnly = [&calls](std::int64_t, const LazyStr& x, const support::Lazy<std::string>&) {
    ++calls;
    return *x;
  };
  EXPECT_EQ(support::ifoldr(firstOnly, std::string("z"), v), "a");
  EXPECT_EQ(calls, 1);

  calls = 0;
  auto mapped = support::imap(
      [&calls](std::int64_t i, const std::string& x) {
        ++calls;
        if (i == 1) throw std::runtime_error("1");
        return x + x;
      },
      v);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(mapped.at(2), "cc");
  EXPECT_THROW((void)mapped.at(1), std::runtime_error);
  EXPECT_EQ(calls, 2);
}

// imap keeps its function in one of two ways (copied into each element, or one counted
// copy for all) and each source element in one of two (its value, or the deferred
// element): whichever, element i is f(i, x_i), run on first use and once, shared by
// copies, raising only where it is read, and living on after the source vector and
// the caller's function are gone.
std::string suffixed(std::int64_t i, const std::string& x) { return x + std::to_string(i); }

TEST(VectorIndexed, ImapElementsStayDeferredWhateverHoldsTheFunction) {
  int sourceRuns = 0;
  auto pending = [&sourceRuns](std::string x) {
    return LazyStr::defer([&sourceRuns, x] {
      ++sourceRuns;
      if (x == "bad") throw std::runtime_error("source");
      return x;
    });
  };
  int calls = 0;
  const std::string tail = std::string(40, '.');  // no small-string storage to hide a dangle
  // Each way of mapping, and what it appends after the position.
  struct Case {
    const char* name;
    std::function<Vec(const Vec&)> map;
    std::string extra;
  };
  const Case cases[] = {
      {"no captures",
       [](const Vec& v) {
         return support::imap([](std::int64_t i, const std::string& x) { return suffixed(i, x); },
                              v);
       },
       ""},
      {"function pointer", [](const Vec& v) { return support::imap(&suffixed, v); }, ""},
      {"reference capture",
       [&calls](const Vec& v) {
         return support::imap(
             [&calls](std::int64_t i, const std::string& x) {
               ++calls;
               return suffixed(i, x);
             },
             v);
       },
       ""},
      {"owned capture",
       [&tail](const Vec& v) {
         std::string own = "!" + tail;
         return support::imap(
             [own](std::int64_t i, const std::string& x) { return suffixed(i, x) + own; }, v);
       },
       "!" + tail},
  };
  for (const auto& [name, map, extra] : cases) {
    sourceRuns = 0;
    calls = 0;
    Vec mapped;
    {
      // Ready, pending, failing and ready again.
      support::Vector<std::string>::Builder b(4);
      b.write(0, LazyStr(std::string("a") + tail));
      b.write(1, pending("b" + tail));
      b.write(2, pending("bad"));
      b.write(3, LazyStr(std::string("d") + tail));
      const Vec source = std::move(b).freeze();
      mapped = map(source.slice(0, 4));
    }
    EXPECT_EQ(sourceRuns, 0) << name;
    EXPECT_EQ(calls, 0) << name;
    const Vec copy = mapped;
    EXPECT_EQ(mapped.at(3), "d" + tail + "3" + extra) << name;
    EXPECT_EQ(mapped.at(1), "b" + tail + "1" + extra) << name;
    EXPECT_THROW((void)mapped.at(2), std::runtime_error) << name;
    EXPECT_THROW((void)copy.at(2), std::runtime_error) << name;
    EXPECT_EQ(copy.at(1), "b" + tail + "1" + extra) << name;
    EXPECT_TRUE(copy.index(1).evaluated()) << name << ": copies share the computed element";
    EXPECT_FALSE(copy.index(0).evaluated()) << name << ": an unread element stays pending";
    EXPECT_EQ(copy.at(0), "a" + tail + "0" + extra) << name;
    EXPECT_EQ(sourceRuns, 2) << name << ": each pending source element runs once";
    EXPECT_EQ(calls, std::string(name) == "reference capture" ? 3 : 0) << name;
  }
}

// A function with state of its own keeps one state for all elements, in the order the
// elements are first read.
TEST(VectorIndexed, ImapSharesOneStatefulFunctionAmongElements) {
  const Vec v = Vec::fromList({"a", "b", "c"});
  auto mapped = support::imap(
      [reads = 0](std::int64_t, const std::string& x) mutable {
        return x + std::to_string(++reads);
      },
      v);
  EXPECT_EQ(mapped.at(2), "c1");
  EXPECT_EQ(mapped.at(0), "a2");
  EXPECT_EQ(mapped.at(2), "c1");
  EXPECT_EQ(mapped.at(1), "b3");
}

// Elements that are deferred values themselves reach f as they are stored: f decides
// whether to force them.
TEST(VectorIndexed, ImapHandsElementsThatAreDeferredValuesToFUnforced) {
  using Inner = support::Lazy<int>;
  const Inner failing = Inner::defer([]() -> int { throw std::runtime_error("inner"); });
  const auto v = support::Vector<Inner>::fromList(std::vector<Inner>{Inner(1), failing});
  auto mapped = support::imap(
      [](std::int64_t i, const Inner& x) { return i == 1 ? (x.evaluated() ? 1 : -1) : *x + 10; },
      v);
  EXPECT_EQ(mapped.at(0), 11);
  EXPECT_EQ(mapped.at(1), -1);
}

TEST(VectorIndexed, MonoidalFoldsStopAtTheFirstPresentValue) {
  const Vec v = Vec::fromList({"a", "b", "c", "d", "e"});
  for (bool strict : {false, true}) {
    Strs called;
    auto f = [&called](std::int64_t i, const LazyStr& x) {
      called.push_back(*x);
      return support::First<std::int64_t>{i == 2 ? std::optional<std::int64_t>(i) : std::nullopt};
    };
    const auto r = strict ? support::ifoldMapStrict<support::First<std::int64_t>>(f, v)
                          : support::ifoldMap<support::First<std::int64_t>>(f, v);
    EXPECT_EQ(r.getFirst, 2);
    EXPECT_EQ(called, (Strs{"a", "b", "c"})) << strict;
  }
}

// A slice of three elements from offset 2: 8 vectors, the first element varying
// slowest, each of length 3, offset 0 and an array no other shares.
TEST(VectorIndexed, ListTraversalGivesEveryCombinationEachWithItsOwnArray) {
  const Vec v = Vec::fromList({"-", "-", "a", "b", "c", "-"}).slice(2, 3);
  auto f = [](std::int64_t, const LazyStr& x) { return std::vector<std::string>{*x, *x + "'"}; };
  const std::vector<Vec> results = support::itraverse(f, v);
  ASSERT_EQ(results.size(), 8u);
  for (std::size_t r = 0; r < results.size(); ++r) {
    Strs expected = {(r & 4) ? "a'" : "a", (r & 2) ? "b'" : "b", (r & 1) ? "c'" : "c"};
    EXPECT_EQ(forced(results[r]), expected) << r;
    EXPECT_EQ(results[r].offset(), 0);
    EXPECT_FALSE(sameArray(results[r], v));
    for (std::size_t s = 0; s < r; ++s)
      EXPECT_FALSE(sameArray(results[r], results[s])) << r << " " << s;
  }
}

TEST(VectorIndexed, OptionalTraversalStopsCallingFAtTheFirstEmptyResult) {
  const Vec v = Vec::fromList({"a", "b", "c"});
  Strs called;
  auto f = [&called](std::int64_t i, const LazyStr& x) {
    called.push_back(*x);
    return i == 1 ? std::nullopt : std::optional<std::string>(*x);
  };
  EXPECT_FALSE(support::itraverse(f, v).has_value());
  EXPECT_EQ(called, (Strs{"a", "b"}));
}

}  // namespace
