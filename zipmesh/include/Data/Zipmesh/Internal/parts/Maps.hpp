// Data/Zipmesh/Internal/parts/Maps.hpp: the alignment instances of the ordered map
// std::map<K, V, Compare> and of IntMap<V> (keys std::int64_t, ascending signed
// order), key by key; the index is the key.
//
//   align({1: a, 2: b}, {2: x, 3: y}) = {1: This a, 2: These b x, 3: That y}
//   zip({1: a, 2: b}, {2: c, 3: d})   = {2: (b, c)}
//
// Alignment is one linear merge of the two maps in key order, ordered by the first
// map's key_comp(); a key of both stores the first map's key object. A comparison that
// throws makes the whole call throw. The result's structure is built during the call;
// every value a caller's function computes is a support::Lazy cell, computed on first
// read. Values only moved (align's These fields, zip's pairs) keep their cells.
//
// unalign, unalignWith, unzip and unzipWith return a pair of deferred maps
// (support::Lazy), each built when first read: building a side of unalign reads every
// value to its constructor and stores the kept field unforced. The ...With forms map g
// over the input once, into one shared map of deferred values, so g runs at most once
// per key however many sides are read.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "Data/Zipmesh/Internal/parts/Classes.hpp"
#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"

namespace Data::Zipmesh::Internal {

// A map keyed by machine integers, in ascending signed key order.
template <class A>
struct IntMap {
  std::map<std::int64_t, A> entries;

