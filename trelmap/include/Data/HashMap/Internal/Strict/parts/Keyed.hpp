// Data/HashMap/Internal/Strict/parts/Keyed.hpp: the value-strict updates of one key,
// and the bucket updates they share with union. Part of module
// Data.HashMap.Internal.Strict; include <Data/HashMap/Internal/Strict.hpp>.
//
// Each operation evaluates a value before it stores it; a value it does not store
// (the new value of insertWith when f ignores it) stays as it was given. Keys are
// compared with ==: the stored key on the left at a lone Leaf, the given key on the
// left in a bucket. An entry that gets a new value takes the given key object.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Strict/parts/Values.hpp"

namespace Data::HashMap::Internal::Strict {

// ---------------------------------------------------------------------------
// Bucket updates
// ---------------------------------------------------------------------------

namespace detail {

template <class K, class V, class F>
[[nodiscard]] Bucket<K, V> updatedWith(F& f, const K& k, const Bucket<K, V>& bucket) {
  if (auto i = Internal::indexOf(k, bucket))
    return Array::update(bucket, *i, L(k, evaluated<V>(detail::call(f, bucket[*i].value))));
  return bucket;
}

template <class K, class V, class F>
[[nodiscard]] Bucket<K, V> updatedOrSnoc(F& f, const K& k, const support::Lazy<V>& v,
                                         const Bucket<K, V>& bucket) {
  if (auto i = Internal::indexOf(k, bucket))
    return Array::update(bucket, *i, L(k, evaluated<V>(detail::call(f, k, v, bucket[*i].value))));
  return Array::snoc(bucket, L(k, evaluated<V>(v)));
}

}  // namespace detail

// A copy of the bucket whose first entry with a key equal to k holds L(k, f(old)),
// evaluated before the copy is made; the bucket itself when no key is equal.
template <class K, class V, class F>
[[nodiscard]] Bucket<K, V> updateWith(F f, const std::type_identity_t<K>& k,
                                      const Bucket<K, V>& bucket) {
  return detail::updatedWith(f, k, bucket);
}

// A copy of the bucket whose first entry with a key equal to k holds
// L(k, f(k, v, old)), evaluated; with no equal key, a copy one entry longer ending
// in L(k, v), v evaluated. The bucket given is never changed.
template <class K, class V, class F>
[[nodiscard]] Bucket<K, V> updateOrSnocWithKey(F f, const std::type_identity_t<K>& k,
                                               const std::type_identity_t<support::Lazy<V>>& v,
                                               const Bucket<K, V>& bucket) {
  return detail::updatedOrSnoc(f, k, v, bucket);
}

// ---------------------------------------------------------------------------
// Single entries and insertion
// ---------------------------------------------------------------------------

template <support::Hashable K, class V>
[[nodiscard]] HashMap<K, V> singleton(K key, const support::Lazy<V>& value) {
  auto x = detail::evaluated<V>(value);
  const Hash h = Internal::hash(key);
  return HashMap<K, V>::Leaf(h, L(std::move(key), std::move(x)));
}
template <support::Hashable K, class V>
[[nodiscard]] HashMap<K, V> singleton(K key, V value) {
  return HashMap<K, V>::Leaf(Internal::hash(key),
                             L(std::move(key), support::Lazy<V>(std::move(value))));
}

// The map with k bound to x, evaluated first. An equal key in a lone Leaf already
// holding the very object x gives back the map itself.
template <class K, class V>
[[nodiscard]] HashMap<K, V> insert(const std::type_identity_t<K>& k,
                                   const std::type_identity_t<support::Lazy<V>>& x,
                                   const HashMap<K, V>& m) {
  auto v = detail::evaluated<V>(x);
  return Internal::insertHashed(Internal::hash(k), k, v, m);
}
// The same for a map the caller gives up: branches nobody else holds change in place.
template <class K, class V>
[[nodiscard]] HashMap<K, V> insert(const std::type_identity_t<K>& k,
                                   const std::type_identity_t<support::Lazy<V>>& x,
                                   HashMap<K, V>&& m) {
  auto v = detail::evaluated<V>(x);
  return Internal::insertHashed(Internal::hash(k), k, v, std::move(m));
}

namespace detail {

// The insertion walk's rule for insertWith (f(new, old)) and for the in-place
// unsafeInsertWithKey (f(key, new, old)). The new value is evaluated wherever a new
// entry stores it; an equal key's entry gets f's result, evaluated, under the given
// key, and the new value is evaluated only if f uses it.
template <class K, class V, class F, bool passesKey>
struct CombineRule : Internal::detail::RuleBase<K, V> {
  static constexpr bool keepsUnchanged = false;
  F& f;

