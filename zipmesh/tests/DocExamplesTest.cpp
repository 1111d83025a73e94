// The examples of the public headers' opening comments and of docs/zipmesh.md, each
// written out as it is printed there and checked against the result it names.
// check_examples.py (run by ctest) fails when an example's code is not in this file.
#include <gtest/gtest.h>
#include <Data/Align.hpp>
#include <Data/Crosswalk.hpp>
#include <Data/Zip.hpp>
#include <Data/Zipmesh.hpp>
#include <Data/Zipmesh/Indexed.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Fixture.hpp"
#include "support/Monoid.hpp"
#include "support/Show.hpp"

// docs/zipmesh.md, "Writing an instance".
template <class A>
struct Cells {
  // An eager container: unlike the lazy lists, its operations call the function for each element
  // before they return, so they suit finite data only.
  std::vector<A> items;
};

// A specialisation like this must be declared before the first use that would instantiate the
// template for Cells, so these records stand ahead of the tests.
template <class A>
struct support::Functor<Cells<A>> {
  template <class F>
  static auto fmap(F f, const Cells<A>& x) {
    // The function may return a reference or a const value; decay turns that into a type a vector
    // can store. F& is used because f is called repeatedly as an lvalue.
    Cells<std::decay_t<std::invoke_result_t<F&, const A&>>> out;
    for (const A& a : x.items) out.items.push_back(f(a));
    return out;
  }
};

// Only alignWith is given, so the plain align called on Cells in the tests is answered by the
// library's default.
template <class A>
struct Data::Zipmesh::Internal::Zipmesh<Cells<A>> {
  template <class G, class B>
  static auto alignWith(G g, const Cells<A>& a, const Cells<B>& b) {
    using T = support::These<A, B>;
    Cells<std::decay_t<std::invoke_result_t<G&, const T&>>> out;
    // The longer length, so that no element of either side is lost. Two empty inputs give 0 and an
    // empty result.
    const std::size_t n = std::max(a.items.size(), b.items.size());
    for (std::size_t i = 0; i < n; ++i) {
      const bool l = i < a.items.size(), r = i < b.items.size();
      // Since i is below the longer length, at least one of l and r is true. The last branch is
      // thus reached only when b has an element at i, and no index goes out of bounds. For {1} and
      // {5, 6}, i = 0 gives These 1 5 and i = 1 gives That 6.
      out.items.push_back(g(l && r ? T::These_(a.items[i], b.items[i])
                            : l    ? T::This(a.items[i])
                                   : T::That(b.items[i])));
    }
    return out;
  }
};

template <class A>
struct Data::Zipmesh::Internal::Zip<Cells<A>> {
  template <class G, class B>
  static auto zipWith(G g, const Cells<A>& a, const Cells<B>& b) {
    // g receives the two elements as separate arguments here, not as one These value as in
    // alignWith.
    Cells<std::decay_t<std::invoke_result_t<G&, const A&, const B&>>> out;
    // The shorter length bounds the loop, so both indexes are valid and an empty side gives an
    // empty result. {1, 2, 3} with {10, 20} stops after two pairs.
    for (std::size_t i = 0; i < std::min(a.items.size(), b.items.size()); ++i)
      out.items.push_back(g(a.items[i], b.items[i]));
    return out;
  }
};

