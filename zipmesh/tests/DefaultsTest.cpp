// The defaults of the classes: test containers that give only one operation of each
// pair answer the other as it is defined from the first.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "Data/Zipmesh/Internal.hpp"
#include "Fixture.hpp"

namespace test {

// A list whose instances give only the plain operation of each pair (align, zip, unalign,
// unzip) and only the superclass records of the indexed classes.
template <class A>
struct Plain {
  // The instances below unwrap this list, call the list's own operation and wrap the result again,
  // so the lengths and laziness seen in the tests are those of the underlying list.
  support::LazyList<A> items;
};
// One that gives only the operations that take a function.
template <class A>
struct WithOnly {
  support::LazyList<A> items;
};

// Lets test::Plain{list} take its element type from the list. The instances depend on this, since
// the element type of their results differs from A and is not spelled out.
template <class A>
Plain(support::LazyList<A>) -> Plain<A>;
template <class A>
WithOnly(support::LazyList<A>) -> WithOnly<A>;

}  // namespace test

// alignWith, zipWith and unalignWith over Plain have no operation of their own to call. They need
// this fmap to apply the function before or after the plain operation.
template <class A>
struct support::Functor<test::Plain<A>> {
  template <class F>
  static auto fmap(F f, const test::Plain<A>& x) {
    return test::Plain{support::fmap(std::move(f), x.items)};
  }
};
// imap hands the function each element's position, counted from 0. WithOnly has no counterpart to
// this record.
template <class A>
struct support::FunctorWithIndex<test::Plain<A>> {
  using index_type = std::int64_t;
  template <class F>
  static auto imap(F f, const test::Plain<A>& x) {
    return test::Plain{support::imap(std::move(f), x.items)};
  }
};
template <class A>
struct support::Functor<test::WithOnly<A>> {
  template <class F>
  static auto fmap(F f, const test::WithOnly<A>& x) {
    return test::WithOnly{support::fmap(std::move(f), x.items)};
  }
};

namespace Data::Zipmesh::Internal {

template <class A>
struct Zipmesh<test::Plain<A>> {
  template <class B>
  static auto align(const test::Plain<A>& a, const test::Plain<B>& b) {
    // The call is qualified because inside this struct the bare name align finds the member
    // itself, which hides the namespace's function. The same holds for the other forwarding
    // members below.
    return test::Plain{Internal::align(a.items, b.items)};
  }
};
template <class A>
struct Zip<test::Plain<A>> {
  template <class B>
  static auto zip(const test::Plain<A>& a, const test::Plain<B>& b) {
    return test::Plain{Internal::zip(a.items, b.items)};
  }
};
template <class A>
struct Repeat<test::Plain<A>> {
  template <class V>
  static auto repeat(V v) {
    // The result's element type follows the value passed, not the A of the record, so Plain<V> is
    // written out.
    return test::Plain<V>{Internal::repeat<support::LazyList<V>>(std::move(v))};
  }
};
// unalign of a list of These: the left and right values, in order.
template <class A>
struct Unalign<test::Plain<A>> {
  // Both results keep the length of the input: a side that an element lacks becomes an empty
  // optional, so position i still matches in both. This 1, These 2 -2, This 3 gives [1,2,3] on the
  // left and [Nothing,-2,Nothing] on the right.
  static auto unalign(const test::Plain<A>& x) {
    using T = support::UnlazyT<A>;
    using L = std::optional<typename T::left_type>;
    using R = std::optional<typename T::right_type>;
    return std::pair(test::Plain{x.items.map([](const A& e) {
                       // An element may be stored as a deferred cell, so it is evaluated before
                       // its sides are asked for. UnlazyT above likewise strips the cell to reach
                       // the side types.
                       const T& t = support::evaluate(e);
                       return t.hasLeft() ? L(t.left()) : L();
                     })},
                     test::Plain{x.items.map([](const A& e) {
                       const T& t = support::evaluate(e);
                       return t.hasRight() ? R(t.right()) : R();
                     })});
  }
};
template <class A>
struct Unzip<test::Plain<A>> {
  static auto unzip(const test::Plain<A>& x) {
    auto [l, r] = Internal::unzip(x.items);
    return std::pair(test::Plain{l}, test::Plain{r});
  }
};
// Only the index type is given here and in the next two records. The indexed operations called on
// Plain in the tests must therefore come from the defaults.
template <class A>
struct ZipmeshWithIndex<test::Plain<A>> {
  using index_type = std::int64_t;
};
template <class A>
struct ZipWithIndex<test::Plain<A>> {
  using index_type = std::int64_t;
};
template <class A>
struct RepeatWithIndex<test::Plain<A>> {
  using index_type = std::int64_t;
};

template <class A>
struct Zipmesh<test::WithOnly<A>> {
  template <class G, class B>
  static auto alignWith(G g, const test::WithOnly<A>& a, const test::WithOnly<B>& b) {
    return test::WithOnly{Internal::alignWith(std::move(g), a.items, b.items)};
  }
};
template <class A>
struct Zip<test::WithOnly<A>> {
  template <class G, class B>
  static auto zipWith(G g, const test::WithOnly<A>& a, const test::WithOnly<B>& b) {
    return test::WithOnly{Internal::zipWith(std::move(g), a.items, b.items)};
  }
};
template <class A>
struct Unalign<test::WithOnly<A>> {
  template <class G>
  static auto unalignWith(G g, const test::WithOnly<A>& x) {
    // g runs first and gives a list of These, which Plain's unalign then splits. The two halves
    // come back as Plain containers, not WithOnly, so a caller can rely only on their items.
    auto these = support::fmap(std::move(g), x);
    return Unalign<test::Plain<typename decltype(these.items)::value_type>>::unalign(
        test::Plain{these.items});
  }
};
template <class A>
struct Unzip<test::WithOnly<A>> {
  template <class G>
  static auto unzipWith(G g, const test::WithOnly<A>& x) {
    auto [l, r] = Internal::unzipWith(std::move(g), x.items);
    return std::pair(test::WithOnly{l}, test::WithOnly{r});
  }
};

}  // namespace Data::Zipmesh::Internal

