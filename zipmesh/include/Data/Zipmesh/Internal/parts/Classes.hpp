// Data/Zipmesh/Internal/parts/Classes.hpp: the nine alignment classes, their defaults and
// the free functions that are their entry points.
//
// Each class is a trait template keyed on the concrete container (LazyList<int>,
// std::optional<std::string>, ...), specialised once per container family, with static
// member templates that accept any element types. A concept per class checks that the
// instance exists, gives at least one operation of each pair it declares, and that its
// superclasses hold (refinement: IsRepeat<F> implies IsZip<F> implies IsZipmesh<F>).
//
//   Zipmesh           align, alignWith                (superclass: support::Functor)
//   Align             nil                             (Zipmesh)
//   Unalign           unalign, unalignWith            (Zipmesh)
//   Zip               zip, zipWith                    (Zipmesh)
//   Repeat            repeat                          (Zip)
//   Unzip             unzipWith, unzip                (Zip)
//   ZipmeshWithIndex  ialignWith   (support::FunctorWithIndex, same index type; Zipmesh)
//   ZipWithIndex      izipWith     (ZipmeshWithIndex, same index type; Zip)
//   RepeatWithIndex   irepeat      (ZipWithIndex, same index type; Repeat)
//
// An instance leaves out what it does not give; the free functions below then use the
// default built from the other operation of the pair (align from alignWith and back,
// and so on) or from the superclasses (the indexed operations from imap). An indexed
// class has no required operation, so its specialisation names its `index_type`,
// which must be that of the container's FunctorWithIndex. An instance that gives
// neither operation of a pair fails the concept, and every call into it fails to
// compile.
//
// Deferred elements: a container's element type may be a support::Lazy<T> (a
// deferred element); functions see through it (support::UnlazyT) and receive the
// value. A function with one fixed signature whose parameters are support::Lazy cells
// receives the cells instead, unforced, and evaluates only what it reads. Elements a
// caller's function computes come out as support::Lazy cells, computed when first
// read, at most once, a failure stored and raised where the element is read.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"
#include "support/These.hpp"
#include "support/Unit.hpp"

