// Data/HashMap/Internal/Strict/parts/Build.hpp: value-strict building from lists,
// by insertion in place into the map under construction. Part of module
// Data.HashMap.Internal.Strict; include <Data/HashMap/Internal/Strict.hpp>.
//
// A map built from empty is seen by nobody but its builder, so an insertion writes a
// changed child into the branch arrays it already has instead of copying its path.
// Reference counts decide: a branch is written in place only when it, its array and
// every branch above it are held by the map being built alone, and copied otherwise,
// so a caller of unsafeInsertWithKey who still holds the map, or a part of it, never
// sees it change.
#pragma once

#include <utility>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Strict/parts/Keyed.hpp"
#include "Data/HashMap/Internal/Strict/parts/Values.hpp"

namespace Data::HashMap::Internal::Strict {

namespace detail {
// The in-place insertion into m, f(key, new, old) for an equal key.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> insertWithKeyInPlace(F& f, const K& k, const support::Lazy<V>& x,
                                                 const HashMap<K, V>& m) {
  const Hash h = Internal::hash(k);
  Internal::detail::InPlace<CombineRule<K, V, F, true>> rule{{{{h, k, x}, f}}};
  return Internal::detail::insertWalk(rule, h, m, 0);
}

// The fold of the list builders, f shared by every step.
template <class K, class V, class F, class Range>
[[nodiscard]] HashMap<K, V> buildWithKey(F& f, const Range& pairs) {
  HashMap<K, V> m;
  for (const auto& [k, x] : pairs) m = insertWithKeyInPlace(f, k, support::Lazy<V>(x), m);
  return m;
}
}  // namespace detail

// x, evaluated, for an absent key; f(k, x, old), evaluated, for a present one, whose
// entry takes the given key. Pass the map by move (m = unsafeInsertWithKey(f, k, x,
// std::move(m))): the branches on the path that m alone holds are changed in place,
// and the result is then m itself whenever the root is such a branch.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> unsafeInsertWithKey(F f, const std::type_identity_t<K>& k,
                                                const std::type_identity_t<support::Lazy<V>>& x,
                                                HashMap<K, V> m) {
  return detail::insertWithKeyInPlace(f, k, x, m);
}

// The pairs (key, value or support::Lazy of it) inserted in order from the empty
// map, each value evaluated as it is inserted; a later pair replaces an earlier one
// of an equal key, key included (unless it brings the very value object stored in a
// lone Leaf).
template <class Range, class K = Internal::detail::KeyOf<Range>,
          class V = Internal::detail::ValueOf<Range>>
[[nodiscard]] HashMap<K, V> fromList(const Range& pairs) {
  Internal::detail::BulkBuild<K, V> built;
  Internal::detail::reserveFor(built, pairs);
  for (const auto& [k, x] : pairs) built.add(k, detail::evaluated<V>(x));
  return std::move(built).build();
}

// As fromList; a repeated key stores f(key, later value, earlier value), evaluated,
// under the later key. The first value of a key is evaluated when it is stored; a
// later one only if f uses it.
template <class F, class Range, class K = Internal::detail::KeyOf<Range>,
          class V = Internal::detail::ValueOf<Range>>
[[nodiscard]] HashMap<K, V> fromListWithKey(F f, const Range& pairs) {
  return detail::buildWithKey<K, V>(f, pairs);
}

// As fromListWithKey, f(later value, earlier value).
template <class F, class Range, class K = Internal::detail::KeyOf<Range>,
          class V = Internal::detail::ValueOf<Range>>
[[nodiscard]] HashMap<K, V> fromListWith(F f, const Range& pairs) {
  auto g = [&f](const K&, const support::Lazy<V>& x, const support::Lazy<V>& old) {
    return detail::call(f, x, old);
  };
  return detail::buildWithKey<K, V>(g, pairs);
}

}  // namespace Data::HashMap::Internal::Strict
