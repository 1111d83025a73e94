// Data/Functor/WithIndex/Instances/parts/Vector.hpp: the indexed capabilities of the
// boxed vector, indexed by position (std::int64_t, 0 at the slice's first element).
// Part of module Data.Functor.WithIndex.Instances; include
// <Data/Functor/WithIndex/Instances.hpp>.
//
// A vector that these operations build has offset 0 and an array of its own.
//
// Stack: forcing the result of ifoldl forces a chain of one deferred accumulator per
// element, recursively, and forcing ifoldr's deferred rest walks one element deeper
// per level: both take stack in proportion to the length. ifoldMap nests log2 of the
// length. The strict forms are loops.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "Data/Functor/WithIndex/Instances/parts/Common.hpp"
#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"
#include "support/SharedFunction.hpp"
#include "support/Vector.hpp"

namespace Data::Functor::WithIndex::Instances::detail {

// f(i, x_i, [f(i + 1, x_(i+1), [... f(n - 1, x_(n-1), [z])])]), [r] deferred.
template <class B, class T, class F>
B ifoldrFrom(const std::shared_ptr<F>& f, const support::Vector<T>& v, std::int64_t i,
             const support::Lazy<B>& z) {
  if (i == v.length()) return z.force();
  support::Lazy<B> rest = i + 1 == v.length() ? z : support::Lazy<B>::defer([f, v, i, z] {
    return ifoldrFrom<B>(f, v, i + 1, z);
  });
  return toValue<B>(std::invoke(*f, i, v.unsafeIndex(i), rest));
}

// The pending element i of imap: f(i, x) with x the source element (a T), kept as its
// value when it was already known (X = T) and as the deferred source element
// otherwise (X = support::Lazy<T>).
template <class B, class Fn, class T, class X>
struct IndexedApplication {
  [[no_unique_address]] Fn f;
  std::int64_t i;
  X x;
  B operator()() const {
    if constexpr (std::is_same_v<X, T>)
      return B(f(i, x));
    else
      return B(f(i, x.force()));
  }
};

}  // namespace Data::Functor::WithIndex::Instances::detail

// imap(f, v): a new vector whose element i is f(i, x_i), f given the plain element and
// run when the new element is first used.
template <class T>
struct support::FunctorWithIndex<support::Vector<T>> {
  using index_type = std::int64_t;

  template <class F>
  [[nodiscard]] static auto imap(F f, const support::Vector<T>& v) {
    namespace d = Data::Functor::WithIndex::Instances::detail;
    using B = std::remove_cvref_t<std::invoke_result_t<F&, std::int64_t, const T&>>;
    using Fn = support::SharedFunction<F, std::int64_t, T>;
    const Fn fn(std::move(f));
    typename support::Vector<B>::Builder out(v.length());
    const support::Lazy<T>* x = v.begin();
    for (std::int64_t i = 0; i < v.length(); ++i) {
      if (x[i].evaluated())
        out.write(i, support::Lazy<B>::defer(d::IndexedApplication<B, Fn, T, T>{fn, i, *x[i]}));
      else
        out.write(i, support::Lazy<B>::defer(
                         d::IndexedApplication<B, Fn, T, support::Lazy<T>>{fn, i, x[i]}));
    }
    return std::move(out).freeze();
  }
};

// f receives the position and the stored element (a support::Lazy<T>, not forced by
// handing it over) and, in the folds with an accumulator, the accumulator as a
// support::Lazy<B>; f may return a B or a support::Lazy<B>. z may be a B or a
// support::Lazy<B>.
//   ifoldMap        f(0, x0) <> f(1, x1) <> ..., operands deferred (mappendLazy)
//   ifoldMapStrict  acc = acc <> f(i, x_i) from mempty, i ascending, each step computed
//   ifoldr          f(0, x0, [f(1, x1, [... f(n-1, x(n-1), [z])])]), [x] deferred
//   ifoldl          f(n-1, [... f(1, [f(0, [z], x0)], x1) ...], x(n-1))
//   ifoldrStrict    z forced first, then acc = f(i, x_i, acc) for i from n-1 down to 0,
//                   each result forced before the next call
//   ifoldlStrict    z forced first, then acc = f(i, acc, x_i) for i from 0 up to n-1,
//                   each result forced before the next call
template <class T>
struct support::FoldableWithIndex<support::Vector<T>> {
  using index_type = std::int64_t;
  using Vec = support::Vector<T>;

