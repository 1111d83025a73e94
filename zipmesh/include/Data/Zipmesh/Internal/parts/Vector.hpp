// Data/Zipmesh/Internal/parts/Vector.hpp: the alignment instances of the boxed
// support::Vector (a slice of a shared array of deferred elements), positions
// std::int64_t from 0.
//
// alignVectorWith(f, va, vb) works for any type of the GenericVector concept (a length,
// unchecked reads of the stored cells, and a Builder of fixed size that is written
// slot by slot and frozen); support::Vector is its model. Both vectors become index
// streams with exact sizes, the alignment stepper runs over them in the pure stepping
// context, and the result is written chunk by chunk, each write one strict state
// action, into one builder of max(na, nb) slots. Element i is a deferred application
// of f to These (va i) (vb i) below min(na, nb), then to This or That; no element of
// va or vb is read by the alignment itself, and the length is known without running f.
//
// support::Vector's own alignWith and ialignWith give the same elements by a direct
// loop, one strict state computation writing the same deferred cells into one builder:
// the stepper takes about 2.5 to 3 times as long to build (bench/zipmesh.cpp).
//
// The zips are direct loops into one builder of min(na, nb) slots. unzip and
// unzipWith give two deferred vectors (support::Lazy), each built when first read;
// unzipWith's shared vector of f's results makes f run at most once per position.
// There is no Unalign, Repeat or indexed repeat for vectors.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "Control/Monad/Primitive.hpp"
#include "Data/Functor/WithIndex/Instances.hpp"
#include "Data/Zipmesh/Internal/parts/Classes.hpp"
#include "Data/Zipmesh/Internal/parts/Stream.hpp"
#include "support/FatalError.hpp"
#include "support/Lazy.hpp"
#include "support/Vector.hpp"

