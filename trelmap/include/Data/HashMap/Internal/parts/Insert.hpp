// Data/HashMap/Internal/parts/Insert.hpp: persistent insertion. Part of module
// Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// Every insertion walks from the root along the key's hash and rebuilds only the
// branches on that path; every other subtree is shared with the given map. The
// operations differ in what they do where the walk ends (a Rule below). insert and
// insertModifying return the given map itself when nothing changed: a branch whose
// child came back as the very same node is returned as it is.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "Data/HashMap/Internal/parts/Bucket.hpp"
#include "Data/HashMap/Internal/parts/Node.hpp"

namespace Data::HashMap::Internal {

namespace detail {

// The shared walk. Rule gives the ends of the walk:
//   static constexpr bool keepsUnchanged   the same-object test on branches
//   static constexpr bool inPlace          write a changed child into its branch's
//                                          own array, when that branch and every
//                                          branch above it are held by the walk alone
//                                          (`owned`: a node below a shared one is
//                                          shared, whatever its own count says)
//   Map fresh()                            the new Leaf for an absent key
//   Map atLeaf(leaf)                       a Leaf with the key's full hash
//   Map atCollision(bucket)                a Collision with the key's full hash
// A Leaf with another hash is split off with `two`; a Collision with another hash is
// wrapped in a one-child branch and the walk goes on there at the same shift.
template <class K, class V, class Rule>
[[nodiscard]] HashMap<K, V> insertWalk(Rule& rule, Hash h, const HashMap<K, V>& t, Shift s,
                                       bool owned = Rule::inPlace) {
  using Map = HashMap<K, V>;
  switch (t.kind()) {
    case Kind::Empty: return rule.fresh();
    case Kind::Leaf:
      if (t.hash() == h) return rule.atLeaf(t);
      return two(s, h, rule.key(), rule.value(), t.hash(), t);
    case Kind::Collision:
      if (t.hash() == h) return rule.atCollision(t);
      return insertWalk(rule, h, branchOf<K, V>(mask(t.hash(), s), t), s, owned);
    case Kind::BitmapIndexed:
    case Kind::Full: {
      const Bitmap b = t.branchBitmap(), bit = mask(h, s);
      const std::int64_t i = sparseIndex(b, bit);
      const bool ownedHere = owned && t.ownedAlone();
      if ((b & bit) == 0) {
        if (ownedHere && t.roomForChild(b | bit)) {
          t.unsafeInsertChild(i, bit, rule.fresh());
          return t;
        }
        return branchInserted(b | bit, t.children(), i, rule.fresh(), ownedHere);
      }
      const Map& child = t.children()[i];
      Map changed = insertWalk(rule, h, child, s + bitsPerSubkey, ownedHere);
      if (Rule::keepsUnchanged && ptrEq(changed, child)) return t;
      return branchWith(t, i, std::move(changed), ownedHere);
    }
  }
  return t;
}

// A rule applied to a map its caller gives up: branches held by nobody else are
// written in place.
template <class Rule>
struct Owned : Rule {
  static constexpr bool inPlace = true;
};

// What every rule knows: the key, its hash and the value for an absent key.
template <class K, class V>
struct RuleBase {
  static constexpr bool inPlace = false;
  Hash h;
  const K& k;
  const support::Lazy<V>& x;
  [[nodiscard]] const K& key() const { return k; }
  [[nodiscard]] const support::Lazy<V>& value() const { return x; }
  [[nodiscard]] HashMap<K, V> fresh() const { return HashMap<K, V>::Leaf(h, L(k, x)); }
  // The stored entry of a Leaf with the key's hash, then the new one.
  [[nodiscard]] HashMap<K, V> bucketWith(const HashMap<K, V>& leaf) const {
    return collision(h, leaf.leaf(), L(k, x));
  }
};

// insert: replace the value (and the key) of an equal key; a Leaf that already holds
// the very value object is kept as it is.
template <class K, class V>
struct InsertRule : RuleBase<K, V> {
  static constexpr bool keepsUnchanged = true;
  [[nodiscard]] HashMap<K, V> atLeaf(const HashMap<K, V>& t) const {
    const auto& e = t.leaf();
    if (!(e.key == this->k)) return this->bucketWith(t);
    if (ptrEq(this->x, e.value)) return t;
    return this->fresh();
  }
  [[nodiscard]] HashMap<K, V> atCollision(const HashMap<K, V>& t) const {
    auto keepNew = [](const K&, const support::Lazy<V>& v, const support::Lazy<V>&) { return v; };
    return HashMap<K, V>::Collision(this->h,
                                    updateOrSnocWithKey(keepNew, this->k, this->x, t.entries()));
  }
};

// insertModifying: an equal key's value goes through the modifier; a modifier that
// returns the value it was given changes nothing.
template <class K, class V, class F>
struct ModifyingRule : RuleBase<K, V> {
  static constexpr bool keepsUnchanged = true;
  F& f;
  [[nodiscard]] HashMap<K, V> atLeaf(const HashMap<K, V>& t) const {
    const auto& e = t.leaf();
    if (!(e.key == this->k)) return this->bucketWith(t);
    support::Lazy<V> v = std::invoke(f, e.value);
    if (ptrEq(v, e.value)) return t;
    return HashMap<K, V>::Leaf(this->h, L(this->k, std::move(v)));
  }
  [[nodiscard]] HashMap<K, V> atCollision(const HashMap<K, V>& t) const {
    const auto& entries = t.entries();
    if (auto i = indexOf(this->k, entries)) {
      support::Lazy<V> v = std::invoke(f, entries[*i].value);
      if (ptrEq(v, entries[*i].value)) return t;
      return HashMap<K, V>::Collision(this->h,
                                      Array::update(entries, *i, L(this->k, std::move(v))));
    }
    return HashMap<K, V>::Collision(this->h, Array::snoc(entries, L(this->k, this->x)));
  }
};

// insertNewKey: the key is known to be absent, so no key is compared.
template <class K, class V>
struct NewKeyRule : RuleBase<K, V> {
  static constexpr bool keepsUnchanged = false;
  [[nodiscard]] HashMap<K, V> atLeaf(const HashMap<K, V>& t) const { return this->bucketWith(t); }
  [[nodiscard]] HashMap<K, V> atCollision(const HashMap<K, V>& t) const {
    return HashMap<K, V>::Collision(this->h, Array::snoc(t.entries(), L(this->k, this->x)));
  }
};

// insertKeyExists: the key is known to sit at `position` (-1: a lone Leaf).
template <class K, class V>
struct KeyExistsRule : RuleBase<K, V> {
  static constexpr bool keepsUnchanged = false;
  std::int64_t position;
  [[nodiscard]] HashMap<K, V> atLeaf(const HashMap<K, V>&) const { return this->fresh(); }
  [[nodiscard]] HashMap<K, V> atCollision(const HashMap<K, V>& t) const {
    return HashMap<K, V>::Collision(this->h,
                                    Array::update(t.entries(), position, L(this->k, this->x)));
  }
};

}  // namespace detail

// ---------------------------------------------------------------------------
// Insertion
// ---------------------------------------------------------------------------

// The map with k bound to x, its hash given. An equal key held in a lone Leaf
// together with the very value object x gives back the map itself; otherwise the
// entry takes the new key and value. In a bucket, the key keeps its slot (or is
// appended) and the bucket is always rebuilt.
template <class K, class V>
[[nodiscard]] HashMap<K, V> insertHashed(Hash h, const std::type_identity_t<K>& k,
                                         const std::type_identity_t<support::Lazy<V>>& x,
                                         const HashMap<K, V>& m) {
  detail::InsertRule<K, V> rule{{h, k, x}};
  return detail::insertWalk(rule, h, m, 0);
}

template <class K, class V>
[[nodiscard]] HashMap<K, V> insert(const std::type_identity_t<K>& k,
                                   const std::type_identity_t<support::Lazy<V>>& x,
                                   const HashMap<K, V>& m) {
  return insertHashed(hash(k), k, x, m);
}

// The same insertions, for a map the caller gives up (m = insert(k, x, std::move(m))):
// the branches on the path that nobody else holds are changed in place instead of
// copied. The result is the same map value either way.
template <class K, class V>
[[nodiscard]] HashMap<K, V> insertHashed(Hash h, const std::type_identity_t<K>& k,
                                         const std::type_identity_t<support::Lazy<V>>& x,
                                         HashMap<K, V>&& m) {
  detail::Owned<detail::InsertRule<K, V>> rule{{{h, k, x}}};
  return detail::insertWalk(rule, h, m, 0);
}
template <class K, class V>
[[nodiscard]] HashMap<K, V> insert(const std::type_identity_t<K>& k,
                                   const std::type_identity_t<support::Lazy<V>>& x,
                                   HashMap<K, V>&& m) {
  return insertHashed(hash(k), k, x, std::move(m));
}

// x for an absent key; for a present one, f(stored value), called during the walk.
// A result that is the very stored value object leaves the map as it was.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> insertModifying(const std::type_identity_t<support::Lazy<V>>& x, F f,
                                            const std::type_identity_t<K>& k,
                                            const HashMap<K, V>& m) {
  const Hash h = hash(k);
  detail::ModifyingRule<K, V, F> rule{{h, k, x}, f};
  return detail::insertWalk(rule, h, m, 0);
}

