// Data/Zipmesh/Internal/parts/Padded.hpp: merging and padded zips built on alignment.
//
//   salign(x, y)            values on both sides combined with the element
//                           semigroup's sappend (left operand from x); the others kept
//   padZip(x, y)            pairs of optional values, to the longer side's shape
//   padZipWith(g, x, y)     g of those two optional values
//   lpadZipWith(g, xs, ys)  lists only: one element per element of ys, g(optional x, y)
//   rpadZipWith(g, xs, ys)  lists only: one element per element of xs, g(x, optional y)
//   lpadZip, rpadZip        the same with pairs
//
// The pairs of padZip, lpadZip and rpadZip hold each side as its container stores it:
// values for plain elements, the cells themselves, unread, for deferred ones, so
// reading one component of a pair forces nothing of the other. The functions of the
// ...With forms get the values, read as the function is called (or the cells, when
// their one fixed signature asks for them). The one-sided list zips walk the list they
// keep and read the other list one cell per kept cell: they end when the kept list
// ends, even when the other list is unbounded.
#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "Data/Zipmesh/Internal/parts/Classes.hpp"
#include "Data/Zipmesh/Internal/parts/Lists.hpp"
#include "Data/Zipmesh/Internal/parts/Semigroup.hpp"
#include "support/Capabilities.hpp"

