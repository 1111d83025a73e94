// Data/Zipmesh/Internal/parts/Padded.hpp: merging and padded zips built on alignment.
//
//   salign(x, y)            values on both sides combined with the element monoid's
//                           mappend (left operand from x); the others kept
//   padZip(x, y)            pairs of optional values, to the longer side's shape
//   padZipWith(g, x, y)     g of those two optional values
//   lpadZipWith(g, xs, ys)  lists only: one element per element of ys, g(optional x, y)
//   rpadZipWith(g, xs, ys)  lists only: one element per element of xs, g(x, optional y)
//   lpadZip, rpadZip        the same with pairs
//
// The optional values hold the values themselves, read from the aligned element when
// the result element is first read. The one-sided list zips walk the list they keep and
// read the other list one cell per kept cell: they end when the kept list ends, even
// when the other list is unbounded.
#pragma once

#include <optional>
#include <utility>

#include "Data/Zipmesh/Internal/parts/Classes.hpp"
#include "Data/Zipmesh/Internal/parts/Lists.hpp"
#include "support/Capabilities.hpp"

namespace Data::Zipmesh::Internal {

namespace detail {

struct Merge {
  template <class A>
  A operator()(const These<A, A>& t) const {
    if (t.isThis()) return t.left();
    if (t.isThat()) return t.right();
    return support::mappend(t.left(), t.right());
  }
};

struct PadPair {
  template <class A, class B>
  std::pair<std::optional<A>, std::optional<B>> operator()(const These<A, B>& t) const {
    return {t.hasLeft() ? std::optional<A>(t.left()) : std::nullopt,
            t.hasRight() ? std::optional<B>(t.right()) : std::nullopt};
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
    if (!o)
      return LazyList<R>::cons(finish(std::nullopt, k->head), padKept(finish, k->tail, other));
    return LazyList<R>::cons(finish(cellOf(o->head), k->head), padKept(finish, k->tail, o->tail));
  });
}

template <class T>
[[nodiscard]] std::optional<T> forceOptional(const std::optional<Lazy<T>>& cell) {
  return cell ? std::optional<T>(cell->force()) : std::nullopt;
}

}  // namespace detail

// salign(x, y): alignWith of the merge over x and y; the elements' type is a
// support::Monoid whose mappend combines the values present on both sides.
template <class FA>
  requires IsZipmesh<FA>
[[nodiscard]] auto salign(const FA& x, const FA& y) { return alignWith(detail::Merge{}, x, y); }

// padZip(x, y): (optional x, optional y) at every position of either side.
template <class FA, class FB>
  requires IsZipmesh<FA>
[[nodiscard]] auto padZip(const FA& x, const FB& y) { return alignWith(detail::PadPair{}, x, y); }

// padZipWith(g, x, y): g(optional x, optional y) at every position of either side.
template <class G, class FA, class FB>
  requires IsZipmesh<FA>
[[nodiscard]] auto padZipWith(G g, const FA& x, const FB& y) {
  return support::fmap(detail::OnComponents<G>{std::move(g)}, padZip(x, y));
}

// lpadZipWith(g, xs, ys): g(optional x, y) for every y of ys, x from the same position
// of xs while xs lasts. g runs when the element is first read.
template <class G, class A, class B>
[[nodiscard]] auto lpadZipWith(G g, const LazyList<A>& xs, const LazyList<B>& ys) {
  return detail::padKept(
      [g = std::move(g)](const std::optional<Lazy<UnlazyT<A>>>& x, const B& y) {
        return Lazy<std::decay_t<std::invoke_result_t<G&, std::optional<UnlazyT<A>>,
                                                      const UnlazyT<B>&>>>::defer([g, x,
                                                                                   y]() mutable {
          return std::invoke(g, detail::forceOptional(x), support::evaluate(y));
        });
      },
      ys, xs);
}

// lpadZip(xs, ys): (optional x, y) for every y of ys.
template <class A, class B>
[[nodiscard]] auto lpadZip(const LazyList<A>& xs, const LazyList<B>& ys) {
  return lpadZipWith(
      [](std::optional<UnlazyT<A>> x, const UnlazyT<B>& y) { return std::pair(std::move(x), y); },
      xs, ys);
}

// rpadZipWith(g, xs, ys): g(x, optional y) for every x of xs, y from the same position
// of ys while ys lasts.
template <class G, class A, class B>
[[nodiscard]] auto rpadZipWith(G g, const LazyList<A>& xs, const LazyList<B>& ys) {
  return detail::padKept(
      [g = std::move(g)](const std::optional<Lazy<UnlazyT<B>>>& y, const A& x) {
        return Lazy<std::decay_t<std::invoke_result_t<
            G&, const UnlazyT<A>&, std::optional<UnlazyT<B>>>>>::defer([g, x, y]() mutable {
          return std::invoke(g, support::evaluate(x), detail::forceOptional(y));
        });
      },
      xs, ys);
}

// rpadZip(xs, ys): (x, optional y) for every x of xs.
template <class A, class B>
[[nodiscard]] auto rpadZip(const LazyList<A>& xs, const LazyList<B>& ys) {
  return rpadZipWith(
      [](const UnlazyT<A>& x, std::optional<UnlazyT<B>> y) { return std::pair(x, std::move(y)); },
      xs, ys);
}

}  // namespace Data::Zipmesh::Internal
