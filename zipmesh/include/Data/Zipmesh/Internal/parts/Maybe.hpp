// Data/Zipmesh/Internal/parts/Maybe.hpp: the alignment instances of std::optional, whose
// one position has the index support::Unit.
//
//   align(Just a, Nothing) = Just (This a)      zip(Nothing, anything) = Nothing
//   align(Nothing, Nothing) = Nothing           zip(Just a, Just b) = Just (a, b)
//
// A function's result is a deferred element (std::optional<support::Lazy<C>>), computed
// when the value is read, except unalignWith, which applies its function during the
// call, since the split depends on its result. unalign reads the element it splits;
// the fields it hands out stay as they were stored.
#pragma once

#include <optional>
#include <tuple>
#include <utility>

#include "Data/Zipmesh/Internal/parts/Classes.hpp"
#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"
#include "support/Unit.hpp"

namespace Data::Zipmesh::Internal {

namespace detail {

template <class A, class B, class Finish>
[[nodiscard]] auto alignMaybe(Finish finish, const std::optional<A>& a, const std::optional<B>& b)
    -> std::optional<std::decay_t<std::invoke_result_t<Finish&, These<UnlazyT<A>, UnlazyT<B>>>>> {
  using T = These<UnlazyT<A>, UnlazyT<B>>;
  if (a && b) return finish(T::These_(cellOf(*a), cellOf(*b)));
  if (a) return finish(T::This(cellOf(*a)));
  if (b) return finish(T::That(cellOf(*b)));
  return std::nullopt;
}

// The two optional sides of an inclusive-or value, its fields as stored.
template <class T>
[[nodiscard]] auto splitThese(const T& t) {
  using L = std::optional<Lazy<typename T::left_type>>;
  using R = std::optional<Lazy<typename T::right_type>>;
  return std::pair<L, R>(t.hasLeft() ? L(t.leftCell()) : L(),
                         t.hasRight() ? R(t.rightCell()) : R());
}

}  // namespace detail

template <class A>
struct Zipmesh<std::optional<A>> {
  template <class B>
  static auto align(const std::optional<A>& a, const std::optional<B>& b) {
    return detail::alignMaybe([](auto t) { return t; }, a, b);
  }
  template <class G, class B>
  static auto alignWith(G g, const std::optional<A>& a, const std::optional<B>& b) {
    return detail::alignMaybe([&g](const auto& t) { return detail::deferCall(g, t); }, a, b);
  }
};
template <class A>
struct Align<std::optional<A>> {
  static std::optional<A> nil() { return std::nullopt; }
};
template <class A>
struct Unalign<std::optional<A>> {
  static auto unalign(const std::optional<A>& m) {
    using Result = decltype(detail::splitThese(support::evaluate(*m)));
    if (!m) return Result();
    return detail::splitThese(support::evaluate(*m));
  }
  template <class G>
  static auto unalignWith(G g, const std::optional<A>& m) {
    using Result = decltype(detail::splitThese(detail::call(g, *m)));
    if (!m) return Result();
    return detail::splitThese(detail::call(g, *m));
  }
};
template <class A>
struct Zip<std::optional<A>> {
  template <class B>
  static std::optional<std::pair<A, B>> zip(const std::optional<A>& a, const std::optional<B>& b) {
    if (!a || !b) return std::nullopt;
    return std::pair<A, B>(*a, *b);
  }
  template <class G, class B>
  static auto zipWith(G g, const std::optional<A>& a, const std::optional<B>& b)
      -> std::optional<decltype(detail::deferCall(g, *a, *b))> {
    if (!a || !b) return std::nullopt;
    return detail::deferCall(g, *a, *b);
  }
};
template <class A>
struct Repeat<std::optional<A>> {
  template <class V>
  static std::optional<V> repeat(V v) {
    return std::optional<V>(std::move(v));
  }
};
template <class A>
struct Unzip<std::optional<A>> {
  static auto unzip(const std::optional<A>& m) {
    using X = std::optional<detail::ComponentType<0, A>>;
    using Y = std::optional<detail::ComponentType<1, A>>;
    if (!m) return std::pair<X, Y>();
    return std::pair<X, Y>(detail::component<0>(*m), detail::component<1>(*m));
  }
  // g runs at most once, when either side's value is first read.
  template <class G>
  static auto unzipWith(G g, const std::optional<A>& m) {
    using T = std::optional<decltype(detail::deferCall(g, *m))>;
    const T t = m ? T(detail::deferCall(g, *m)) : T();
    return Unzip<T>::unzip(t);
  }
};
template <class A>
struct ZipmeshWithIndex<std::optional<A>> {
  using index_type = support::Unit;
  template <class G, class B>
  static auto ialignWith(G g, const std::optional<A>& a, const std::optional<B>& b) {
    return detail::alignMaybe(
        [&g](const auto& t) { return detail::deferCallIndexed(g, support::Unit{}, t); }, a, b);
  }
};
template <class A>
struct ZipWithIndex<std::optional<A>> {
  using index_type = support::Unit;
  template <class G, class B>
  static auto izipWith(G g, const std::optional<A>& a, const std::optional<B>& b)
      -> std::optional<decltype(detail::deferCallIndexed(g, support::Unit{}, *a, *b))> {
    if (!a || !b) return std::nullopt;
    return detail::deferCallIndexed(g, support::Unit{}, *a, *b);
  }
};
template <class A>
struct RepeatWithIndex<std::optional<A>> {
  using index_type = support::Unit;
  template <class G>
  static auto irepeat(G g) {
    return std::optional(detail::deferCallIndexed(g, support::Unit{}));
  }
};

}  // namespace Data::Zipmesh::Internal

// The one position of an optional value, indexed by the unit value; the function runs
// during the call, as fmap's does.
template <class A>
struct support::FunctorWithIndex<std::optional<A>> {
  using index_type = support::Unit;
  template <class F>
  static auto imap(F f, const std::optional<A>& m)
      -> std::optional<std::decay_t<std::invoke_result_t<F&, const Unit&, const A&>>> {
    if (!m) return std::nullopt;
    return std::invoke(f, Unit{}, *m);
  }
};
