// Data/HashMap/Internal/Strict/parts/Intersection.hpp: value-strict intersection.
// Part of module Data.HashMap.Internal.Strict; include
// <Data/HashMap/Internal/Strict.hpp>.
//
// The intersection walk of the lazy map, f called once per common key as the walk
// meets it (trie order; within two buckets, the first bucket's order) and its result
// evaluated before it is stored. f gets the first map's value, then the second's;
// intersectionWithKey first gets the key the result stores: the first map's, except
// where a lone entry of the second map meets a bucket or branch of the first. Every
// branch and bucket of the result is new, and the result keeps every node invariant
// (emptied children vanish, a lone Leaf or bucket moves up, 32 children make Full).
//
//   auto sums = Strict::intersectionWith([](int a, int b) { return a + b; }, m1, m2);
#pragma once

#include <type_traits>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Strict/parts/Values.hpp"

namespace Data::HashMap::Internal::Strict {

namespace detail {

// The value type of what f returns, a V3 or a support::Lazy<V3>.
template <class F, class... Args>
using ResultValue = support::UnlazyT<
    std::remove_cvref_t<decltype(detail::call(std::declval<F&>(), std::declval<const Args&>()...))>>;

template <class V3, class K, class V1, class V2, class F>
[[nodiscard]] HashMap<K, V3> intersectionWalk(F& f, const HashMap<K, V1>& m1,
                                              const HashMap<K, V2>& m2) {
  auto combine = [&f](const K& k, const support::Lazy<V1>& x1, const support::Lazy<V2>& x2) {
    return evaluated<V3>(detail::call(f, k, x1, x2));
  };
  return Internal::detail::intersectWith<K, V1, V2, V3, false>(combine, m1, m2);
}

}  // namespace detail

// The keys of both maps, each with f(key, value1, value2), evaluated.
template <class K, class V1, class V2, class F,
          class V3 = detail::ResultValue<F, K, support::Lazy<V1>, support::Lazy<V2>>>
[[nodiscard]] HashMap<K, V3> intersectionWithKey(F f, const HashMap<K, V1>& m1,
                                                 const HashMap<K, V2>& m2) {
  return detail::intersectionWalk<V3>(f, m1, m2);
}

// The keys of both maps, each with f(value1, value2), evaluated.
template <class K, class V1, class V2, class F,
          class V3 = detail::ResultValue<F, support::Lazy<V1>, support::Lazy<V2>>>
[[nodiscard]] HashMap<K, V3> intersectionWith(F f, const HashMap<K, V1>& m1,
                                              const HashMap<K, V2>& m2) {
  auto g = [&f](const K&, const support::Lazy<V1>& x1, const support::Lazy<V2>& x2) {
    return detail::call(f, x1, x2);
  };
  return detail::intersectionWalk<V3>(g, m1, m2);
}

}  // namespace Data::HashMap::Internal::Strict
