// Data/Zipmesh/Internal/parts/Functions.hpp: the alignment instances of functions from
// an argument type E (std::function<R(E)>), seen as a container with one value at
// every argument; the index is the argument.
//
//   align(f, g)(x) = These (f x) (g x)      zip(f, g)(x) = (f x, g x)
//   repeat(v)(x)   = v                      irepeat(h)   = h itself
//
// Every result is a new function: the given functions run only when it is called, and
// each application inside it only when its value is read (These fields and pair
// components are deferred cells; a caller's function gives a support::Lazy result).
// There is no Align, Unalign or Unzip: a function has no empty form and cannot be
// split without calling it.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "Data/Zipmesh/Internal/parts/Classes.hpp"
#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"

namespace Data::Zipmesh::Internal {

namespace detail {

template <class R, class E, class B>
struct RebindT<std::function<R(E)>, B> {
  using type = std::function<B(E)>;
};

// f(x) as a deferred cell, applied when the cell is read.
template <class R, class E>
[[nodiscard]] Lazy<UnlazyT<R>> appliedLater(const std::function<R(E)>& f, const E& x) {
  return Lazy<UnlazyT<R>>::defer([f, x]() -> UnlazyT<R> { return support::evaluate(f(x)); });
}

template <class R1, class R2, class E>
[[nodiscard]] These<UnlazyT<R1>, UnlazyT<R2>> bothAt(const std::function<R1(E)>& f,
                                                     const std::function<R2(E)>& g, const E& x) {
  return These<UnlazyT<R1>, UnlazyT<R2>>::These_(appliedLater(f, x), appliedLater(g, x));
}

}  // namespace detail

template <class R, class E>
struct Zipmesh<std::function<R(E)>> {
  template <class R2>
  static auto align(const std::function<R(E)>& f, const std::function<R2(E)>& g) {
    using T = These<UnlazyT<R>, UnlazyT<R2>>;
    return std::function<T(E)>([f, g](E x) { return detail::bothAt(f, g, x); });
  }
  template <class H, class R2>
  static auto alignWith(H h, const std::function<R(E)>& f, const std::function<R2(E)>& g) {
    using C = decltype(detail::deferCall(h, detail::bothAt(f, g, std::declval<const E&>())));
    return std::function<C(E)>(
        [h, f, g](E x) { return detail::deferCall(h, detail::bothAt(f, g, x)); });
  }
};
template <class R, class E>
struct Zip<std::function<R(E)>> {
  template <class R2>
  static auto zip(const std::function<R(E)>& f, const std::function<R2(E)>& g) {
    using P = std::pair<Lazy<UnlazyT<R>>, Lazy<UnlazyT<R2>>>;
    return std::function<P(E)>(
        [f, g](E x) { return P(detail::appliedLater(f, x), detail::appliedLater(g, x)); });
  }
  template <class H, class R2>
  static auto zipWith(H h, const std::function<R(E)>& f, const std::function<R2(E)>& g) {
    using C = decltype(detail::deferCall(h, detail::appliedLater(f, std::declval<const E&>()),
                                         detail::appliedLater(g, std::declval<const E&>())));
    return std::function<C(E)>([h, f, g](E x) {
      return detail::deferCall(h, detail::appliedLater(f, x), detail::appliedLater(g, x));
    });
  }
};
template <class R, class E>
struct Repeat<std::function<R(E)>> {
  template <class V>
  static std::function<V(E)> repeat(V v) {
    return [v = std::move(v)](E) { return v; };
  }
};
template <class R, class E>
struct ZipmeshWithIndex<std::function<R(E)>> {
  using index_type = std::decay_t<E>;
  template <class H, class R2>
  static auto ialignWith(H h, const std::function<R(E)>& f, const std::function<R2(E)>& g) {
    using C = decltype(detail::deferCallIndexed(h, std::declval<const E&>(),
                                                detail::bothAt(f, g, std::declval<const E&>())));
    return std::function<C(E)>(
        [h, f, g](E x) { return detail::deferCallIndexed(h, x, detail::bothAt(f, g, x)); });
  }
};
template <class R, class E>
struct ZipWithIndex<std::function<R(E)>> {
  using index_type = std::decay_t<E>;
  template <class H, class R2>
  static auto izipWith(H h, const std::function<R(E)>& f, const std::function<R2(E)>& g) {
    using C = decltype(detail::deferCallIndexed(h, std::declval<const E&>(),
                                                detail::appliedLater(f, std::declval<const E&>()),
                                                detail::appliedLater(g, std::declval<const E&>())));
    return std::function<C(E)>([h, f, g](E x) {
      return detail::deferCallIndexed(h, x, detail::appliedLater(f, x), detail::appliedLater(g, x));
    });
  }
};
template <class R, class E>
struct RepeatWithIndex<std::function<R(E)>> {
  using index_type = std::decay_t<E>;
  // h itself, as a function of E.
  template <class H>
  static auto irepeat(H h) {
    using C = std::decay_t<std::invoke_result_t<H&, E>>;
    return std::function<C(E)>(std::move(h));
  }
};

}  // namespace Data::Zipmesh::Internal

// The functor records of functions: the new function applies f to the old one's
// result when it is called.
template <class R, class E>
struct support::Functor<std::function<R(E)>> {
  template <class F>
  static auto fmap(F f, const std::function<R(E)>& g) {
    using C = std::decay_t<std::invoke_result_t<F&, const R&>>;
    return std::function<C(E)>([f, g](E x) mutable { return std::invoke(f, g(x)); });
  }
};
template <class R, class E>
struct support::FunctorWithIndex<std::function<R(E)>> {
  using index_type = std::decay_t<E>;
  template <class F>
  static auto imap(F f, const std::function<R(E)>& g) {
    using C = std::decay_t<std::invoke_result_t<F&, const index_type&, const R&>>;
    return std::function<C(E)>([f, g](E x) mutable { return std::invoke(f, x, g(x)); });
  }
};