// Every public name of the library is offered by Data/Zipmesh.hpp.
namespace public_names {
using Data::Zipmesh::Align;
using Data::Zipmesh::align;
using Data::Zipmesh::alignStreamWith;
using Data::Zipmesh::alignVectorWith;
using Data::Zipmesh::alignWith;
using Data::Zipmesh::AnyBundle;
using Data::Zipmesh::AnyState;
using Data::Zipmesh::AnyStep;
using Data::Zipmesh::AnyStream;
using Data::Zipmesh::Bundle;
using Data::Zipmesh::Chunk;
using Data::Zipmesh::chunksOf;
using Data::Zipmesh::Compose;
using Data::Zipmesh::eraseBundle;
using Data::Zipmesh::eraseStream;
using Data::Zipmesh::GenericVector;
using Data::Zipmesh::HashMap;
using Data::Zipmesh::ialignWith;
using Data::Zipmesh::IdentityContext;
using Data::Zipmesh::IntMap;
using Data::Zipmesh::irepeat;
using Data::Zipmesh::IsAlign;
using Data::Zipmesh::IsAnyStream;
using Data::Zipmesh::IsRepeat;
using Data::Zipmesh::IsRepeatWithIndex;
using Data::Zipmesh::IsSemigroup;
using Data::Zipmesh::IsUnalign;
using Data::Zipmesh::IsUnzip;
using Data::Zipmesh::IsZip;
using Data::Zipmesh::IsZipmesh;
using Data::Zipmesh::IsZipmeshWithIndex;
using Data::Zipmesh::IsZipWithIndex;
using Data::Zipmesh::izipWith;
using Data::Zipmesh::larger;
using Data::Zipmesh::lpadZip;
using Data::Zipmesh::lpadZipWith;
using Data::Zipmesh::makeBundle;
using Data::Zipmesh::makeStream;
using Data::Zipmesh::mapStream;
using Data::Zipmesh::nil;
using Data::Zipmesh::nilBundle;
using Data::Zipmesh::nilStream;
using Data::Zipmesh::NonEmpty;
using Data::Zipmesh::oops;
using Data::Zipmesh::padZip;
using Data::Zipmesh::padZipWith;
using Data::Zipmesh::Pair;
using Data::Zipmesh::Position;
using Data::Zipmesh::Product;
using Data::Zipmesh::Proxy;
using Data::Zipmesh::Repeat;
using Data::Zipmesh::repeat;
using Data::Zipmesh::RepeatWithIndex;
using Data::Zipmesh::rpadZip;
using Data::Zipmesh::rpadZipWith;
using Data::Zipmesh::salign;
using Data::Zipmesh::sappend;
using Data::Zipmesh::Semigroup;
using Data::Zipmesh::SizeHint;
using Data::Zipmesh::smaller;
using Data::Zipmesh::Step;
using Data::Zipmesh::Stream;
using Data::Zipmesh::These;
using Data::Zipmesh::Tree;
using Data::Zipmesh::Unalign;
using Data::Zipmesh::unalign;
using Data::Zipmesh::unalignWith;
using Data::Zipmesh::Unzip;
using Data::Zipmesh::unzip;
using Data::Zipmesh::unzipDefault;
using Data::Zipmesh::unzipWith;
using Data::Zipmesh::Void;
using Data::Zipmesh::Zip;
using Data::Zipmesh::zip;
using Data::Zipmesh::ZipList;
using Data::Zipmesh::Zipmesh;
using Data::Zipmesh::ZipmeshWithIndex;
using Data::Zipmesh::zipStream;
using Data::Zipmesh::zipWith;
using Data::Zipmesh::ZipWithIndex;
}  // namespace public_names