namespace Data::Zipmesh::Internal {

// What alignment needs of a vector type: its length, an unchecked read of a stored
// cell that does not force it, and a Builder(n) with write(i, cell) and freeze().
template <class V>
concept GenericVector = requires(const V& v, std::int64_t i) {
  { v.length() } -> std::convertible_to<std::int64_t>;
  v.unsafeIndex(i);
  typename V::Builder;
  typename V::value_type;
};

namespace detail {

// The stream of v's stored cells, index 0 up, with its exact size.
template <GenericVector V>
[[nodiscard]] auto indexBundle(const V& v) {
  using A = Lazy<typename V::value_type>;
  const std::int64_t n = v.length();
  auto elements = makeStream<IdentityContext, A>(
      [v, n](std::int64_t i) {
        return i < n ? Step<A, std::int64_t>::Yield(v.unsafeIndex(i), i + 1)
                     : Step<A, std::int64_t>::Done();
      },
      std::int64_t{0});
  return makeBundle<IdentityContext, A>(std::move(elements), SizeHint::Exact(n));
}

// Runs the chunk stream of a pure bundle with an exact size into a vector of type Out.
template <class Out, class B>
[[nodiscard]] Out buildFromBundle(const B& bundle) {
  namespace P = Control::Monad::Primitive;
  if (bundle.size.kind != SizeHint::Kind::Exact)
    throw support::FatalError("alignVectorWith: a bundle without an exact size");
  return P::runST([&]<class S>(P::Token<S>) {
    typename Out::Builder out(bundle.size.n);
    std::int64_t count = 0;
    auto st = bundle.chunks.start;
    for (;;) {
      auto r = bundle.chunks.step(st);
      if (r.isDone()) break;
      if (r.isYield()) {
        if (count + r.element->length > bundle.size.n)
          throw support::FatalError("alignVectorWith: more elements than the size");
        r.element->template write<S>(out, count);
        count += r.element->length;
      }
      st = std::move(*r.state);
    }
    if (count != bundle.size.n)
      throw support::FatalError("alignVectorWith: fewer elements than the size");
    return std::move(out).freeze();
  });
}

// finish(i, x, y) for the positions i both vectors have, into one builder.
template <class A, class B, class Finish>
[[nodiscard]] auto zipVector(Finish finish, const support::Vector<A>& a,
                             const support::Vector<B>& b) {
  using R =
      std::decay_t<std::invoke_result_t<Finish&, std::int64_t, const Lazy<A>&, const Lazy<B>&>>;
  const std::int64_t n = std::min(a.length(), b.length());
  typename support::Vector<UnlazyT<R>>::Builder out(n);
  for (std::int64_t i = 0; i < n; ++i) out.write(i, finish(i, a.unsafeIndex(i), b.unsafeIndex(i)));
  return std::move(out).freeze();
}

// g applied to the index i and the element it is given.
template <class G>
struct AtIndex {
  mutable G g;
  std::int64_t i;
  template <class T>
  auto operator()(const T& t) const {
    return callIndexed(g, i, t);
  }
};

// The alignment of a and b by a direct loop in one strict state computation: make(i,
// which, cells...) gives element i from the stored cells, which being 0 for This, 1
// for That and 2 for These.
template <class A, class B, class Make>
[[nodiscard]] auto alignVectorLoop(Make make, const support::Vector<A>& a,
                                   const support::Vector<B>& b) {
  namespace P = Control::Monad::Primitive;
  using C = UnlazyT<decltype(make(std::int64_t{0}, std::integral_constant<int, 2>{},
                                  a.unsafeIndex(0), b.unsafeIndex(0)))>;
  return P::runST([&]<class S>(P::Token<S>) {
    const std::int64_t na = a.length(), nb = b.length(), both = std::min(na, nb);
    typename support::Vector<C>::Builder out(std::max(na, nb));
    for (std::int64_t i = 0; i < both; ++i)
      out.write(i, make(i, std::integral_constant<int, 2>{}, a.unsafeIndex(i), b.unsafeIndex(i)));
    for (std::int64_t i = both; i < na; ++i)
      out.write(i, make(i, std::integral_constant<int, 0>{}, a.unsafeIndex(i)));
    for (std::int64_t i = both; i < nb; ++i)
      out.write(i, make(i, std::integral_constant<int, 1>{}, b.unsafeIndex(i)));
    return std::move(out).freeze();
  });
}

}  // namespace detail

// The alignment of va and vb with f over each These, as described at the top.
template <class G, GenericVector VA, GenericVector VB>
[[nodiscard]] auto alignVectorWith(G g, const VA& va, const VB& vb) {
  auto aligned = Zipmesh<decltype(detail::indexBundle(va))>::alignWith(
      std::move(g), detail::indexBundle(va), detail::indexBundle(vb));
  using C = UnlazyT<typename decltype(aligned.elements)::element_type>;
  return detail::buildFromBundle<support::Vector<C>>(aligned);
}

template <class A>
struct Zipmesh<support::Vector<A>> {
  template <class G, class B>
  static auto alignWith(G g, const support::Vector<A>& a, const support::Vector<B>& b) {
    return detail::alignVectorLoop(
        [&g]<int Which>(std::int64_t, std::integral_constant<int, Which>, const auto&... cells) {
          return detail::deferThese<These<A, B>, Which>(g, cells...);
        },
        a, b);
  }
};
template <class A>
struct Align<support::Vector<A>> {
  static support::Vector<A> nil() {
    static const support::Vector<A> empty;
    return empty;
  }
};
template <class A>
struct Zip<support::Vector<A>> {
  template <class B>
  static auto zip(const support::Vector<A>& a, const support::Vector<B>& b) {
    return detail::zipVector(
        [](std::int64_t, const Lazy<A>& x, const Lazy<B>& y) { return std::pair(x, y); }, a, b);
  }
  template <class G, class B>
  static auto zipWith(G g, const support::Vector<A>& a, const support::Vector<B>& b) {
    return detail::zipVector([&g](std::int64_t, const Lazy<A>& x,
                                  const Lazy<B>& y) { return detail::deferCall(g, x, y); },
                             a, b);
  }
};
namespace detail {

// The two vectors of the components of the pairs in `source`, each built when first
// read (reading `source` then), each component a deferred projection.
template <class P>
[[nodiscard]] auto projections(const Lazy<support::Vector<P>>& source) {
  auto side = [source]<std::size_t I>() {
    using Z = UnlazyT<ComponentType<I, Lazy<P>>>;
    return Lazy<support::Vector<Z>>::defer([source] {
      const auto& t = source.force();
      typename support::Vector<Z>::Builder out(t.length());
      for (std::int64_t i = 0; i < t.length(); ++i) out.write(i, component<I>(t.unsafeIndex(i)));
      return std::move(out).freeze();
    });
  };
  return std::pair(side.template operator()<0>(), side.template operator()<1>());
}

}  // namespace detail

template <class A>
struct Unzip<support::Vector<A>> {
  static auto unzip(const support::Vector<A>& v) {
    return detail::projections(Lazy<support::Vector<A>>(v));
  }
  // One shared vector of g's results: g runs at most once per position.
  template <class G>
  static auto unzipWith(G g, const support::Vector<A>& v) {
    using R = detail::CallResult<G, Lazy<A>>;
    return detail::projections(Lazy<support::Vector<R>>::defer([g, v] {
      typename support::Vector<R>::Builder out(v.length());
      for (std::int64_t i = 0; i < v.length(); ++i)
        out.write(i, detail::deferCall(g, v.unsafeIndex(i)));
      return std::move(out).freeze();
    }));
  }
};
template <class A>
struct ZipmeshWithIndex<support::Vector<A>> {
  using index_type = std::int64_t;
  template <class G, class B>
  static auto ialignWith(G g, const support::Vector<A>& a, const support::Vector<B>& b) {
    using T = These<A, B>;
    return detail::alignVectorLoop(
        [&g]<int Which>(std::int64_t i, std::integral_constant<int, Which>, const auto&... cells) {
          return detail::deferThese<T, Which>(detail::AtIndex<G>{g, i}, cells...);
        },
        a, b);
  }
};
template <class A>
struct ZipWithIndex<support::Vector<A>> {
  using index_type = std::int64_t;
  template <class G, class B>
  static auto izipWith(G g, const support::Vector<A>& a, const support::Vector<B>& b) {
    return detail::zipVector(
        [&g](std::int64_t i, const Lazy<A>& x, const Lazy<B>& y) {
          return detail::deferCallIndexed(g, i, x, y);
        },
        a, b);
  }
};

}  // namespace Data::Zipmesh::Internal