  template <class M, class F>
  [[nodiscard]] static M ifoldMap(F f, const Vec& v) {
    auto at = [&f, &v](std::int64_t i) { return M(std::invoke(f, i, v.unsafeIndex(i))); };
    return Data::Functor::WithIndex::Instances::detail::foldMapRange<M>(0, v.length(), at);
  }

  template <class M, class F>
  [[nodiscard]] static M ifoldMapStrict(F f, const Vec& v) {
    M acc = support::Monoid<M>::mempty();
    for (std::int64_t i = 0; i < v.length(); ++i)
      acc = Data::Functor::WithIndex::Instances::detail::mappendStep(
          acc, [&] { return std::invoke(f, i, v.unsafeIndex(i)); });
    return acc;
  }

  template <class F, class Z>
  [[nodiscard]] static auto ifoldr(F f, Z z, const Vec& v) {
    using B = Data::Functor::WithIndex::Instances::detail::AccOf<Z>;
    return Data::Functor::WithIndex::Instances::detail::ifoldrFrom<B>(
        std::make_shared<F>(std::move(f)), v, 0, support::Lazy<B>(std::move(z)));
  }

  template <class F, class Z>
  [[nodiscard]] static auto ifoldl(F f, Z z, const Vec& v) {
    using B = Data::Functor::WithIndex::Instances::detail::AccOf<Z>;
    const std::int64_t n = v.length();
    support::Lazy<B> acc(std::move(z));
    if (n == 0) return B(acc.force());
    auto shared = std::make_shared<F>(std::move(f));
    for (std::int64_t i = 0; i + 1 < n; ++i)
      acc = support::Lazy<B>::defer([shared, i, before = acc, x = v.unsafeIndex(i)] {
        return Data::Functor::WithIndex::Instances::detail::toValue<B>(
            std::invoke(*shared, i, before, x));
      });
    return Data::Functor::WithIndex::Instances::detail::toValue<B>(
        std::invoke(*shared, n - 1, acc, v.unsafeIndex(n - 1)));
  }

  template <class F, class Z>
  [[nodiscard]] static auto ifoldrStrict(F f, Z z, const Vec& v) {
    using B = Data::Functor::WithIndex::Instances::detail::AccOf<Z>;
    B acc = support::Lazy<B>(std::move(z)).force();
    const auto* x = v.begin();
    for (std::int64_t i = v.length() - 1; i >= 0; --i) {
      const support::Lazy<B> held(std::move(acc));
      acc = Data::Functor::WithIndex::Instances::detail::toValue<B>(std::invoke(f, i, x[i], held));
    }
    return acc;
  }

  template <class F, class Z>
  [[nodiscard]] static auto ifoldlStrict(F f, Z z, const Vec& v) {
    using B = Data::Functor::WithIndex::Instances::detail::AccOf<Z>;
    B acc = support::Lazy<B>(std::move(z)).force();
    const auto* x = v.begin();
    for (std::int64_t i = 0; i < v.length(); ++i) {
      const support::Lazy<B> held(std::move(acc));
      acc = Data::Functor::WithIndex::Instances::detail::toValue<B>(std::invoke(f, i, held, x[i]));
    }
    return acc;
  }
};

// itraverse(f, v): f(i, stored element) gives an action of a support::Applicative; the
// actions run in index order (a decided context, such as an empty optional, stops
// calling f) and each result is copied into a new vector with its own array.
template <class T>
struct support::TraversableWithIndex<support::Vector<T>>
    : support::FunctorWithIndex<support::Vector<T>>,
      support::FoldableWithIndex<support::Vector<T>> {
  using index_type = std::int64_t;

  template <class F>
  [[nodiscard]] static auto itraverse(F f, const support::Vector<T>& v) {
    return support::detail::traverseVector(f, v);
  }
};
