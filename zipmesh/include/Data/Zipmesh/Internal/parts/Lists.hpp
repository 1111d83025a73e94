// Data/Zipmesh/Internal/parts/Lists.hpp: the list containers (support::LazyList, ZipList,
// NonEmpty) with their functor records and their alignment instances.
//
// Every list result is produced cell by cell as it is read: the n-th cell of a result
// reads at most the first n cells of each input, so unbounded inputs work. A result
// cell is one list cell (an unfold step); an element computed by a caller's
// function is one more cell (support::Lazy), so reading a result's shape (its length,
// say) applies no function.
//
//   align: reads the second list first; when it has ended, the rest is the first list
//          as This; when the first has ended, the rest is the second as That.
//   zip:   reads the first list first and stops at its end without reading the second.
//   unzipWith on a LazyList applies g to the first element during the call (the result
//          pair is demanded); on a ZipList it applies nothing until a side is read.
//          Both sides share one walk, so g runs once per element.
//   repeat: one cell that is its own tail, so it takes constant space however far it
//          is read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Zipmesh/Internal/parts/Classes.hpp"
#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"
#include "support/LazyList.hpp"
#include "support/Read.hpp"
#include "support/Show.hpp"

namespace Data::Zipmesh::Internal {

using support::LazyList;

// A list wrapper whose instances are those of the list it holds, except that its
// unzips do nothing until a side is read.
template <class A>
struct ZipList {
  LazyList<A> getZipList;
};
template <class A>
ZipList(LazyList<A>) -> ZipList<A>;

// A list with at least one element.
template <class A>
struct NonEmpty {
  A head;
  LazyList<A> tail;
};
template <class A>
NonEmpty(A, LazyList<A>) -> NonEmpty<A>;

// Positions of lists are counted from 0 in a machine integer.
using Position = std::int64_t;

namespace detail {

// The walks below are unfolds: each result cell is one list cell that, when read,
// reads the inputs' cells it needs and moves their cursors on as the next seed.
// Each element is made before the cursors move, which may free the cells behind.

// make(i, x) for each element x at index i, each cell made when read.
template <class A, class Make>
[[nodiscard]] auto indexedMap(Make make, LazyList<A> xs, Position i)
    -> LazyList<std::decay_t<std::invoke_result_t<Make&, Position, const A&>>> {
  using R = std::decay_t<std::invoke_result_t<Make&, Position, const A&>>;
  using Seed = std::pair<typename LazyList<A>::Cursor, Position>;
  return LazyList<R>::unfold(Seed(std::move(xs), i), [make = std::move(make)](Seed&& at) {
    const auto* x = at.first.step();
    if (!x) return std::optional<std::pair<R, Seed>>();
    R r = make(at.second, x->head);
    at.first.advance(x);
    ++at.second;
    return std::optional<std::pair<R, Seed>>(std::in_place, std::move(r), std::move(at));
  });
}

// The walk of list alignment (align reads ys first): finish(i, t) makes the result
// element of the These t at index i. Once one list has ended, only the other is read.
template <class A, class B, class Finish, class T = These<UnlazyT<A>, UnlazyT<B>>,
          class R = std::decay_t<std::invoke_result_t<Finish&, Position, T>>>
[[nodiscard]] LazyList<R> alignList(Finish finish, LazyList<A> xs, LazyList<B> ys, Position i) {
  using Seed = std::tuple<typename LazyList<A>::Cursor, typename LazyList<B>::Cursor, Position>;
  using Next = std::optional<std::pair<R, Seed>>;
  return LazyList<R>::unfold(
      Seed(std::move(xs), std::move(ys), i), [finish = std::move(finish)](Seed&& at) -> Next {
        auto& [left, right, k] = at;
        const auto* y = right.step();
        const auto* x = left.step();
        if (!x && !y) return std::nullopt;
        R r = !y   ? finish(k, T::This(cellOf(x->head)))
              : !x ? finish(k, T::That(cellOf(y->head)))
                   : finish(k, T::These_(cellOf(x->head), cellOf(y->head)));
        if (x) left.advance(x);
        if (y) right.advance(y);
        ++k;
        return Next(std::in_place, std::move(r), std::move(at));
      });
}

// The walk of list zips (reads xs first and stops at its end): finish(i, x, y).
template <class A, class B, class Finish,
          class R = std::decay_t<std::invoke_result_t<Finish&, Position, const A&, const B&>>>
[[nodiscard]] LazyList<R> zipList(Finish finish, LazyList<A> xs, LazyList<B> ys, Position i) {
  using Seed = std::tuple<typename LazyList<A>::Cursor, typename LazyList<B>::Cursor, Position>;
  using Next = std::optional<std::pair<R, Seed>>;
  return LazyList<R>::unfold(
      Seed(std::move(xs), std::move(ys), i), [finish = std::move(finish)](Seed&& at) -> Next {
        auto& [left, right, k] = at;
        const auto* x = left.step();
        if (!x) return std::nullopt;
        const auto* y = right.step();
        if (!y) return std::nullopt;
        R r = finish(k, x->head, y->head);
        left.advance(x);
        right.advance(y);
        ++k;
        return Next(std::in_place, std::move(r), std::move(at));
      });
}

// One shared walk applying g to each cell's element as the cell is made, and the
// two lists of its components. `firstStepNow` takes the first step during the call.
template <class G, class A>
[[nodiscard]] auto unzipList(G g, const LazyList<A>& xs, bool firstStepNow) {
  using P = CallResult<G, A>;
  using X = std::tuple_element_t<0, P>;
  using Y = std::tuple_element_t<1, P>;
  auto pairs =
      indexedMap([g = std::move(g)](Position, const A& x) -> P { return call(g, x); }, xs, 0);
  if (firstStepNow) (void)pairs.step();
  return std::pair<LazyList<X>, LazyList<Y>>(
      pairs.map([](const P& p) -> X { return std::get<0>(p); }),
      pairs.map([](const P& p) -> Y { return std::get<1>(p); }));
}

// Finishers: the These itself, a deferred call of g, a stored pair.
struct KeepThese {
  template <class T>
  T operator()(Position, T t) const {
    return t;
  }
};
template <class G>
struct DeferG {
  G g;
  template <class... Es>
  auto operator()(Position, const Es&... es) const {
    return deferCall(g, es...);
  }
};
template <class G>
struct DeferGIndexed {
  G g;
  template <class... Es>
  auto operator()(Position i, const Es&... es) const {
    return deferCallIndexed(g, i, es...);
  }
};
struct KeepPair {
  template <class A, class B>
  std::pair<A, B> operator()(Position, const A& a, const B& b) const {
    return {a, b};
  }
};

template <class G>
[[nodiscard]] auto irepeatList(G g) {
  using R = decltype(deferCallIndexed(g, Position{0}));
  return LazyList<R>::unfold(Position{0}, [g = std::move(g)](Position i) {
    return std::optional<std::pair<R, Position>>(std::in_place, deferCallIndexed(g, i), i + 1);
  });
}

}  // namespace detail

// ---------------------------------------------------------------------------
// The list instances (support::LazyList)
// ---------------------------------------------------------------------------

template <class A>
struct Zipmesh<LazyList<A>> {
  template <class B>
  static auto align(const LazyList<A>& xs, const LazyList<B>& ys) {
    return detail::alignList(detail::KeepThese{}, xs, ys, 0);
  }
  template <class G, class B>
  static auto alignWith(G g, const LazyList<A>& xs, const LazyList<B>& ys) {
    return detail::alignList(detail::DeferG<G>{std::move(g)}, xs, ys, 0);
  }
};
template <class A>
struct Align<LazyList<A>> {
  static LazyList<A> nil() { return LazyList<A>(); }
};
template <class A>
struct Zip<LazyList<A>> {
  template <class B>
  static auto zip(const LazyList<A>& xs, const LazyList<B>& ys) {
    return detail::zipList(detail::KeepPair{}, xs, ys, 0);
  }
  template <class G, class B>
  static auto zipWith(G g, const LazyList<A>& xs, const LazyList<B>& ys) {
    return detail::zipList(detail::DeferG<G>{std::move(g)}, xs, ys, 0);
  }
};
template <class A>
struct Repeat<LazyList<A>> {
  template <class V>
  static LazyList<V> repeat(V v) {
    return LazyList<V>::repeat(std::move(v));
  }
};
template <class A>
struct Unzip<LazyList<A>> {
  template <class G>
  static auto unzipWith(G g, const LazyList<A>& xs) {
    return detail::unzipList(std::move(g), xs, true);
  }
  static auto unzip(const LazyList<A>& xs) { return unzipWith(detail::Identity{}, xs); }
};
template <class A>
struct ZipmeshWithIndex<LazyList<A>> {
  using index_type = Position;
  template <class G, class B>
  static auto ialignWith(G g, const LazyList<A>& xs, const LazyList<B>& ys) {
    return detail::alignList(detail::DeferGIndexed<G>{std::move(g)}, xs, ys, 0);
  }
};
template <class A>
struct ZipWithIndex<LazyList<A>> {
  using index_type = Position;
  template <class G, class B>
  static auto izipWith(G g, const LazyList<A>& xs, const LazyList<B>& ys) {
    return detail::zipList(detail::DeferGIndexed<G>{std::move(g)}, xs, ys, 0);
  }
};
template <class A>
struct RepeatWithIndex<LazyList<A>> {
  using index_type = Position;
  template <class G>
  static auto irepeat(G g) {
    return detail::irepeatList(std::move(g));
  }
};

// ---------------------------------------------------------------------------
// ZipList: the list instances, with its own zip and the lazier unzips
// ---------------------------------------------------------------------------

template <class A>
struct Zipmesh<ZipList<A>> {
  template <class B>
  static auto align(const ZipList<A>& xs, const ZipList<B>& ys) {
    return ZipList{Zipmesh<LazyList<A>>::align(xs.getZipList, ys.getZipList)};
  }
  template <class G, class B>
  static auto alignWith(G g, const ZipList<A>& xs, const ZipList<B>& ys) {
    return ZipList{Zipmesh<LazyList<A>>::alignWith(std::move(g), xs.getZipList, ys.getZipList)};
  }
};
template <class A>
struct Align<ZipList<A>> {
  static ZipList<A> nil() { return ZipList<A>{}; }
};
template <class A>
struct Zip<ZipList<A>> {
  template <class B>
  static auto zip(const ZipList<A>& xs, const ZipList<B>& ys) {
    return ZipList{detail::zipList(detail::KeepPair{}, xs.getZipList, ys.getZipList, 0)};
  }
  template <class G, class B>
  static auto zipWith(G g, const ZipList<A>& xs, const ZipList<B>& ys) {
    return ZipList{Zip<LazyList<A>>::zipWith(std::move(g), xs.getZipList, ys.getZipList)};
  }
};
template <class A>
struct Repeat<ZipList<A>> {
  template <class V>
  static ZipList<V> repeat(V v) {
    return ZipList<V>{LazyList<V>::repeat(std::move(v))};
  }
};
template <class A>
struct Unzip<ZipList<A>> {
  template <class G>
  static auto unzipWith(G g, const ZipList<A>& xs) {
    auto [as, bs] = detail::unzipList(std::move(g), xs.getZipList, false);
    return std::pair(ZipList{std::move(as)}, ZipList{std::move(bs)});
  }
  static auto unzip(const ZipList<A>& xs) { return unzipWith(detail::Identity{}, xs); }
};
template <class A>
struct ZipmeshWithIndex<ZipList<A>> {
  using index_type = Position;
  template <class G, class B>
  static auto ialignWith(G g, const ZipList<A>& xs, const ZipList<B>& ys) {
    return ZipList{
        ZipmeshWithIndex<LazyList<A>>::ialignWith(std::move(g), xs.getZipList, ys.getZipList)};
  }
};
template <class A>
struct ZipWithIndex<ZipList<A>> {
  using index_type = Position;
  template <class G, class B>
  static auto izipWith(G g, const ZipList<A>& xs, const ZipList<B>& ys) {
    return ZipList{ZipWithIndex<LazyList<A>>::izipWith(std::move(g), xs.getZipList, ys.getZipList)};
  }
};
template <class A>
struct RepeatWithIndex<ZipList<A>> {
  using index_type = Position;
  template <class G>
  static auto irepeat(G g) {
    return ZipList{detail::irepeatList(std::move(g))};
  }
};

// ---------------------------------------------------------------------------
// NonEmpty: the heads combined, the tails by the list operations
// ---------------------------------------------------------------------------

template <class A>
struct Zipmesh<NonEmpty<A>> {
  template <class B>
  static auto align(const NonEmpty<A>& x, const NonEmpty<B>& y) {
    using T = These<UnlazyT<A>, UnlazyT<B>>;
    return NonEmpty<T>{T::These_(detail::cellOf(x.head), detail::cellOf(y.head)),
                       Zipmesh<LazyList<A>>::align(x.tail, y.tail)};
  }
  template <class G, class B>
  static auto alignWith(G g, const NonEmpty<A>& x, const NonEmpty<B>& y) {
    auto aligned = align(x, y);
    auto head = detail::deferCall(g, aligned.head);
    return NonEmpty<decltype(head)>{std::move(head), support::fmap(std::move(g), aligned.tail)};
  }
};
template <class A>
struct Zip<NonEmpty<A>> {
  template <class B>
  static auto zip(const NonEmpty<A>& x, const NonEmpty<B>& y) {
    return NonEmpty<std::pair<A, B>>{{x.head, y.head}, Zip<LazyList<A>>::zip(x.tail, y.tail)};
  }
  template <class G, class B>
  static auto zipWith(G g, const NonEmpty<A>& x, const NonEmpty<B>& y) {
    auto head = detail::deferCall(g, x.head, y.head);
    return NonEmpty<decltype(head)>{std::move(head),
                                    Zip<LazyList<A>>::zipWith(std::move(g), x.tail, y.tail)};
  }
};
template <class A>
struct Repeat<NonEmpty<A>> {
  template <class V>
  static NonEmpty<V> repeat(V v) {
    return NonEmpty<V>{v, LazyList<V>::repeat(v)};
  }
};
template <class A>
struct Unzip<NonEmpty<A>> {
  // Each of the four parts is taken from the shared element pairs when it is read.
  static auto unzip(const NonEmpty<A>& p) {
    using X = detail::ComponentType<0, A>;
    using Y = detail::ComponentType<1, A>;
    return std::pair(NonEmpty<X>{detail::component<0>(p.head),
                                 p.tail.map([](const A& e) { return detail::component<0>(e); })},
                     NonEmpty<Y>{detail::component<1>(p.head),
                                 p.tail.map([](const A& e) { return detail::component<1>(e); })});
  }
  template <class G>
  static auto unzipWith(G g, const NonEmpty<A>& x) {
    auto pairs = support::fmap(std::move(g), x);
    return Unzip<decltype(pairs)>::unzip(pairs);
  }
};
template <class A>
struct ZipmeshWithIndex<NonEmpty<A>> {
  using index_type = Position;
  template <class G, class B>
  static auto ialignWith(G g, const NonEmpty<A>& x, const NonEmpty<B>& y) {
    auto aligned = Zipmesh<NonEmpty<A>>::align(x, y);
    auto head = detail::deferCallIndexed(g, Position{0}, aligned.head);
    return NonEmpty<decltype(head)>{
        std::move(head),
        detail::indexedMap(detail::DeferGIndexed<G>{std::move(g)}, aligned.tail, 1)};
  }
};
template <class A>
struct ZipWithIndex<NonEmpty<A>> {
  using index_type = Position;
  template <class G, class B>
  static auto izipWith(G g, const NonEmpty<A>& x, const NonEmpty<B>& y) {
    auto head = detail::deferCallIndexed(g, Position{0}, x.head, y.head);
    return NonEmpty<decltype(head)>{
        std::move(head),
        detail::zipList(detail::DeferGIndexed<G>{std::move(g)}, x.tail, y.tail, 1)};
  }
};
template <class A>
struct RepeatWithIndex<NonEmpty<A>> {
  using index_type = Position;
  template <class G>
  static auto irepeat(G g) {
    auto all = detail::irepeatList(std::move(g));
    return NonEmpty<typename decltype(all)::value_type>{all.head(), all.tail()};
  }
};

// ---------------------------------------------------------------------------
// Equality and text form of the list containers
// ---------------------------------------------------------------------------

template <class A, class B>
bool operator==(const ZipList<A>& xs, const ZipList<B>& ys) {
  return xs.getZipList == ys.getZipList;
}
template <class A, class B>
bool operator==(const NonEmpty<A>& x, const NonEmpty<B>& y) {
  return support::evaluate(x.head) == support::evaluate(y.head) && x.tail == y.tail;
}

}  // namespace Data::Zipmesh::Internal

