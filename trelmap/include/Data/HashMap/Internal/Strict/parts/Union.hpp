// Data/HashMap/Internal/Strict/parts/Union.hpp: value-strict union. Part of module
// Data.HashMap.Internal.Strict; include <Data/HashMap/Internal/Strict.hpp>.
//
// The union walk of the lazy map, with every combined value evaluated as it is
// stored, and an entry appended to a bucket of the other map evaluated too. Subtrees
// that only one map has are taken over by reference; an empty side gives the other
// map itself. Keys: the first map's, except where a lone entry of the second map
// meets a bucket of the first (then the second map's key, passed to f as well).
#pragma once

#include <utility>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Strict/parts/Keyed.hpp"
#include "Data/HashMap/Internal/Strict/parts/Values.hpp"

namespace Data::HashMap::Internal::Strict {

namespace detail {

// A lone entry goes into the other map's bucket through the strict
// updateOrSnocWithKey, which evaluates an appended entry's value.
struct EvaluatesAppended {
  template <class F, class K, class V>
  [[nodiscard]] static Bucket<K, V> updateOrSnoc(const F& f, const K& k, const support::Lazy<V>& v,
                                                 const Bucket<K, V>& b) {
    return updatedOrSnoc(f, k, v, b);
  }
};

template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> unionWalk(F& f, const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
  auto combine = [&f](const K& k, const support::Lazy<V>& x1, const support::Lazy<V>& x2) {
    return evaluated<V>(detail::call(f, k, x1, x2));
  };
  return Internal::detail::unionWalk<false, EvaluatesAppended>(combine, 0, m1, m2);
}

}  // namespace detail

// Every key of m1 and m2; a key of both stores f(key, value1, value2), evaluated.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> unionWithKey(F f, const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
  return detail::unionWalk(f, m1, m2);
}

// Every key of m1 and m2; a key of both stores f(value1, value2), evaluated.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> unionWith(F f, const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
  auto g = [&f](const K&, const support::Lazy<V>& x1, const support::Lazy<V>& x2) {
    return detail::call(f, x1, x2);
  };
  return detail::unionWalk(g, m1, m2);
}

}  // namespace Data::HashMap::Internal::Strict
