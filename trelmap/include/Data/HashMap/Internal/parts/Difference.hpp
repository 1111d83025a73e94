// Data/HashMap/Internal/parts/Difference.hpp: difference, key mapping and
// composition. Part of module Data.HashMap.Internal; include
// <Data/HashMap/Internal.hpp>.
//
// Operations that build a whole new map from the entries of another:
//   difference(a, b)          the entries of a whose keys b lacks
//   differenceWith(f, a, b)   the same, f deciding for the keys of both
//   mapKeys(f, m)             every key replaced by f(key)
//   compose(bc, ab)           each key of ab sent through its value to bc's value
// The first three walk one map in trie order and insert what they keep, in place,
// into a map they build from empty (which nobody else sees until it is returned);
// compose rebuilds ab's shape through mapMaybe. None hands back a given map or a node
// of one; keys (but for mapKeys) and value objects are shared with the inputs.
//
//   auto onlyInA = difference(a, b);
//   auto renamed = mapKeys([](const std::string& k) { return "x." + k; }, m);
#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "Data/HashMap/Internal/parts/Build.hpp"
#include "Data/HashMap/Internal/parts/Filter.hpp"
#include "Data/HashMap/Internal/parts/Fold.hpp"
#include "Data/HashMap/Internal/parts/Lookup.hpp"

namespace Data::HashMap::Internal {

namespace detail {

// unsafeInsert with the key's hash known: an entry of a map, moved into another.
template <class K, class V>
[[nodiscard]] HashMap<K, V> unsafeInsertHashed(Hash h, const K& k, const support::Lazy<V>& x,
                                               HashMap<K, V> m) {
  InPlace<InsertRule<K, V>> rule{{{{h, k, x}}}};
  return insertWalk(rule, h, m, 0);
}

}  // namespace detail

// The entries of a whose keys are absent from b, with a's key and value objects. b
// is only searched (by the hashes a stores), so an empty a never looks at it.
template <class K, class V, class W>
[[nodiscard]] HashMap<K, V> difference(const HashMap<K, V>& a, const HashMap<K, W>& b) {
  HashMap<K, V> out;
  for (auto it = begin(a); it != end(a); ++it)
    if (!lookupRecordCollisionRaw(it.hash(), it->key, b))
      out = detail::unsafeInsertHashed(it.hash(), it->key, it->value, std::move(out));
  return out;
}

// As difference, but a key of both becomes f(a's stored value, b's stored value):
// nothing drops it, a value (plain or support::Lazy) is stored as returned. f is
// called once per common key, in a's trie order.
template <class K, class V, class W, class F>
[[nodiscard]] HashMap<K, V> differenceWith(F f, const HashMap<K, V>& a, const HashMap<K, W>& b) {
  HashMap<K, V> out;
  for (auto it = begin(a); it != end(a); ++it) {
    const Found<W> found = lookupRecordCollisionRaw(it.hash(), it->key, b);
    if (!found) {
      out = detail::unsafeInsertHashed(it.hash(), it->key, it->value, std::move(out));
    } else if (auto y = std::invoke(f, it->value, *found.value)) {
      out = detail::unsafeInsertHashed(it.hash(), it->key, support::Lazy<V>(std::move(*y)),
                                       std::move(out));
    }
  }
  return out;
}

// Every key k becomes f(k), inserted in m's trie order into a new map; keys that
// f sends to equal keys leave the later entry, as fromList does.
template <class K1, class V, class F,
          class K2 = std::remove_cvref_t<std::invoke_result_t<F&, const K1&>>>
[[nodiscard]] HashMap<K2, V> mapKeys(F f, const HashMap<K1, V>& m) {
  HashMap<K2, V> out;
  for (const auto& e : m)
    out = unsafeInsert<K2, V>(K2(std::invoke(f, e.key)), e.value, std::move(out));
  return out;
}

// For each entry (k, b) of ab whose value b is a key of bc: (k, bc's value of b);
// the others are dropped. Keys, hashes and order are ab's. An empty bc gives the
// empty map without looking at ab's entries.
template <class B, class C, class A>
[[nodiscard]] HashMap<A, C> compose(const HashMap<B, C>& bc, const HashMap<A, B>& ab) {
  if (null(bc)) return HashMap<A, C>();
  return mapMaybe([&bc](const support::Lazy<B>& b) { return lookup(b.force(), bc); }, ab);
}

}  // namespace Data::HashMap::Internal