  [[nodiscard]] const support::Lazy<V>& value() const {
    (void)this->x.force();
    return this->x;
  }
  [[nodiscard]] HashMap<K, V> fresh() const {
    return HashMap<K, V>::Leaf(this->h, L(this->k, value()));
  }
  [[nodiscard]] support::Lazy<V> combined(const support::Lazy<V>& old) const {
    if constexpr (passesKey)
      return evaluated<V>(detail::call(f, this->k, this->x, old));
    else
      return evaluated<V>(detail::call(f, this->x, old));
  }
  [[nodiscard]] HashMap<K, V> atLeaf(const HashMap<K, V>& t) const {
    const auto& e = t.leaf();
    if (!(e.key == this->k)) return Internal::collision(this->h, e, L(this->k, value()));
    return HashMap<K, V>::Leaf(this->h, L(this->k, combined(e.value)));
  }
  [[nodiscard]] HashMap<K, V> atCollision(const HashMap<K, V>& t) const {
    auto g = [this](const K&, const support::Lazy<V>&, const support::Lazy<V>& old) {
      return combined(old);
    };
    return HashMap<K, V>::Collision(this->h, updatedOrSnoc(g, this->k, this->x, t.entries()));
  }
};

}  // namespace detail

// x, evaluated, for an absent key; f(x, old), evaluated, for a present one, whose
// entry takes the given key. Every branch on the key's path is rebuilt.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> insertWith(F f, const std::type_identity_t<K>& k,
                                       const std::type_identity_t<support::Lazy<V>>& x,
                                       const HashMap<K, V>& m) {
  const Hash h = Internal::hash(k);
  detail::CombineRule<K, V, F, false> rule{{h, k, x}, f};
  return Internal::detail::insertWalk(rule, h, m, 0);
}

// ---------------------------------------------------------------------------
// Adjustment
// ---------------------------------------------------------------------------

namespace detail {

// Every branch on the way to a present key, and to the place where an absent key's
// search stops, is rebuilt; so is a bucket of the key's hash.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> adjustWalk(F& f, Hash h, const K& k, const HashMap<K, V>& t, Shift s) {
  using Map = HashMap<K, V>;
  switch (t.kind()) {
    case Kind::Empty: return t;
    case Kind::Leaf: {
      const auto& e = t.leaf();
      if (t.hash() != h || !(e.key == k)) return t;
      return Map::Leaf(h, L(k, evaluated<V>(detail::call(f, e.value))));
    }
    case Kind::Collision:
      if (t.hash() != h) return t;
      return Map::Collision(h, updatedWith(f, k, t.entries()));
    case Kind::BitmapIndexed:
    case Kind::Full: {
      const Bitmap b = t.branchBitmap(), bit = mask(h, s);
      if ((b & bit) == 0) return t;
      const std::int64_t i = sparseIndex(b, bit);
      return Internal::detail::branchUpdated(
          t, i, Strict::detail::adjustWalk(f, h, k, t.children()[i], s + bitsPerSubkey));
    }
  }
  return t;
}

}  // namespace detail

// The value of a present key becomes f(old), evaluated, under the given key; an
// absent key adds nothing (the result equals m).
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> adjust(F f, const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  return detail::adjustWalk(f, Internal::hash(k), k, m, 0);
}

