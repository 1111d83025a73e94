// The worked examples of the function, wrapper and map instances, one table: each row
// builds a result through the public entry points and shows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "Data/Zipmesh/Internal.hpp"
#include "Fixture.hpp"

namespace {

using namespace Data::Zipmesh::Internal;
using fixture::list;
using fixture::showMap;
using support::LazyList;
using support::show;

using Fn = std::function<int(int)>;
// Never defined: it serves only as a type argument to tell one Tagged type from another, and no
// object of it is made.
struct Tag;

// Which classes each container has (a Product or Compose has a class only where its
// components do).
using L = LazyList<int>;
using TI = These<int, int>;
static_assert(IsAlign<Product<L, std::optional<int>>>);
// One component without the class is enough to deny it to the whole Product, although the list has
// it.
static_assert(!IsAlign<Product<L, NonEmpty<int>>>);
static_assert(IsUnalign<Product<std::optional<int>, std::optional<int>>>);
// The optional can be unaligned but the list cannot, so this Product cannot either; the line above
// has two optionals and can.
static_assert(!IsUnalign<Product<L, std::optional<int>>>);
static_assert(IsRepeatWithIndex<Product<L, std::optional<int>>>);
static_assert(IsAlign<Compose<support::LazyList<L>>>);
// The inner lists align, but the outer container must have the class as well.
static_assert(!IsAlign<Compose<NonEmpty<L>>>);
static_assert(IsZipWithIndex<Compose<support::LazyList<L>>>);
static_assert(IsUnzip<Compose<support::LazyList<L>>>);
static_assert(IsZipWithIndex<std::map<int, int>> && IsUnzip<std::map<int, int>> &&
              IsAlign<std::map<int, int>>);
// unalign is checked with These elements, since those are what it splits.
static_assert(IsUnalign<IntMap<TI>> && IsZipWithIndex<IntMap<int>>);
static_assert(IsZipWithIndex<HashMap<int, int>> && IsAlign<HashMap<int, int>> &&
              IsUnzip<HashMap<int, int>>);
static_assert(IsUnalign<HashMap<int, TI>>);
// The maps have align but no repeat, the reverse of what the next assertion says of functions.
static_assert(!IsRepeat<HashMap<int, int>> && !IsRepeat<std::map<int, int>>);
// IsAlign is false for functions, and below for Identity, yet align itself is called on both in
// the table. IsAlign thus asks for more than a working align.
static_assert(IsRepeatWithIndex<std::function<int(int)>> && !IsAlign<std::function<int(int)>>);
static_assert(IsRepeatWithIndex<support::Identity<int>> && IsUnzip<support::Identity<int>> &&
              !IsAlign<support::Identity<int>>);
static_assert(IsRepeatWithIndex<support::Tagged<Tag, int>> && IsUnzip<support::Tagged<Tag, int>>);
static_assert(IsRepeatWithIndex<Proxy<int>> && IsAlign<Proxy<int>> && IsUnalign<Proxy<TI>> &&
              IsUnzip<Proxy<std::pair<int, int>>>);

// The three map types built from the same entries.
template <class V>
std::map<std::int64_t, V> ordered(std::vector<std::pair<std::int64_t, V>> xs) {
  // For equal keys std::map keeps the first entry it is given. The entries used in this file have
  // distinct keys, so this does not affect the rows.
  return {xs.begin(), xs.end()};
}
template <class V>
IntMap<V> intMap(std::vector<std::pair<std::int64_t, V>> xs) {
  // Goes through ordered, so an IntMap holds just the entries that the std::map does.
  return IntMap<V>{ordered(std::move(xs))};
}
template <class V>
HashMap<std::int64_t, V> hashMap(std::vector<std::pair<std::int64_t, V>> xs) {
  // The rows expect the same text in key order from this map as from the two ordered ones.
  return Data::HashMap::Internal::fromList(xs);
}

// The map examples, the same for each map type: align, zip, izipWith, unalign, unzip.
template <class Make>
std::vector<std::pair<std::string, std::string>> mapExamples(const Make& make) {
  using S = std::string;
  using Entries = std::vector<std::pair<std::int64_t, S>>;
  using T = These<S, S>;
  // m1 shares only key 2 with m2 and with m3, so one set of inputs covers a key on the left alone,
  // on the right alone and on both sides.
  const auto m1 = make(Entries{{1, "a"}, {2, "b"}});
  const auto m2 = make(Entries{{2, "x"}, {3, "y"}});
  const auto m3 = make(Entries{{2, "c"}, {3, "d"}});
  // The entry type is named even though there are no entries, because make deduces the value type
  // from its argument.
  const auto none = make(Entries{});
  // One entry of each shape: key 1 goes to the left half only, 2 to the right half only, and 3 to
  // both.
  const auto these = make(std::vector<std::pair<std::int64_t, T>>{
      {1, T::This(S("a"))}, {2, T::That(S("b"))}, {3, T::These_(S("c"), S("d"))}});
  const auto pairs =
      make(std::vector<std::pair<std::int64_t, std::pair<int, S>>>{{1, {1, "p"}}, {5, {5, "q"}}});
  // Both halves, and those of unzip below, are deferred, hence the * in their rows.
  const auto [left, right] = unalign(these);
  const auto [firsts, seconds] = unzip(pairs);
  // Each pair is the shown result, then the expected text. Showing evaluates the results here,
  // while the local maps still exist. In the ialignWith row isThese adds 1 only for a shared key:
  // 1 gives 10, 2 gives 21 and 3 gives 30.
  return {
      {showMap(align(m1, m2)), R"({1: This "a", 2: These "b" "x", 3: That "y"})"},
      {showMap(align(m1, none)), R"({1: This "a", 2: This "b"})"},
      {showMap(align(none, m2)), R"({2: That "x", 3: That "y"})"},
      {showMap(align(none, none)), "{}"},
      {showMap(zip(m1, m3)), R"({2: ("b","c")})"},
      {showMap(zip(m1, make(Entries{{7, "z"}}))), "{}"},
      {showMap(izipWith(
           [](std::int64_t k, const S& x, const S& y) { return std::to_string(k) + x + y; }, m1,
           m3)),
       R"({2: "2bc"})"},
      {showMap(ialignWith([](std::int64_t k, const T& t) { return k * 10 + t.isThese(); }, m1, m2)),
       "{1: 10, 2: 21, 3: 30}"},
      {showMap(*left) + " " + showMap(*right), R"({1: "a", 3: "c"} {2: "b", 3: "d"})"},
      {showMap(*firsts) + " " + showMap(*seconds), R"({1: 1, 5: 5} {1: "p", 5: "q"})"},
  };
}

// Either has no text form of its own.
std::string showIndex(const support::Either<std::int64_t, support::Unit>& i) {
  // The right side can only be the unit value, so its text is fixed and only a left index is read.
  return i.isLeft() ? "Left " + show(i.left()) : "Right ()";
}

TEST(Examples, EachInstanceGivesTheWorkedResults) {
  // inc and square differ in their results at the arguments used, so a row would show it if the
  // two sides were swapped or one were used twice.
  const Fn inc = [](int x) { return x + 1; };
  const std::function<std::string(int)> text = [](int x) { return std::to_string(x); };
  const Fn square = [](int x) { return x * x; };

  // The components align separately: [1,2] with [4] gives These 1 4 and This 2, while 3 with an
  // empty optional gives This 3.
  const auto product =
      align(Pair(list({1, 2}), std::optional<int>(3)), Pair(list({4}), std::optional<int>()));
  // The index tells which component an element belongs to: Left with the position for the list,
  // Right with unit for the optional.
  const auto indexedProduct =
      ialignWith([](const support::Either<std::int64_t, support::Unit>& i,
                    const These<int, int>& t) { return showIndex(i) + ":" + show(t); },
                 Pair(list({1, 2}), std::optional<int>(3)), Pair(list({4}), std::optional<int>(5)));
  const Compose<LazyList<LazyList<int>>> c1{LazyList<LazyList<int>>::fromVector({list({1, 2})})};
  // c2 has two inner lists of one element, c1 one inner list of two, so the shapes differ at both
  // levels. Aligning pairs [1,2] with [3] inside and keeps [4] as That 4; zipping cuts both levels
  // and leaves only (1,3).
  const Compose<LazyList<LazyList<int>>> c2{
      LazyList<LazyList<int>>::fromVector({list({3}), list({4})})};
  using PL = LazyList<std::pair<int, int>>;
  // Both halves keep the nesting of the input: [[(1,2),(3,4)]] splits into [[1,3]] and [[2,4]].
  const auto [outerFirsts, outerSeconds] =
      unzip(Compose{LazyList<PL>::fromVector({PL::fromVector({{1, 2}, {3, 4}})})});
  // The index is the outer position, then the inner one. Zipping c2 with itself loses nothing, so
  // its two inner lists give (0,0) and (1,0).
  const auto composedIndices = izipWith(
      [](const std::pair<std::int64_t, std::int64_t>& ij, int, int) { return show(ij); }, c2, c2);

  // Function results are checked by calling them, and the argument serves as the index. At 3,
  // alignWith gives 4 - 9 = -5; at 2, ialignWith gives 2 * 100 + 3 = 203 and izipWith 2 + 3 + 4 =
  // 9. The zip row joins the texts of 5 and 16, hence "516".
  std::vector<std::pair<std::string, std::string>> rows = {
      // functions
      {show(align(inc, text)(2)), "These 3 \"2\""},
      {show(alignWith([](const These<int, int>& t) { return t.left() - t.right(); }, inc, square)(3)
                .force()),
       "-5"},
      {show(zip(inc, square)(4).first.force()) + show(zip(inc, square)(4).second.force()), "516"},
      {show(zipWith(std::plus<>{}, inc, square)(2).force()), "7"},
      {show(ialignWith([](int x, const These<int, int>& t) { return x * 100 + t.left(); }, inc,
                       square)(2)
                .force()),
       "203"},
      {show(izipWith([](int x, int a, int b) { return x + a + b; }, inc, square)(2).force()), "9"},
      {show(repeat<Fn>(std::string("v"))(7)) + show(repeat<Fn>(std::string("v"))(-1)),
       "\"v\"\"v\""},
      {show(irepeat<Fn>(square)(9)), "81"},
      // Identity and Tagged
      {show(align(support::Identity<int>{1}, support::Identity<bool>{true}).value), "These 1 True"},
      {show(zipWith(std::minus<>{}, support::Identity<int>{5}, support::Identity<int>{2})
                .value.force()),
       "3"},
      {show(zip(support::Identity<int>{5}, support::Identity<bool>{false}).value), "(5,False)"},
      {show(repeat<support::Identity<int>>(8).value), "8"},
      {show(unzip(support::Identity<std::pair<int, bool>>{{1, true}}).second.value), "True"},
      {show(irepeat<support::Identity<int>>([](support::Unit) { return 4; }).value.force()), "4"},
      {show(align(support::Tagged<Tag, int>{1}, support::Tagged<Tag, int>{2}).value), "These 1 2"},
      {show(izipWith([](support::Unit, int a, int b) { return a * b; },
                     support::Tagged<Tag, int>{6}, support::Tagged<Tag, int>{7})
                .value.force()),
       "42"},
      // Product of a list and an optional value
      {show(product.first) + " " + show(product.second), "[These 1 4,This 2] Just (This 3)"},
      {show(indexedProduct.first) + " " + show(indexedProduct.second->force()),
       "[\"Left 0:These 1 4\",\"Left 1:This 2\"] \"Right ():These 3 5\""},
      // Compose of lists of lists
      {show(align(c1, c2).getCompose), "[[These 1 3,This 2],[That 4]]"},
      {show(zip(c1, c2).getCompose), "[[(1,3)]]"},
      {show(outerFirsts.getCompose) + show(outerSeconds.getCompose), "[[1,3]][[2,4]]"},
      {show(composedIndices.getCompose), "[[\"(0,0)\"],[\"(1,0)\"]]"},
  };
  // The generic lambdas are needed because mapExamples calls make with several value types, and a
  // function template cannot itself be passed as an argument. The rows above are 0 to 21; the
  // std::map rows follow from 22, IntMap from 32 and HashMap from 42.
  for (auto& more : {mapExamples([](auto xs) { return ordered(std::move(xs)); }),
                     mapExamples([](auto xs) { return intMap(std::move(xs)); }),
                     mapExamples([](auto xs) { return hashMap(std::move(xs)); })})
    rows.insert(rows.end(), more.begin(), more.end());

  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The number is the row's place in the joined table, counted from 0, so adding a row shifts
    // those after it.
    SCOPED_TRACE("row " + std::to_string(i));
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each
    // differing row.
    EXPECT_EQ(rows[i].first, rows[i].second);
  }
}

}  // namespace