// x for an absent key; for a present one, f(x, old value), computed when the stored
// value is first used. The entry takes the new key.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> insertWith(F f, const std::type_identity_t<K>& k,
                                       const std::type_identity_t<support::Lazy<V>>& x,
                                       const HashMap<K, V>& m) {
  return insertModifying(
      x,
      [&](const support::Lazy<V>& old) {
        return support::Lazy<V>::defer(
            [f, x, old] { return std::invoke(f, x.force(), old.force()); });
      },
      k, m);
}

// The key is absent (the caller has just searched): no key is compared, and every
// branch on the path is rebuilt.
template <class K, class V>
[[nodiscard]] HashMap<K, V> insertNewKey(Hash h, const std::type_identity_t<K>& k,
                                         const std::type_identity_t<support::Lazy<V>>& x,
                                         const HashMap<K, V>& m) {
  detail::NewKeyRule<K, V> rule{{h, k, x}};
  return detail::insertWalk(rule, h, m, 0);
}

// The key is present at `position`, as lookupRecordCollisionRaw reported it on this
// very map: its entry becomes L(k, x) without any key comparison.
template <class K, class V>
[[nodiscard]] HashMap<K, V> insertKeyExists(std::int64_t position, Hash h,
                                            const std::type_identity_t<K>& k,
                                            const std::type_identity_t<support::Lazy<V>>& x,
                                            const HashMap<K, V>& m) {
  detail::KeyExistsRule<K, V> rule{{h, k, x}, position};
  return detail::insertWalk(rule, h, m, 0);
}

}  // namespace Data::HashMap::Internal