// ---------------------------------------------------------------------------
// Alteration
// ---------------------------------------------------------------------------

// f gets the deferred lookup of k (the map is searched only if f looks) and returns
// what to store, as std::optional of a V or a support::Lazy<V>: nothing deletes k
// (the map itself when k is absent), a value is evaluated and inserted.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> alter(F f, const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  // The lookup may outlive this call inside what f returns, so it holds its own copies.
  auto old =
      DeferredLookup<V>::defer([k = K(k), m]() -> Stored<V> { return Internal::lookup(k, m); });
  auto result = detail::evaluatedOptional<V>(std::invoke(f, old));
  if (!result) return Internal::delete_(k, m);
  return Internal::insertHashed(Internal::hash(k), k, *result, m);
}

// A present key's value becomes f(old): nothing deletes the key, a value is
// evaluated and stored. An absent key stays absent and f is not called.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> update(F f, const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  return Strict::alter(
      [&f](const DeferredLookup<V>& old) -> Stored<V> {
        if (const Stored<V>& v = old.force())
          return detail::evaluatedOptional<V>(detail::call(f, *v));
        return std::nullopt;
      },
      k, m);
}

namespace detail {
// f's functor result with the optional value inside evaluated.
template <class V, class F, class Old>
[[nodiscard]] auto evaluatingInside(F& f, const Old& old) {
  return support::fmap([](const auto& r) -> Stored<V> { return evaluatedOptional<V>(r); },
                       std::invoke(f, old));
}
}  // namespace detail

// f gets the deferred lookup of k and returns, inside the caller's functor, what to
// store (an optional V or support::Lazy<V>); the result is the altered map inside
// that functor. A value is evaluated before it is stored. The search runs only when
// f, or storing nothing, needs it.
template <class K, class V, class F>
[[nodiscard]] auto alterF(F f, const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  return Internal::alterF(
      [&f](const DeferredLookup<V>& old) { return detail::evaluatingInside<V>(f, old); }, k, m);
}

// As alterF, but the map is searched once, before f is called, and f gets the stored
// value found (an optional support::Lazy<V>). A value that is the very object found
// gives back the map itself.
template <class K, class V, class F>
[[nodiscard]] auto alterFEager(F f, const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  return Internal::alterFEager(
      [&f](const Stored<V>& old) { return detail::evaluatingInside<V>(f, old); }, k, m);
}

// alterFEager; the first two arguments are never looked at.
template <class X, class Y, class K, class V, class F>
[[nodiscard]] auto alterFWeird(const X&, const Y&, F f, const std::type_identity_t<K>& k,
                               const HashMap<K, V>& m) {
  return Strict::alterFEager(std::move(f), k, m);
}

// ---------------------------------------------------------------------------
// Difference with a combining function
// ---------------------------------------------------------------------------

// The entries of a whose keys b lacks, values evaluated; for a key of both,
// f(a's value, b's value) decides: nothing drops it, a value (a V or a
// support::Lazy<V>) is evaluated and stored. Keys are a's; f runs in a's trie order.
template <class K, class V, class W, class F>
[[nodiscard]] HashMap<K, V> differenceWith(F f, const HashMap<K, V>& a, const HashMap<K, W>& b) {
  HashMap<K, V> out;
  for (auto it = Internal::begin(a); it != Internal::end(a); ++it) {
    const Found<W> found = lookupRecordCollisionRaw(it.hash(), it->key, b);
    std::optional<support::Lazy<V>> kept;
    if (!found)
      kept = detail::evaluated<V>(it->value);
    else
      kept = detail::evaluatedOptional<V>(detail::call(f, it->value, *found.value));
    if (kept) out = Internal::detail::unsafeInsertHashed(it.hash(), it->key, *kept, std::move(out));
  }
  return out;
}

}  // namespace Data::HashMap::Internal::Strict