// ---------------------------------------------------------------------------
// The functor records: fmap and imap give deferred elements
// ---------------------------------------------------------------------------

template <class A>
struct support::Functor<support::LazyList<A>> {
  template <class F>
  static auto fmap(F f, const LazyList<A>& xs) {
    return Data::Zipmesh::Internal::detail::indexedMap(
        Data::Zipmesh::Internal::detail::DeferG<F>{std::move(f)}, xs, 0);
  }
};
template <class A>
struct support::FunctorWithIndex<support::LazyList<A>> {
  using index_type = Data::Zipmesh::Internal::Position;
  template <class F>
  static auto imap(F f, const LazyList<A>& xs) {
    return Data::Zipmesh::Internal::detail::indexedMap(
        Data::Zipmesh::Internal::detail::DeferGIndexed<F>{std::move(f)}, xs, 0);
  }
};
template <class A>
struct support::Functor<Data::Zipmesh::Internal::ZipList<A>> {
  template <class F>
  static auto fmap(F f, const Data::Zipmesh::Internal::ZipList<A>& xs) {
    return Data::Zipmesh::Internal::ZipList{support::fmap(std::move(f), xs.getZipList)};
  }
};
template <class A>
struct support::FunctorWithIndex<Data::Zipmesh::Internal::ZipList<A>> {
  using index_type = Data::Zipmesh::Internal::Position;
  template <class F>
  static auto imap(F f, const Data::Zipmesh::Internal::ZipList<A>& xs) {
    return Data::Zipmesh::Internal::ZipList{support::imap(std::move(f), xs.getZipList)};
  }
};
template <class A>
struct support::Functor<Data::Zipmesh::Internal::NonEmpty<A>> {
  template <class F>
  static auto fmap(F f, const Data::Zipmesh::Internal::NonEmpty<A>& x) {
    auto head = Data::Zipmesh::Internal::detail::deferCall(f, x.head);
    return Data::Zipmesh::Internal::NonEmpty<decltype(head)>{std::move(head),
                                                             support::fmap(std::move(f), x.tail)};
  }
};
template <class A>
struct support::FunctorWithIndex<Data::Zipmesh::Internal::NonEmpty<A>> {
  using index_type = Data::Zipmesh::Internal::Position;
  template <class F>
  static auto imap(F f, const Data::Zipmesh::Internal::NonEmpty<A>& x) {
    auto head = Data::Zipmesh::Internal::detail::deferCallIndexed(
        f, Data::Zipmesh::Internal::Position{0}, x.head);
    return Data::Zipmesh::Internal::NonEmpty<decltype(head)>{
        std::move(head),
        Data::Zipmesh::Internal::detail::indexedMap(
            Data::Zipmesh::Internal::detail::DeferGIndexed<F>{std::move(f)}, x.tail, 1)};
  }
};