namespace Data::Zipmesh::Internal {

using support::Lazy;
using support::These;
using support::UnlazyT;

// ---------------------------------------------------------------------------
// Calling functions on stored elements
// ---------------------------------------------------------------------------

namespace detail {

// A function, a function pointer, or an object with a single non-template call
// operator: asking whether it accepts Lazy cells instantiates nothing of its body.
template <class F>
concept FixedSignature = std::is_function_v<std::remove_pointer_t<std::decay_t<F>>> || requires {
  &std::remove_cvref_t<F>::operator();
};

// The library's own adapters that want the stored cells say so.
template <class F>
concept WantsCells = requires {
  std::remove_cvref_t<F>::wantsCells;
};

// A stored element as a cell: itself when deferred, a ready cell otherwise.
template <class E>
[[nodiscard]] Lazy<UnlazyT<E>> cellOf(const E& e) {
  if constexpr (std::is_same_v<E, Lazy<UnlazyT<E>>>)
    return e;
  else
    return Lazy<E>(e);
}

// Whether f asks for the stored cells: the library's adapters that say so, and
// functions with one fixed signature that accept support::Lazy cells. (A concept, so
// that a generic function is never instantiated with cells to find out.)
template <class F, class... Es>
concept AcceptsCells = WantsCells<F> ||
    (FixedSignature<F>&& std::is_invocable_v<F&, const Lazy<UnlazyT<Es>>&...>);
template <class F, class I, class... Es>
concept AcceptsCellsIndexed = WantsCells<F> ||
    (FixedSignature<F>&& std::is_invocable_v<F&, const I&, const Lazy<UnlazyT<Es>>&...>);

// f applied to stored elements: their cells or their values, as f asks.
template <class F, class... Es>
decltype(auto) call(F& f, const Es&... es) {
  if constexpr (AcceptsCells<F, Es...>)
    return std::invoke(f, cellOf(es)...);
  else
    return std::invoke(f, support::evaluate(es)...);
}

// f applied to an index and stored elements.
template <class F, class I, class... Es>
decltype(auto) callIndexed(F& f, const I& i, const Es&... es) {
  if constexpr (AcceptsCellsIndexed<F, I, Es...>)
    return std::invoke(f, i, cellOf(es)...);
  else
    return std::invoke(f, i, support::evaluate(es)...);
}

template <class F, class... Es>
using CallResult = std::decay_t<decltype(call(std::declval<F&>(), std::declval<const Es&>()...))>;
template <class F, class I, class... Es>
using CallIndexedResult = std::decay_t<decltype(callIndexed(
    std::declval<F&>(), std::declval<const I&>(), std::declval<const Es&>()...))>;

// A function that asks for its result as a plain element, computed when the
// container makes the element rather than deferred: Zippy's combination of plain
// elements, whose result must be a container of the same plain elements.
template <class F>
concept ComputesNow = requires {
  std::remove_cvref_t<F>::computesNow;
};

// f applied to es when the cell is first read: one allocation holding f and the
// elements (shared handles for deferred ones). For a ComputesNow f, its value now.
template <class F, class... Es>
[[nodiscard]] auto deferCall(const F& f, const Es&... es) {
  if constexpr (ComputesNow<F>) {
    F g = f;
    return CallResult<F, Es...>(call(g, es...));
  } else {
    return Lazy<CallResult<F, Es...>>::defer([f, es...]() mutable { return call(f, es...); });
  }
}
template <class F, class I, class... Es>
[[nodiscard]] Lazy<CallIndexedResult<F, I, Es...>> deferCallIndexed(const F& f, I i,
                                                                    const Es&... es) {
  return Lazy<CallIndexedResult<F, I, Es...>>::defer(
      [f, i, es...]() mutable { return callIndexed(f, i, es...); });
}

// Component I of a stored pair element: the component as stored when the pair is a
// plain value; a deferred projection (forcing the pair, then the component) when the
// pair is itself deferred, so taking it apart waits for a reader.
template <std::size_t I, class E>
struct ComponentOf {
  using type = std::tuple_element_t<I, E>;
};
template <std::size_t I, class P>
struct ComponentOf<I, Lazy<P>> {
  using type = Lazy<UnlazyT<std::tuple_element_t<I, P>>>;
};
template <std::size_t I, class E>
using ComponentType = typename ComponentOf<I, E>::type;

template <std::size_t I, class E>
[[nodiscard]] ComponentType<I, E> component(const E& e) {
  if constexpr (std::is_same_v<E, Lazy<UnlazyT<E>>>) {
    using C = UnlazyT<std::tuple_element_t<I, UnlazyT<E>>>;
    if (e.evaluated()) return cellOf(std::get<I>(e.force()));
    return Lazy<C>::defer([e]() -> C { return support::evaluate(std::get<I>(e.force())); });
  } else {
    return std::get<I>(e);
  }
}

// The container type F with its elements replaced by B.
template <class FA, class B>
struct RebindT;
template <template <class...> class F, class A, class B>
struct RebindT<F<A>, B> {
  using type = F<B>;
};
template <class FA, class B>
using Rebind = typename RebindT<FA, B>::type;

// Adapters the defaults hand to the container's own operations.
struct Identity {
  template <class X>
  X operator()(const X& x) const {
    return x;
  }
};
// Pairs two elements as it is handed them: the library's instances hand it the stored
// cells, unevaluated; an instance written against plain elements hands it values.
struct PairCells {
  static constexpr bool wantsCells = true;
  template <class X, class Y>
  std::pair<X, Y> operator()(const X& x, const Y& y) const {
    return {x, y};
  }
};
// g of the two components of a pair element, taken apart only when g asks for them
// (an element that is a plain pair is already apart).
template <class G>
struct OnComponents {
  static constexpr bool wantsCells = true;
  mutable G g;
  template <class E>
  auto operator()(const E& p) const {
    return call(g, component<0>(p), component<1>(p));
  }
};
// As OnComponents, with the index first.
template <class G>
struct OnComponentsIndexed {
  static constexpr bool wantsCells = true;
  mutable G g;
  template <class I, class E>
  auto operator()(const I& i, const E& p) const {
    return callIndexed(g, i, component<0>(p), component<1>(p));
  }
};
// The stored function applied to the index.
struct ApplyToIndex {
  template <class I, class H>
  auto operator()(const I& i, const H& h) const {
    return std::invoke(h, i);
  }
};

// Probes for the concepts.
struct ToThese {
  template <class X>
  These<int, int> operator()(const X&) const {
    return These<int, int>::This(0);
  }
};
struct ToPair {
  template <class X>
  std::pair<int, int> operator()(const X&) const {
    return {0, 0};
  }
};
struct ThreeToZero {
  template <class X, class Y>
  int operator()(const X&, const Y&) const {
    return 0;
  }
  template <class I, class X, class Y>
  int operator()(const I&, const X&, const Y&) const {
    return 0;
  }
};

}  // namespace detail

// ---------------------------------------------------------------------------
// The classes
// ---------------------------------------------------------------------------

template <class FA, class = void>
struct Zipmesh;
template <class FA, class = void>
struct Align;
template <class FA, class = void>
struct Unalign;
template <class FA, class = void>
struct Zip;
template <class FA, class = void>
struct Repeat;
template <class FA, class = void>
struct Unzip;
template <class FA, class = void>
struct ZipmeshWithIndex;
template <class FA, class = void>
struct ZipWithIndex;
template <class FA, class = void>
struct RepeatWithIndex;

namespace detail {

template <class FA>
concept GivesAlign = requires(const FA& x) {
  Zipmesh<FA>::align(x, x);
};
template <class FA>
concept GivesAlignWith = requires(const FA& x) {
  Zipmesh<FA>::alignWith(Identity{}, x, x);
};
template <class FA>
concept GivesUnalign = requires(const Rebind<FA, These<int, int>>& x) {
  Unalign<Rebind<FA, These<int, int>>>::unalign(x);
};
template <class FA>
concept GivesUnalignWith = requires(const FA& x) {
  Unalign<FA>::unalignWith(ToThese{}, x);
};
template <class FA>
concept GivesZip = requires(const FA& x) {
  Zip<FA>::zip(x, x);
};
template <class FA>
concept GivesZipWith = requires(const FA& x) {
  Zip<FA>::zipWith(ThreeToZero{}, x, x);
};
template <class FA>
concept GivesUnzip = requires(const Rebind<FA, std::pair<int, int>>& x) {
  Unzip<Rebind<FA, std::pair<int, int>>>::unzip(x);
};
template <class FA>
concept GivesUnzipWith = requires(const FA& x) {
  Unzip<FA>::unzipWith(ToPair{}, x);
};
template <class FA>
concept GivesIalignWith = requires(const FA& x) {
  ZipmeshWithIndex<FA>::ialignWith(ThreeToZero{}, x, x);
};
template <class FA>
concept GivesIzipWith = requires(const FA& x) {
  ZipWithIndex<FA>::izipWith(ThreeToZero{}, x, x);
};
template <class FA>
concept GivesIrepeat = requires {
  RepeatWithIndex<FA>::irepeat(Identity{});
};

template <template <class, class> class Class, class FA>
concept SameIndex = requires {
  typename Class<FA, void>::index_type;
  typename support::FunctorWithIndex<FA>::index_type;
}
&&std::same_as<typename Class<FA, void>::index_type,
               typename support::FunctorWithIndex<FA>::index_type>;

}  // namespace detail

template <class FA>
concept IsZipmesh = support::IsFunctor<FA> &&(detail::GivesAlign<FA> || detail::GivesAlignWith<FA>);
template <class FA>
concept IsAlign = IsZipmesh<FA> && requires {
  { Align<FA>::nil() } -> std::same_as<FA>;
};
template <class FA>
concept IsUnalign = IsZipmesh<FA> &&(detail::GivesUnalign<FA> || detail::GivesUnalignWith<FA>);
template <class FA>
concept IsZip = IsZipmesh<FA> &&(detail::GivesZip<FA> || detail::GivesZipWith<FA>);
template <class FA>
concept IsRepeat = IsZip<FA> && requires(const int& v) {
  Repeat<FA>::repeat(v);
};
template <class FA>
concept IsUnzip = IsZip<FA> &&(detail::GivesUnzip<FA> || detail::GivesUnzipWith<FA>);
template <class FA>
concept IsZipmeshWithIndex =
    support::IsFunctorWithIndex<FA> && IsZipmesh<FA> && detail::SameIndex<ZipmeshWithIndex, FA>;
template <class FA>
concept IsZipWithIndex = IsZipmeshWithIndex<FA> && IsZip<FA> && detail::SameIndex<ZipWithIndex, FA>;
template <class FA>
concept IsRepeatWithIndex =
    IsZipWithIndex<FA> && IsRepeat<FA> && detail::SameIndex<RepeatWithIndex, FA>;

// ---------------------------------------------------------------------------
// Entry points, with the defaults of the operations an instance leaves out
// ---------------------------------------------------------------------------

// align(a, b): every position of either side, as This, That or These.
template <class FA, class FB>
  requires IsZipmesh<FA>
[[nodiscard]] auto align(const FA& a, const FB& b) {
  if constexpr (detail::GivesAlign<FA>)
    return Zipmesh<FA>::align(a, b);
  else
    return Zipmesh<FA>::alignWith(detail::Identity{}, a, b);
}

// alignWith(g, a, b): g of each element of align(a, b), when that element is read.
template <class G, class FA, class FB>
  requires IsZipmesh<FA>
[[nodiscard]] auto alignWith(G g, const FA& a, const FB& b) {
  if constexpr (detail::GivesAlignWith<FA>)
    return Zipmesh<FA>::alignWith(std::move(g), a, b);
  else
    return support::fmap(std::move(g), Zipmesh<FA>::align(a, b));
}

// nil<FA>(): the empty container.
template <class FA>
  requires IsAlign<FA>
[[nodiscard]] FA nil() { return Align<FA>::nil(); }

// unalign(x): the left values and the right values of a container of These.
template <class FC>
  requires IsUnalign<FC>
[[nodiscard]] auto unalign(const FC& x) {
  if constexpr (detail::GivesUnalign<FC>)
    return Unalign<FC>::unalign(x);
  else
    return Unalign<FC>::unalignWith(detail::Identity{}, x);
}

// unalignWith(g, x): unalign of g over x.
template <class G, class FC>
  requires IsUnalign<FC>
[[nodiscard]] auto unalignWith(G g, const FC& x) {
  if constexpr (detail::GivesUnalignWith<FC>) {
    return Unalign<FC>::unalignWith(std::move(g), x);
  } else {
    auto mapped = support::fmap(std::move(g), x);
    return Unalign<decltype(mapped)>::unalign(mapped);
  }
}

// zip(a, b): the pairs of the positions both sides have.
template <class FA, class FB>
  requires IsZip<FA>
[[nodiscard]] auto zip(const FA& a, const FB& b) {
  if constexpr (detail::GivesZip<FA>)
    return Zip<FA>::zip(a, b);
  else
    return Zip<FA>::zipWith(detail::PairCells{}, a, b);
}

// zipWith(g, a, b): g of the two elements at each position both sides have.
template <class G, class FA, class FB>
  requires IsZip<FA>
[[nodiscard]] auto zipWith(G g, const FA& a, const FB& b) {
  if constexpr (detail::GivesZipWith<FA>)
    return Zip<FA>::zipWith(std::move(g), a, b);
  else
    return support::fmap(detail::OnComponents<G>{std::move(g)}, Zip<FA>::zip(a, b));
}

// repeat<FA>(v): v at every position; FA names the container family (any element).
template <class FA, class V>
  requires IsRepeat<FA>
[[nodiscard]] auto repeat(V v) { return Repeat<FA>::repeat(std::move(v)); }

// unzipWith(g, x): the first and the second components of g over x.
template <class G, class FC>
  requires IsUnzip<FC>
[[nodiscard]] auto unzipWith(G g, const FC& x) {
  if constexpr (detail::GivesUnzipWith<FC>) {
    return Unzip<FC>::unzipWith(std::move(g), x);
  } else {
    auto mapped = support::fmap(std::move(g), x);
    return Unzip<decltype(mapped)>::unzip(mapped);
  }
}

// unzip(x): the first and the second components of a container of pairs.
template <class FC>
  requires IsUnzip<FC>
[[nodiscard]] auto unzip(const FC& x) {
  if constexpr (detail::GivesUnzip<FC>)
    return Unzip<FC>::unzip(x);
  else
    return Unzip<FC>::unzipWith(detail::Identity{}, x);
}

// ialignWith(g, a, b): g(i, t) for each element t of align(a, b) at index i.
template <class G, class FA, class FB>
  requires IsZipmeshWithIndex<FA>
[[nodiscard]] auto ialignWith(G g, const FA& a, const FB& b) {
  if constexpr (detail::GivesIalignWith<FA>) {
    return ZipmeshWithIndex<FA>::ialignWith(std::move(g), a, b);
  } else {
    auto aligned = align(a, b);
    return support::FunctorWithIndex<decltype(aligned)>::imap(std::move(g), aligned);
  }
}

// izipWith(g, a, b): g(i, x, y) where zip(a, b) holds (x, y) at index i.
template <class G, class FA, class FB>
  requires IsZipWithIndex<FA>
[[nodiscard]] auto izipWith(G g, const FA& a, const FB& b) {
  if constexpr (detail::GivesIzipWith<FA>) {
    return ZipWithIndex<FA>::izipWith(std::move(g), a, b);
  } else {
    auto zipped = zip(a, b);
    return support::FunctorWithIndex<decltype(zipped)>::imap(
        detail::OnComponentsIndexed<G>{std::move(g)}, zipped);
  }
}

// irepeat<FA>(g): g(i) at every index i.
template <class FA, class G>
  requires IsRepeatWithIndex<FA>
[[nodiscard]] auto irepeat(G g) {
  if constexpr (detail::GivesIrepeat<FA>) {
    return RepeatWithIndex<FA>::irepeat(std::move(g));
  } else {
    auto functions = Repeat<FA>::repeat(std::move(g));
    return support::FunctorWithIndex<decltype(functions)>::imap(detail::ApplyToIndex{}, functions);
  }
}

}  // namespace Data::Zipmesh::Internal