namespace {

using fixture::showValue;
using support::show;

// Each example has a block of its own, so names such as rows, merged and L, and the using
// directive of the last one, do not reach the others.
TEST(DocExamples, HeaderOpenings) {
  {  // Data/Zipmesh.hpp
    // An optional aligns to a value as soon as one side has one; the empty second side turns the
    // result into This.
    auto both = Data::Zipmesh::align(std::optional<int>(1), std::optional<int>());
    EXPECT_EQ(show(both), "Just (This 1)");
  }
  {  // Data/Align.hpp
    auto merged =
        Data::Align::salign(std::optional<std::string>("a"), std::optional<std::string>("b"));
    // merged is an optional around a deferred string, so it takes -> to reach the cell and force()
    // to run the append. The -> needs a value to be present, which holds because both inputs have
    // one.
    EXPECT_EQ(show(merged->force()), R"("ab")");
  }
  {  // Data/Zip.hpp
    using L = support::LazyList<std::string>;
    Data::Zip::Zippy<L> x{L::fromVector({"a", "b"})}, y{L::fromVector({"c"})};
    // The sum joins elements position by position and stops at the shorter list, so "b" has no
    // partner and is dropped. salign would have kept it.
    x = x + y;
    EXPECT_EQ(show(x.getZippy), R"(["ac"])");
  }
  {  // Data/Crosswalk.hpp
    using support::LazyList;
    auto rows = LazyList<LazyList<int>>::fromVector(
        {LazyList<int>::fromVector({1, 2}), LazyList<int>::fromVector({3})});
    // Turns rows into columns even when the rows differ in length: 1 and 3 form the first column,
    // and 2 stands alone because the second row has ended. The columns are deferred, hence the
    // force() before they are shown.
    auto columns = Data::Crosswalk::sequenceL(rows);
    EXPECT_EQ(show(columns.map([](const auto& row) { return row.force(); })), "[[1,3],[2]]");
  }
  {  // Data/Zipmesh/Indexed.hpp
    auto numbered = Data::Zipmesh::Indexed::irepeat<support::LazyList<int>>(
        [](std::int64_t i) { return i * i; });
    // take bounds the list before it is shown; the indexes 0 to 3 give the squares.
    EXPECT_EQ(show(numbered.take(4)), "[0,1,4,9]");
  }
  {  // Data/Zipmesh/Internal.hpp
    using namespace Data::Zipmesh::Internal;
    using Sums = support::LazyList<support::Sum<int>>;
    auto xs = Sums::fromVector({{1}, {2}, {3}});
    auto ys = Sums::fromVector({{10}});
    // Where both lists have an element the sums are added, 1 + 10 = 11; 2 and 3 have no partner
    // and pass through unchanged.
    auto merged = salign(xs, ys);
    EXPECT_EQ(show(merged.map([](const auto& s) { return s->getSum; })), "[11,2,3]");
  }
}

TEST(DocExamples, ThePage) {
  using namespace Data::Zipmesh;
  using support::LazyList;
  {  // The main road.
    auto xs = LazyList<int>::fromVector({1, 2, 3}), ys = LazyList<int>::fromVector({10});
    EXPECT_EQ(show(align(xs, ys)), "[These 1 10,This 2,This 3]");
    EXPECT_EQ(show(zipWith(std::minus<>{}, xs, ys)), "[-9]");
    // Runs to the longer list like align, but marks the missing side as Nothing in a pair.
    EXPECT_EQ(show(padZip(xs, ys)), "[(Just 1,Just 10),(Just 2,Nothing),(Just 3,Nothing)]");
    // The right list sets the length, so the repeated 1 on the left is cut off after two elements:
    // 1 + 10 and 1 + 20. The left value arrives as an optional because that side could run out
    // first; here it does not, so value_or never falls back to 0.
    EXPECT_EQ(show(lpadZipWith([](std::optional<int> a, int b) { return a.value_or(0) + b; },
                               repeat<LazyList<int>>(1), LazyList<int>::fromVector({10, 20}))),
              "[11,21]");
    EXPECT_EQ(show(align(std::optional<int>(1), std::optional<int>())), "Just (This 1)");
  }
  {  // Writing an instance.
    const auto pairs = zip(Cells<int>{{1, 2, 3}}, Cells<int>{{10, 20}}).items;
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into more macro arguments.
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}}));
    const auto aligned = align(Cells<int>{{1}}, Cells<int>{{5, 6}}).items;
    EXPECT_EQ(show(std::vector(aligned.begin(), aligned.end())), "[These 1 5,That 6]");
  }
  {  // Maps.
    // Key 1 is only in the first map, 3 only in the second and 2 in both. align therefore keeps
    // all three keys, while zip keeps only 2.
    std::map<int, std::string> m1{{1, "a"}, {2, "b"}}, m2{{2, "x"}, {3, "y"}};
    EXPECT_EQ(fixture::showMap(align(m1, m2)), R"({1: This "a", 2: These "b" "x", 3: That "y"})");
    EXPECT_EQ(fixture::showMap(zip(m1, m2)), R"({2: ("b","x")})");
    // Splitting the aligned map gives back both inputs: a key goes only into the half whose side
    // it had, so 1 is absent on the right and 3 on the left. Each half is deferred until force().
    auto [left, right] = unalign(align(m1, m2));
    EXPECT_EQ(fixture::showMap(left.force()), R"({1: "a", 2: "b"})");
    EXPECT_EQ(fixture::showMap(right.force()), R"({2: "x", 3: "y"})");
  }
  {  // Crosswalk.
    using Data::Crosswalk::crosswalk;
    using Data::Crosswalk::sequenceL;
    auto rows = LazyList<LazyList<int>>::fromVector(
        {LazyList<int>::fromVector({1, 2}), LazyList<int>::fromVector({3})});
    EXPECT_EQ(show(sequenceL(rows).map([](const auto& row) { return row.force(); })),
              "[[1,3],[2]]");
    // Odd numbers give an empty optional and add nothing; the values of the even ones are gathered
    // into one list inside a single optional. That list is deferred, so it is forced below.
    const auto evens =
        crosswalk([](int x) { return x % 2 ? std::optional<int>() : std::optional<int>(x); },
                  LazyList<int>::fromVector({1, 2, 3, 4}));
    EXPECT_EQ(show(evens->force()), "[2,4]");
  }
  {  // Zippy.
    using Data::Zip::Zippy;
    using L = LazyList<std::string>;
    Zippy<L> x{L::fromVector({"a", "b"})};
    x = x + Zippy<L>{L::fromVector({"c"})};
    EXPECT_EQ(show(x.getZippy), R"(["ac"])");
    // Works on the x reassigned above, which is ["ac"], and combines two copies of it into "acac".
    EXPECT_EQ(show(Data::Zip::stimes(2, x).getZippy), R"(["acac"])");
  }
}

}  // namespace