  friend bool operator==(const IntMap&, const IntMap&) = default;
};
template <class A>
IntMap(std::map<std::int64_t, A>) -> IntMap<A>;

namespace detail {

template <class K, class V, class C, class Al, class B>
struct RebindT<std::map<K, V, C, Al>, B> {
  using type = std::map<K, B, C>;
};

// The map with each entry (k, v) replaced by (k, make(k, v)); same keys, same order.
template <class K, class V, class C, class Al, class Make>
[[nodiscard]] auto mapEntries(const Make& make, const std::map<K, V, C, Al>& m) {
  using R = std::decay_t<std::invoke_result_t<const Make&, const K&, const V&>>;
  std::map<K, R, C> out(m.key_comp());
  for (const auto& [k, v] : m) out.emplace_hint(out.end(), k, make(k, v));
  return out;
}

// The linear merge of alignment: finish(key, t) for each key of either map with its
// These t, in ascending key order; the first map's key object for a key of both.
template <class K, class A, class B, class C, class Al1, class Al2, class Finish>
[[nodiscard]] auto alignMaps(const Finish& finish, const std::map<K, A, C, Al1>& m1,
                             const std::map<K, B, C, Al2>& m2) {
  using T = These<UnlazyT<A>, UnlazyT<B>>;
  using R = std::decay_t<std::invoke_result_t<const Finish&, const K&, T>>;
  if (m2.empty())
    return mapEntries([&](const K& k, const A& x) { return finish(k, T::This(cellOf(x))); }, m1);
  if (m1.empty()) {
    std::map<K, R, C> out(m1.key_comp());
    for (const auto& [k, y] : m2) out.emplace_hint(out.end(), k, finish(k, T::That(cellOf(y))));
    return out;
  }
  const C less = m1.key_comp();
  std::map<K, R, C> out(less);
  auto i1 = m1.begin(), i2 = m2.begin();
  while (i1 != m1.end() && i2 != m2.end()) {
    if (less(i1->first, i2->first)) {
      out.emplace_hint(out.end(), i1->first, finish(i1->first, T::This(cellOf(i1->second))));
      ++i1;
    } else if (less(i2->first, i1->first)) {
      out.emplace_hint(out.end(), i2->first, finish(i2->first, T::That(cellOf(i2->second))));
      ++i2;
    } else {
      out.emplace_hint(out.end(), i1->first,
                       finish(i1->first, T::These_(cellOf(i1->second), cellOf(i2->second))));
      ++i1;
      ++i2;
    }
  }
  for (; i1 != m1.end(); ++i1)
    out.emplace_hint(out.end(), i1->first, finish(i1->first, T::This(cellOf(i1->second))));
  for (; i2 != m2.end(); ++i2)
    out.emplace_hint(out.end(), i2->first, finish(i2->first, T::That(cellOf(i2->second))));
  return out;
}

// The keys of both maps, in ascending order, each with finish(key, x, y); the first
// map's key object.
template <class K, class A, class B, class C, class Al1, class Al2, class Finish>
[[nodiscard]] auto zipMaps(const Finish& finish, const std::map<K, A, C, Al1>& m1,
                           const std::map<K, B, C, Al2>& m2) {
  using R = std::decay_t<std::invoke_result_t<const Finish&, const K&, const A&, const B&>>;
  const C less = m1.key_comp();
  std::map<K, R, C> out(less);
  auto i1 = m1.begin(), i2 = m2.begin();
  while (i1 != m1.end() && i2 != m2.end()) {
    if (less(i1->first, i2->first)) {
      ++i1;
    } else if (less(i2->first, i1->first)) {
      ++i2;
    } else {
      out.emplace_hint(out.end(), i1->first, finish(i1->first, i1->second, i2->second));
      ++i1;
      ++i2;
    }
  }
  return out;
}

// The two sides of a map of These values, each built when first read.
template <class K, class E, class C, class Al>
[[nodiscard]] auto unalignMap(const std::map<K, E, C, Al>& m) {
  using T = UnlazyT<E>;
  using L = std::map<K, Lazy<typename T::left_type>, C>;
  using R = std::map<K, Lazy<typename T::right_type>, C>;
  return std::pair<Lazy<L>, Lazy<R>>(Lazy<L>::defer([m] {
                                       L out(m.key_comp());
                                       for (const auto& [k, e] : m)
                                         if (const T& t = support::evaluate(e); t.hasLeft())
                                           out.emplace_hint(out.end(), k, t.leftCell());
                                       return out;
                                     }),
                                     Lazy<R>::defer([m] {
                                       R out(m.key_comp());
                                       for (const auto& [k, e] : m)
                                         if (const T& t = support::evaluate(e); t.hasRight())
                                           out.emplace_hint(out.end(), k, t.rightCell());
                                       return out;
                                     }));
}

// The two projections of a map of pairs, each built when first read; a deferred pair
// is taken apart by deferred projections.
template <class K, class E, class C, class Al>
[[nodiscard]] auto unzipMap(const std::map<K, E, C, Al>& m) {
  auto side = [&m]<std::size_t I>(std::integral_constant<std::size_t, I>) {
    using S = std::map<K, ComponentType<I, E>, C>;
    return Lazy<S>::defer(
        [m] { return mapEntries([](const K&, const E& e) { return component<I>(e); }, m); });
  };
  return std::pair(side(std::integral_constant<std::size_t, 0>{}),
                   side(std::integral_constant<std::size_t, 1>{}));
}

// Finishers of the map walks.
struct KeepTheseKeyed {
  template <class K, class T>
  T operator()(const K&, T t) const {
    return t;
  }
};
template <class G>
struct DeferKeyed {
  G g;
  template <class K, class... Es>
  auto operator()(const K&, const Es&... es) const {
    return deferCall(g, es...);
  }
};
template <class G>
struct DeferKeyedIndexed {
  G g;
  template <class K, class... Es>
  auto operator()(const K& k, const Es&... es) const {
    return deferCallIndexed(g, k, es...);
  }
};
struct KeepPairKeyed {
  template <class K, class A, class B>
  std::pair<A, B> operator()(const K&, const A& a, const B& b) const {
    return {a, b};
  }
};

// g over every value, deferred: the shared map the ...With splits read.
template <class G, class K, class V, class C, class Al>
[[nodiscard]] auto deferValues(const G& g, const std::map<K, V, C, Al>& m) {
  return mapEntries([&g](const K&, const V& v) { return deferCall(g, v); }, m);
}

// The deferred sides of an integer map's split, from those of the map it holds.
template <class Sides>
[[nodiscard]] auto intMapSides(const Sides& sides) {
  using L = UnlazyT<typename Sides::first_type>;
  using R = UnlazyT<typename Sides::second_type>;
  return std::pair(
      Lazy<IntMap<typename L::mapped_type>>::defer([l = sides.first] { return IntMap{*l}; }),
      Lazy<IntMap<typename R::mapped_type>>::defer([r = sides.second] { return IntMap{*r}; }));
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Ordered maps
// ---------------------------------------------------------------------------

template <class K, class V, class C, class Al>
struct Zipmesh<std::map<K, V, C, Al>> {
  template <class B, class Al2>
  static auto align(const std::map<K, V, C, Al>& m1, const std::map<K, B, C, Al2>& m2) {
    return detail::alignMaps(detail::KeepTheseKeyed{}, m1, m2);
  }
  template <class G, class B, class Al2>
  static auto alignWith(G g, const std::map<K, V, C, Al>& m1, const std::map<K, B, C, Al2>& m2) {
    return detail::alignMaps(detail::DeferKeyed<G>{std::move(g)}, m1, m2);
  }
};
template <class K, class V, class C, class Al>
struct Align<std::map<K, V, C, Al>> {
  static std::map<K, V, C, Al> nil() { return {}; }
};
template <class K, class V, class C, class Al>
struct Unalign<std::map<K, V, C, Al>> {
  static auto unalign(const std::map<K, V, C, Al>& m) { return detail::unalignMap(m); }
  template <class G>
  static auto unalignWith(G g, const std::map<K, V, C, Al>& m) {
    return detail::unalignMap(detail::deferValues(g, m));
  }
};
template <class K, class V, class C, class Al>
struct Zip<std::map<K, V, C, Al>> {
  template <class B, class Al2>
  static auto zip(const std::map<K, V, C, Al>& m1, const std::map<K, B, C, Al2>& m2) {
    return detail::zipMaps(detail::KeepPairKeyed{}, m1, m2);
  }
  template <class G, class B, class Al2>
  static auto zipWith(G g, const std::map<K, V, C, Al>& m1, const std::map<K, B, C, Al2>& m2) {
    return detail::zipMaps(detail::DeferKeyed<G>{std::move(g)}, m1, m2);
  }
};
template <class K, class V, class C, class Al>
struct Unzip<std::map<K, V, C, Al>> {
  template <class G>
  static auto unzipWith(G g, const std::map<K, V, C, Al>& m) {
    return detail::unzipMap(detail::deferValues(g, m));
  }
  static auto unzip(const std::map<K, V, C, Al>& m) { return detail::unzipMap(m); }
};
template <class K, class V, class C, class Al>
struct ZipmeshWithIndex<std::map<K, V, C, Al>> {
  using index_type = K;
  template <class G, class B, class Al2>
  static auto ialignWith(G g, const std::map<K, V, C, Al>& m1, const std::map<K, B, C, Al2>& m2) {
    return detail::alignMaps(detail::DeferKeyedIndexed<G>{std::move(g)}, m1, m2);
  }
};
template <class K, class V, class C, class Al>
struct ZipWithIndex<std::map<K, V, C, Al>> {
  using index_type = K;
  template <class G, class B, class Al2>
  static auto izipWith(G g, const std::map<K, V, C, Al>& m1, const std::map<K, B, C, Al2>& m2) {
    return detail::zipMaps(detail::DeferKeyedIndexed<G>{std::move(g)}, m1, m2);
  }
};

// ---------------------------------------------------------------------------
// Integer maps: the same walks over the map they hold
// ---------------------------------------------------------------------------

template <class A>
struct Zipmesh<IntMap<A>> {
  template <class B>
  static auto align(const IntMap<A>& m1, const IntMap<B>& m2) {
    return IntMap{Zipmesh<std::map<std::int64_t, A>>::align(m1.entries, m2.entries)};
  }
  template <class G, class B>
  static auto alignWith(G g, const IntMap<A>& m1, const IntMap<B>& m2) {
    return IntMap{
        Zipmesh<std::map<std::int64_t, A>>::alignWith(std::move(g), m1.entries, m2.entries)};
  }
};
template <class A>
struct Align<IntMap<A>> {
  static IntMap<A> nil() { return {}; }
};
template <class A>
struct Unalign<IntMap<A>> {
  static auto unalign(const IntMap<A>& m) {
    return detail::intMapSides(detail::unalignMap(m.entries));
  }
  template <class G>
  static auto unalignWith(G g, const IntMap<A>& m) {
    return detail::intMapSides(detail::unalignMap(detail::deferValues(g, m.entries)));
  }
};
template <class A>
struct Zip<IntMap<A>> {
  template <class B>
  static auto zip(const IntMap<A>& m1, const IntMap<B>& m2) {
    return IntMap{Zip<std::map<std::int64_t, A>>::zip(m1.entries, m2.entries)};
  }
  template <class G, class B>
  static auto zipWith(G g, const IntMap<A>& m1, const IntMap<B>& m2) {
    return IntMap{Zip<std::map<std::int64_t, A>>::zipWith(std::move(g), m1.entries, m2.entries)};
  }
};
template <class A>
struct Unzip<IntMap<A>> {
  template <class G>
  static auto unzipWith(G g, const IntMap<A>& m) {
    return detail::intMapSides(detail::unzipMap(detail::deferValues(g, m.entries)));
  }
  static auto unzip(const IntMap<A>& m) { return detail::intMapSides(detail::unzipMap(m.entries)); }
};
template <class A>
struct ZipmeshWithIndex<IntMap<A>> {
  using index_type = std::int64_t;
  template <class G, class B>
  static auto ialignWith(G g, const IntMap<A>& m1, const IntMap<B>& m2) {
    return IntMap{ZipmeshWithIndex<std::map<std::int64_t, A>>::ialignWith(std::move(g), m1.entries,
                                                                          m2.entries)};
  }
};
template <class A>
struct ZipWithIndex<IntMap<A>> {
  using index_type = std::int64_t;
  template <class G, class B>
  static auto izipWith(G g, const IntMap<A>& m1, const IntMap<B>& m2) {
    return IntMap{
        ZipWithIndex<std::map<std::int64_t, A>>::izipWith(std::move(g), m1.entries, m2.entries)};
  }
};

}  // namespace Data::Zipmesh::Internal

// The functor records of the maps: every value becomes a deferred f(v) (f(k, v) for
// imap); keys and order stay.
template <class K, class V, class C, class Al>
struct support::Functor<std::map<K, V, C, Al>> {
  template <class F>
  static auto fmap(F f, const std::map<K, V, C, Al>& m) {
    return Data::Zipmesh::Internal::detail::deferValues(f, m);
  }
};
template <class K, class V, class C, class Al>
struct support::FunctorWithIndex<std::map<K, V, C, Al>> {
  using index_type = K;
  template <class F>
  static auto imap(F f, const std::map<K, V, C, Al>& m) {
    return Data::Zipmesh::Internal::detail::mapEntries(
        [&f](const K& k, const V& v) {
          return Data::Zipmesh::Internal::detail::deferCallIndexed(f, k, v);
        },
        m);
  }
};
template <class A>
struct support::Functor<Data::Zipmesh::Internal::IntMap<A>> {
  template <class F>
  static auto fmap(F f, const Data::Zipmesh::Internal::IntMap<A>& m) {
    return Data::Zipmesh::Internal::IntMap{support::fmap(std::move(f), m.entries)};
  }
};
template <class A>
struct support::FunctorWithIndex<Data::Zipmesh::Internal::IntMap<A>> {
  using index_type = std::int64_t;
  template <class F>
  static auto imap(F f, const Data::Zipmesh::Internal::IntMap<A>& m) {
    return Data::Zipmesh::Internal::IntMap{support::imap(std::move(f), m.entries)};
  }
};