namespace {

using namespace Data::Zipmesh::Internal;
using fixture::list;
using fixture::showTake;

// IsUnalign holds here even though int has no left_type or right_type. The check therefore cannot
// instantiate the body of Plain's unalign, which would not compile for int.
static_assert(IsRepeatWithIndex<test::Plain<int>> && IsUnalign<test::Plain<int>> &&
              IsUnzip<test::Plain<int>>);
static_assert(IsUnzip<test::WithOnly<int>> && IsUnalign<test::WithOnly<int>> &&
              !IsRepeat<test::WithOnly<int>> && !IsZipmeshWithIndex<test::WithOnly<int>>);
// LazyList has no unalign, so Plain's version has no list operation to forward to, unlike its
// align, zip and unzip.
static_assert(!IsAlign<NonEmpty<int>> && !IsUnalign<support::LazyList<int>> &&
              IsRepeatWithIndex<std::optional<int>> && IsUnalign<std::optional<int>>);

// Returns a string, so elements made through it are shown in quotes, while the These values of a
// bare align are not.
const auto showThese = [](const These<int, int>& t) { return support::show(t); };

TEST(Defaults, EachPairAnsweredFromTheOperationGiven) {
  // The lengths differ on purpose of the checks: align runs to the longer list and gives three
  // elements, while zip stops at the shorter and gives one.
  const auto xs = list({1, 2, 3}), ys = list({10});
  const test::Plain<int> px{xs}, py{ys};
  const test::WithOnly<int> wx{xs}, wy{ys};
  // alignWith from align, align from alignWith.
  EXPECT_EQ(showTake(alignWith(showThese, px, py).items), R"(["These 1 10","This 2","This 3"])");
  EXPECT_EQ(showTake(align(wx, wy).items), "[These 1 10,This 2,This 3]");
  // zipWith from zip (one element per pair of zip), zip from zipWith.
  const auto sub = [](int a, int b) { return a - b; };
  // 1 - 10 is -9. Subtraction would give 9 if a default passed the two sides in the wrong order.
  EXPECT_EQ(showTake(zipWith(sub, px, py).items), "[-9]");
  // The pair is reached through -> and each component must be forced before the result can be
  // shown as an ordinary pair.
  EXPECT_EQ(showTake(zip(wx, wy).items.map(
                [](const auto& p) { return std::pair(p->first.force(), p->second.force()); })),
            "[(1,10)]");
  // unalignWith from unalign: the pair unalign gives for the results of g.
  const auto split = [](int v) {
    // Odd values have only a left side and even ones have both, so 1, 2, 3 become This 1, These 2
    // -2, This 3.
    return v % 2 ? These<int, int>::This(v) : These<int, int>::These_(v, -v);
  };
  const auto [l, r] = unalignWith(split, px);
  EXPECT_EQ(showTake(l.items) + showTake(r.items),
            "[Just 1,Just 2,Just 3][Nothing,Just (-2),Nothing]");
  // The input is These 1 10, This 2, This 3, so the left half is full and the right half has a
  // value only at the first position.
  const auto [l2, r2] = unalign(test::WithOnly<These<int, int>>{align(xs, ys)});
  EXPECT_EQ(showTake(l2.items) + showTake(r2.items),
            "[Just 1,Just 2,Just 3][Just 10,Nothing,Nothing]");
  // unzipWith from unzip, unzip from unzipWith.
  const auto twice = [](int v) { return std::pair(v, 2 * v); };
  const auto [a, b] = unzipWith(twice, px);
  EXPECT_EQ(showTake(a.items) + showTake(b.items), "[1,2,3][2,4,6]");
  const auto [c, d] = unzip(test::WithOnly<std::pair<int, int>>{zip(xs, list({7, 8}))});
  EXPECT_EQ(showTake(c.items) + showTake(d.items), "[1,2][7,8]");
}

TEST(Defaults, IndexedOperationsFromImap) {
  const test::Plain<int> px{list({1, 2, 3})}, py{list({10, 20})};
  // The index counts positions of the aligned list, so position 2 still gets its index although
  // the second list has ended.
  const auto ia = ialignWith(
      [](std::int64_t i, const These<int, int>& t) { return std::to_string(i) + support::show(t); },
      px, py);
  EXPECT_EQ(showTake(ia.items), R"(["0These 1 10","1These 2 20","2This 3"])");
  // Position 0 gives 0 + 1 + 10 = 11 and position 1 gives 100 + 2 + 20 = 122; the unmatched 3 is
  // dropped.
  const auto iz = izipWith([](std::int64_t i, int x, int y) { return i * 100 + x + y; }, px, py);
  EXPECT_EQ(showTake(iz.items), "[11,122]");
  const auto ir = irepeat<test::Plain<int>>([](std::int64_t i) { return 3 * i; });
  EXPECT_EQ(showTake(ir.items, 4), "[0,3,6,9]");
}

// A function that ignores its arguments (taking the stored cells) yields one element per
// position zip produces and never forces the pair there.
TEST(Defaults, AFunctionIgnoringItsArgumentsNeverForcesThePair) {
  using Cell = support::Lazy<std::pair<int, int>>;
  // The deferred cells hold this counter by reference and run only when forced, so it must outlive
  // the lists built from them.
  int forced = 0;
  auto pairs =
      support::LazyList<Cell>::unfold(0, [&forced](int k) -> std::optional<std::pair<Cell, int>> {
        // The state k counts 0, 1, 2 and ends the list at 3, so the list has three positions.
        // Walking it makes the cells without running them; forcing one would both raise the count
        // and throw.
        if (k == 3) return std::nullopt;
        return std::pair(Cell::defer([&forced]() -> std::pair<int, int> {
                           ++forced;
                           throw std::runtime_error("pair forced");
                         }),
                         k + 1);
      });
  // The default zipWith, through fmap over a container of deferred pairs.
  const auto ignore = [](const support::Lazy<int>&, const support::Lazy<int>&) { return 7; };
  // OnComponents adapts the two-argument function to an element that is a pair. As ignore takes
  // its arguments as cells, they can be handed over without computing the pair.
  const auto viaDefault = support::fmap(
      detail::OnComponents<std::decay_t<decltype(ignore)>>{ignore}, test::Plain<Cell>{pairs});
  EXPECT_EQ(showTake(viaDefault.items), "[7,7,7]");
  const auto zipped =
      zipWith(ignore, test::Plain<int>{list({1, 2, 3})}, test::Plain<int>{list({4, 5})});
  EXPECT_EQ(showTake(zipped.items), "[7,7]");
  const auto indexed = izipWith(
      [](std::int64_t i, const support::Lazy<int>&, const support::Lazy<int>&) { return i; },
      test::Plain<int>{list({1, 2, 3})}, test::Plain<int>{list({4, 5})});
  EXPECT_EQ(showTake(indexed.items), "[0,1]");
  // Must come after the showTake calls, because showing is what drives the evaluation. Checked
  // earlier, the count would be 0 whatever the adapter did.
  EXPECT_EQ(forced, 0);
}

}  // namespace
