// An instance written the natural way, against plain elements: every function it is
// handed (its own operations' arguments, the defaults' adapters) is called on the
// values it stores, and every default and derived operation still works. Results are
// compared with a plain loop over std::vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Data/Zip.hpp"
#include "Data/Zipmesh/Internal.hpp"
#include "support/Monoid.hpp"

namespace test {

// The instance gives fmap, imap, alignWith, zipWith and unzipWith, each calling its
// function on plain elements; align, zip, unzip, ialignWith and izipWith are defaults.
template <class A>
struct Cells {
  std::vector<A> items;
};

}  // namespace test

template <class A>
struct support::Functor<test::Cells<A>> {
  template <class F>
  static auto fmap(F f, const test::Cells<A>& x) {
    test::Cells<std::decay_t<std::invoke_result_t<F&, const A&>>> out;
    for (const A& a : x.items) out.items.push_back(f(a));
    return out;
  }
};
template <class A>
struct support::FunctorWithIndex<test::Cells<A>> {
  using index_type = std::int64_t;
  template <class F>
  static auto imap(F f, const test::Cells<A>& x) {
    test::Cells<std::decay_t<std::invoke_result_t<F&, std::int64_t, const A&>>> out;
    for (std::size_t i = 0; i < x.items.size(); ++i)
      out.items.push_back(f(static_cast<std::int64_t>(i), x.items[i]));
    return out;
  }
};

namespace Data::Zipmesh::Internal {

template <class A>
struct Zipmesh<test::Cells<A>> {
  template <class G, class B>
  static auto alignWith(G g, const test::Cells<A>& a, const test::Cells<B>& b) {
    using T = These<A, B>;
    test::Cells<std::decay_t<std::invoke_result_t<G&, const T&>>> out;
    const std::size_t n = std::max(a.items.size(), b.items.size());
    for (std::size_t i = 0; i < n; ++i) {
      const bool l = i < a.items.size(), r = i < b.items.size();
      out.items.push_back(g(l && r ? T::These_(a.items[i], b.items[i])
                            : l    ? T::This(a.items[i])
                                   : T::That(b.items[i])));
    }
    return out;
  }
};
template <class A>
struct Zip<test::Cells<A>> {
  template <class G, class B>
  static auto zipWith(G g, const test::Cells<A>& a, const test::Cells<B>& b) {
    test::Cells<std::decay_t<std::invoke_result_t<G&, const A&, const B&>>> out;
    for (std::size_t i = 0; i < std::min(a.items.size(), b.items.size()); ++i)
      out.items.push_back(g(a.items[i], b.items[i]));
    return out;
  }
};
template <class A>
struct Unzip<test::Cells<A>> {
  template <class G>
  static auto unzipWith(G g, const test::Cells<A>& x) {
    using P = std::decay_t<std::invoke_result_t<G&, const A&>>;
    std::pair<test::Cells<typename P::first_type>, test::Cells<typename P::second_type>> out;
    for (const A& a : x.items) {
      P p = g(a);
      out.first.items.push_back(p.first);
      out.second.items.push_back(p.second);
    }
    return out;
  }
};
template <class A>
struct ZipmeshWithIndex<test::Cells<A>> {
  using index_type = std::int64_t;
};
template <class A>
struct ZipWithIndex<test::Cells<A>> {
  using index_type = std::int64_t;
};

}  // namespace Data::Zipmesh::Internal

namespace {

using namespace Data::Zipmesh::Internal;
using test::Cells;

static_assert(IsZip<Cells<int>> && IsUnzip<Cells<int>> && IsZipWithIndex<Cells<int>>);

// The plain-loop model: the pairs at the positions both have.
std::vector<std::pair<int, int>> zipModel(const std::vector<int>& xs, const std::vector<int>& ys) {
  std::vector<std::pair<int, int>> out;
  for (std::size_t i = 0; i < std::min(xs.size(), ys.size()); ++i) out.emplace_back(xs[i], ys[i]);
  return out;
}

TEST(NaturalInstance, DefaultsWorkOnPlainElements) {
  const std::vector<std::vector<int>> samples = {{}, {1}, {1, 2, 3}, {10, 20}, {7, 8, 9, 10}};
  for (const auto& xs : samples)
    for (const auto& ys : samples) {
      SCOPED_TRACE(support::show(xs) + " " + support::show(ys));
      const Cells<int> a{xs}, b{ys};
      const auto model = zipModel(xs, ys);
      // zip from zipWith: the pairs themselves.
      EXPECT_EQ(zip(a, b).items, model);
      // izipWith from imap over zip.
      std::vector<std::int64_t> expectedIndexed;
      for (std::size_t i = 0; i < model.size(); ++i)
        expectedIndexed.push_back(static_cast<std::int64_t>(i) * 1000 + model[i].first * 10 +
                                  model[i].second);
      EXPECT_EQ(
          izipWith([](std::int64_t i, int x, int y) { return i * 1000 + x * 10 + y; }, a, b).items,
          expectedIndexed);
      // align from alignWith; padZip and salign through it.
      const auto aligned = align(a, b);
      ASSERT_EQ(aligned.items.size(), std::max(xs.size(), ys.size()));
      const auto padded = padZip(a, b).items;
      for (std::size_t i = 0; i < aligned.items.size(); ++i) {
        const std::optional<int> l = i < xs.size() ? std::optional(xs[i]) : std::nullopt;
        const std::optional<int> r = i < ys.size() ? std::optional(ys[i]) : std::nullopt;
        EXPECT_EQ(aligned.items[i].hasLeft(), l.has_value());
        EXPECT_EQ(aligned.items[i].hasRight(), r.has_value());
        EXPECT_EQ(padded[i], std::pair(l, r));
      }
    }
}

TEST(NaturalInstance, TheIssueReproducerAndTheOtherDefaults) {
  const auto pairs = zip(Cells<int>{{1, 2, 3}}, Cells<int>{{10, 20}});
  EXPECT_EQ(pairs.items, (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}}));
  // unzip from unzipWith gives back the sides.
  const auto [l, r] = unzip(pairs);
  EXPECT_EQ(l.items, (std::vector<int>{1, 2}));
  EXPECT_EQ(r.items, (std::vector<int>{10, 20}));
  // salign with a semigroup of the elements.
  const auto words = salign(Cells<std::string>{{"a", "b", "c"}}, Cells<std::string>{{"x"}});
  EXPECT_EQ(words.items, (std::vector<std::string>{"ax", "b", "c"}));
  // ialignWith from imap over align.
  const auto ia = ialignWith(
      [](std::int64_t i, const These<int, int>& t) { return std::to_string(i) + support::show(t); },
      Cells<int>{{1}}, Cells<int>{{5, 6}});
  EXPECT_EQ(ia.items, (std::vector<std::string>{"0These 1 5", "1That 6"}));
}

// Zippy over the same instance: its combination and sequencings are handed to the
// instance's zipWith, which calls them on values.
TEST(NaturalInstance, ZippyOverIt) {
  using Data::Zip::Zippy;
  Zippy<Cells<std::string>> x{{{"a", "b", "c"}}};
  x = x + Zippy<Cells<std::string>>{{{"x", "y"}}};
  EXPECT_EQ(x.getZippy.items, (std::vector<std::string>{"ax", "by"}));
  const Zippy<Cells<int>> ns{{{1, 2, 3}}};
  EXPECT_EQ(Data::Zip::applyRight(ns, x).getZippy.items, (std::vector<std::string>{"ax", "by"}));
  EXPECT_EQ(Data::Zip::applyLeft(ns, x).getZippy.items, (std::vector<int>{1, 2}));
}

}  // namespace
