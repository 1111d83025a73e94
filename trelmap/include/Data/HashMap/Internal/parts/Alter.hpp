// Data/HashMap/Internal/parts/Alter.hpp: alteration and adjustment. Part of module
// Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// Changing what is stored under one key by a function of the optional old value
// (alter, update, alterF, alterFEager) or of the present value (adjust, adjustRaw).
// They insert and delete through the operations of Insert.hpp and Delete.hpp, and
// return the given map itself when nothing changes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "Data/HashMap/Internal/parts/Bucket.hpp"
#include "Data/HashMap/Internal/parts/Delete.hpp"
#include "Data/HashMap/Internal/parts/Insert.hpp"
#include "Data/HashMap/Internal/parts/Lookup.hpp"
#include "support/Capabilities.hpp"

namespace Data::HashMap::Internal {

// The optional value stored under a key, its value itself left as stored.
template <class V>
using Stored = std::optional<support::Lazy<V>>;

// A lookup that runs only when it is first used.
template <class V>
using DeferredLookup = support::Lazy<Stored<V>>;

// ---------------------------------------------------------------------------
// Alteration
// ---------------------------------------------------------------------------

// f gets the deferred lookup of k (so the map is searched only if f looks) and
// returns what to store: nothing deletes k, a value inserts it as given.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> alter(F f, const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  // The lookup may outlive this call inside what f returns, so it holds its own copies.
  auto old = DeferredLookup<V>::defer([k = K(k), m]() -> Stored<V> { return lookup(k, m); });
  Stored<V> result = std::invoke(f, old);
  return result ? insert(k, *result, m) : delete_(k, m);
}

// f gets the stored value of a present key and returns what to store instead
// (nothing deletes the key); an absent key is left absent and f is not called.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> update(F f, const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  return alter(
      [&f](const DeferredLookup<V>& old) -> Stored<V> {
        if (const Stored<V>& v = old.force()) return std::invoke(f, *v);
        return std::nullopt;
      },
      k, m);
}

// f gets the deferred lookup of k and returns what to store inside the caller's
// functor; the result is the altered map inside that functor (through its fmap).
// The search runs when f, or storing nothing, needs it.
template <class K, class V, class F>
[[nodiscard]] auto alterF(F f, const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  const Hash h = hash(k);
  auto old = DeferredLookup<V>::defer([h, k, m]() -> Stored<V> { return lookupHashed(h, k, m); });
  auto g = [h, k, m, old](const Stored<V>& result) -> HashMap<K, V> {
    if (result) return insertHashed(h, k, *result, m);
    if (!old.force()) return m;
    return deleteHashed(h, k, m);
  };
  return support::fmap(g, std::invoke(f, old));
}

// As alterF, but the map is searched once, at once, before f is called; storing then
// goes straight to the position found, comparing no keys.
template <class K, class V, class F>
[[nodiscard]] auto alterFEager(F f, const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  const Hash h = hash(k);
  const Found<V> found = lookupRecordCollisionRaw(h, k, m);
  Stored<V> old = found ? Stored<V>(*found.value) : std::nullopt;
  const std::int64_t position = found.position;
  auto g = [h, k, m, old, position](const Stored<V>& result) -> HashMap<K, V> {
    if (!old) return result ? insertNewKey(h, k, *result, m) : m;
    if (!result) return deleteKeyExists(position, h, k, m);
    if (ptrEq(*result, *old)) return m;
    return insertKeyExists(position, h, k, *result, m);
  };
  return support::fmap(g, std::invoke(f, old));
}

// alterFEager; the first two arguments are ignored, never looked at.
template <class X, class Y, class K, class V, class F>
[[nodiscard]] auto alterFWeird(const X&, const Y&, F f, const std::type_identity_t<K>& k,
                               const HashMap<K, V>& m) {
  return alterFEager(std::move(f), k, m);
}

// ---------------------------------------------------------------------------
// Adjustment
// ---------------------------------------------------------------------------

namespace detail {
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> adjustWalk(F& f, Hash h, const K& k, const HashMap<K, V>& t, Shift s) {
  using Map = HashMap<K, V>;
  switch (t.kind()) {
    case Kind::Empty: return t;
    case Kind::Leaf: {
      const auto& e = t.leaf();
      if (t.hash() != h || !(e.key == k)) return t;
      support::Lazy<V> v = std::invoke(f, e.value);
      if (ptrEq(v, e.value)) return t;
      return Map::Leaf(h, L(k, std::move(v)));
    }
    case Kind::Collision: {
      if (t.hash() != h) return t;
      auto entries = updateWithRaw(f, k, t.entries());
      if (unsafeSameArray(entries, t.entries())) return t;
      return Map::Collision(h, std::move(entries));
    }
    case Kind::BitmapIndexed:
    case Kind::Full: {
      const Bitmap b = t.branchBitmap(), bit = mask(h, s);
      if ((b & bit) == 0) return t;
      const std::int64_t i = sparseIndex(b, bit);
      const Map& child = t.children()[i];
      Map changed = adjustWalk(f, h, k, child, s + bitsPerSubkey);
      if (ptrEq(changed, child)) return t;
      return branchUpdated(t, i, std::move(changed));
    }
  }
  return t;
}
}  // namespace detail

// f gets the stored value of k and returns the value to store, as it wants it
// stored; the very same value object leaves the map as it was. The entry takes the
// key given here.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> adjustRaw(F f, const std::type_identity_t<K>& k,
                                      const HashMap<K, V>& m) {
  return detail::adjustWalk(f, hash(k), k, m, 0);
}

// The value of k becomes f(old value), computed when it is first used. A present key
// always gets a new entry; an absent key leaves the map as it was.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> adjust(F f, const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  return adjustRaw(
      [&f](const support::Lazy<V>& old) {
        return support::Lazy<V>::defer([f, old] { return std::invoke(f, old.force()); });
      },
      k, m);
}

}  // namespace Data::HashMap::Internal