namespace Data::Zipmesh::Internal {

namespace detail {

struct Merge {
  template <class A>
  A operator()(const These<A, A>& t) const {
    if (t.isThis()) return t.left();
    if (t.isThat()) return t.right();
    return Internal::sappend(t.left(), t.right());
  }
};

// Whether a container stores deferred elements (some template argument of it is a
// support::Lazy): its padded pairs then hold the cells, unread.
template <class T>
struct IsCell : std::false_type {};
template <class T>
struct IsCell<Lazy<T>> : std::true_type {};
template <class FA>
struct StoresCells : std::false_type {};
template <template <class...> class F, class... Args>
struct StoresCells<F<Args...>> : std::bool_constant<(IsCell<Args>::value || ...)> {};

// An element taken from its cell as the container stored it: the cell itself when the
// stored element is a cell (nothing forced), else its value (already computed).
template <class Stored>
[[nodiscard]] Stored asStoredElement(const Lazy<UnlazyT<Stored>>& cell) {
  if constexpr (IsCell<Stored>::value)
    return cell;
  else
    return cell.force();
}
template <class Stored>
[[nodiscard]] std::optional<Stored> asStoredOptional(
    const std::optional<Lazy<UnlazyT<Stored>>>& cell) {
  return cell ? std::optional<Stored>(asStoredElement<Stored>(*cell)) : std::nullopt;
}

// The pair of padZip; CellsA / CellsB: keep that side's cells unread.
template <bool CellsA, bool CellsB>
struct PadPair {
  template <class A, class B>
  auto operator()(const These<A, B>& t) const {
    using X = std::conditional_t<CellsA, Lazy<A>, A>;
    using Y = std::conditional_t<CellsB, Lazy<B>, B>;
    return std::pair<std::optional<X>, std::optional<Y>>(
        t.hasLeft() ? std::optional<X>(asStoredElement<X>(t.leftCell())) : std::nullopt,
        t.hasRight() ? std::optional<Y>(asStoredElement<Y>(t.rightCell())) : std::nullopt);
  }
};

// The walk of the one-sided zips: one result element per cell of `kept`, the other
// list read one cell per kept cell until it ends. finish(other, keptElement) makes
// the element, `other` being the other list's element cell when it still had one.
template <class K, class O, class Finish,
          class R = std::decay_t<
              std::invoke_result_t<Finish&, const std::optional<Lazy<UnlazyT<O>>>&, const K&>>>
[[nodiscard]] LazyList<R> padKept(Finish finish, LazyList<K> kept, LazyList<O> other) {
  return LazyList<R>::defer([finish = std::move(finish), kept = std::move(kept),
                             other = std::move(other)]() -> LazyList<R> {
    const auto* k = kept.step();
    if (!k) return LazyList<R>();
    const auto* o = other.step();
    std::optional<Lazy<UnlazyT<O>>> cell;
    if (o) cell.emplace(cellOf(o->head));
    return LazyList<R>::cons(finish(cell, k->head), padKept(finish, k->tail, o ? o->tail : other));
  });
}

template <class T>
[[nodiscard]] std::optional<T> forceOptional(const std::optional<Lazy<T>>& cell) {
  return cell ? std::optional<T>(cell->force()) : std::nullopt;
}

// g of the padded side (an optional cell) and the kept side (a cell), in the order
// Padded first (true: g(optional, kept), as lpadZipWith; false: g(kept, optional)).
// g gets the cells when it asks for them (the library's adapters, or one fixed
// signature taking them); otherwise the values, read as g is called.
template <bool PaddedFirst, class G, class P, class K>
decltype(auto) callPadded(G& g, const std::optional<Lazy<P>>& padded, const Lazy<K>& kept) {
  if constexpr (PaddedFirst) {
    if constexpr (WantsCells<G> ||
                  (FixedSignature<G> &&
                   std::is_invocable_v<G&, const std::optional<Lazy<P>>&, const Lazy<K>&>))
      return std::invoke(g, padded, kept);
    else
      return std::invoke(g, forceOptional(padded), kept.force());
  } else {
    if constexpr (WantsCells<G> ||
                  (FixedSignature<G> &&
                   std::is_invocable_v<G&, const Lazy<K>&, const std::optional<Lazy<P>>&>))
      return std::invoke(g, kept, padded);
    else
      return std::invoke(g, kept.force(), forceOptional(padded));
  }
}

// The pairs of lpadZip and rpadZip, each side as its list stores it.
template <class A, class B>
struct LeftPaddedPair {
  static constexpr bool wantsCells = true;
  std::pair<std::optional<A>, B> operator()(const std::optional<Lazy<UnlazyT<A>>>& x,
                                            const Lazy<UnlazyT<B>>& y) const {
    return {asStoredOptional<A>(x), asStoredElement<B>(y)};
  }
};
template <class A, class B>
struct RightPaddedPair {
  static constexpr bool wantsCells = true;
  std::pair<A, std::optional<B>> operator()(const Lazy<UnlazyT<A>>& x,
                                            const std::optional<Lazy<UnlazyT<B>>>& y) const {
    return {asStoredElement<A>(x), asStoredOptional<B>(y)};
  }
};

}  // namespace detail

// salign(x, y): alignWith of the merge over x and y; the elements' type is a semigroup
// (IsSemigroup) whose sappend combines the values present on both sides.
template <class FA>
  requires IsZipmesh<FA>
[[nodiscard]] auto salign(const FA& x, const FA& y) { return alignWith(detail::Merge{}, x, y); }

// padZip(x, y): (optional x, optional y) at every position of either side. A side
// whose container stores deferred elements holds its cells, so reading one component
// forces nothing of the other.
template <class FA, class FB>
  requires IsZipmesh<FA>
[[nodiscard]] auto padZip(const FA& x, const FB& y) {
  return alignWith(
      detail::PadPair<detail::StoresCells<FA>::value, detail::StoresCells<FB>::value>{}, x, y);
}

// padZipWith(g, x, y): g(optional x, optional y) at every position of either side.
template <class G, class FA, class FB>
  requires IsZipmesh<FA>
[[nodiscard]] auto padZipWith(G g, const FA& x, const FB& y) {
  return support::fmap(detail::OnComponents<G>{std::move(g)},
                       alignWith(detail::PadPair<false, false>{}, x, y));
}

// lpadZipWith(g, xs, ys): g(optional x, y) for every y of ys, x from the same position
// of xs while xs lasts. g runs when the element is first read; a g of one fixed
// signature taking (std::optional<support::Lazy<X>>, support::Lazy<Y>) gets the cells.
template <class G, class A, class B>
[[nodiscard]] auto lpadZipWith(G g, const LazyList<A>& xs, const LazyList<B>& ys) {
  using X = UnlazyT<A>;
  using Y = UnlazyT<B>;
  using R = std::decay_t<decltype(detail::callPadded<true>(
      g, std::declval<const std::optional<Lazy<X>>&>(), std::declval<const Lazy<Y>&>()))>;
  return detail::padKept(
      [g = std::move(g)](const std::optional<Lazy<X>>& x, const B& y) {
        return Lazy<R>::defer(
            [g, x, y = detail::cellOf(y)]() mutable { return detail::callPadded<true>(g, x, y); });
      },
      ys, xs);
}

// lpadZip(xs, ys): (optional x, y) for every y of ys, each side as its list stores it.
template <class A, class B>
[[nodiscard]] auto lpadZip(const LazyList<A>& xs, const LazyList<B>& ys) {
  return lpadZipWith(detail::LeftPaddedPair<A, B>{}, xs, ys);
}

// rpadZipWith(g, xs, ys): g(x, optional y) for every x of xs, y from the same position
// of ys while ys lasts (a g of one fixed signature taking cells gets them).
template <class G, class A, class B>
[[nodiscard]] auto rpadZipWith(G g, const LazyList<A>& xs, const LazyList<B>& ys) {
  using X = UnlazyT<A>;
  using Y = UnlazyT<B>;
  using R = std::decay_t<decltype(detail::callPadded<false>(
      g, std::declval<const std::optional<Lazy<Y>>&>(), std::declval<const Lazy<X>&>()))>;
  return detail::padKept(
      [g = std::move(g)](const std::optional<Lazy<Y>>& y, const A& x) {
        return Lazy<R>::defer(
            [g, y, x = detail::cellOf(x)]() mutable { return detail::callPadded<false>(g, y, x); });
      },
      xs, ys);
}

// rpadZip(xs, ys): (x, optional y) for every x of xs, each side as its list stores it.
template <class A, class B>
[[nodiscard]] auto rpadZip(const LazyList<A>& xs, const LazyList<B>& ys) {
  return rpadZipWith(detail::RightPaddedPair<A, B>{}, xs, ys);
}

}  // namespace Data::Zipmesh::Internal
