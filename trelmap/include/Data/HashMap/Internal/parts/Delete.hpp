// Data/HashMap/Internal/parts/Delete.hpp: deletion. Part of module
// Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// Deletion is the keyed update that shrinks the trie: an emptied child leaves its
// branch, a Full node that loses a child becomes a 31-child BitmapIndexed node, a
// two-entry bucket becomes a Leaf, and a lone Leaf or Collision left as the only
// child of a branch takes the branch's place, all the way up. delete_ returns the
// given map itself when the key is absent.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "Data/HashMap/Internal/parts/Bucket.hpp"
#include "Data/HashMap/Internal/parts/Node.hpp"

namespace Data::HashMap::Internal {

namespace detail {

// Rebuilds branch t after the child at slot i (bit `bit` of a BitmapIndexed node)
// came back from the deletion as `changed`.
template <class K, class V>
[[nodiscard]] HashMap<K, V> rebuildAfterDelete(const HashMap<K, V>& t, std::int64_t i, Bitmap bit,
                                               HashMap<K, V> changed, bool owned = false) {
  using Map = HashMap<K, V>;
  const auto& children = t.children();
  const Bitmap b = t.branchBitmap();
  const bool entryNode = changed.kind() == Kind::Leaf || changed.kind() == Kind::Collision;
  if (t.kind() == Kind::Full) {
    if (changed.kind() == Kind::Empty) return branchDeleted(b & ~bit, children, i, owned);
    return branchWith(t, i, std::move(changed), owned);
  }
  const std::int64_t n = children.size();
  if (changed.kind() == Kind::Empty) {
    if (n == 1) return Map();
    if (n == 2) {
      const Map& other = children[1 - i];
      if (other.kind() == Kind::Leaf || other.kind() == Kind::Collision) return other;
      if (owned) return branchDeletedInPlace(t, i, bit);
      return branchOf<K, V>(b & ~bit, other);
    }
    if (owned) return branchDeletedInPlace(t, i, bit);
    return branchDeleted(b & ~bit, children, i);
  }
  if (entryNode && n == 1) return changed;
  return branchWith(t, i, std::move(changed), owned);
}

// A bucket without slot i: a Leaf of the other entry when two were left.
template <class K, class V>
[[nodiscard]] HashMap<K, V> bucketWithout(Hash h, const Bucket<K, V>& entries, std::int64_t i) {
  if (entries.size() == 2) return HashMap<K, V>::Leaf(h, entries[1 - i]);
  return HashMap<K, V>::Collision(h, Array::delete_(entries, i));
}

// owned: the caller gave up a map that it held alone, down to t, so t may be changed
// in place if nobody else holds it either.
template <class K, class V>
[[nodiscard]] HashMap<K, V> deleteWalk(Hash h, const K& k, const HashMap<K, V>& t, Shift s,
                                       bool owned) {
  switch (t.kind()) {
    case Kind::Empty: return t;
    case Kind::Leaf:
      if (t.hash() == h && t.leaf().key == k) return HashMap<K, V>();
      return t;
    case Kind::Collision: {
      if (t.hash() != h) return t;
      auto i = indexOf(k, t.entries());
      if (!i) return t;
      return bucketWithout(h, t.entries(), *i);
    }
    case Kind::BitmapIndexed:
    case Kind::Full: {
      const Bitmap b = t.branchBitmap(), bit = mask(h, s);
      if ((b & bit) == 0) return t;
      const std::int64_t i = sparseIndex(b, bit);
      const HashMap<K, V>& child = t.children()[i];
      const bool ownedHere = owned && t.ownedAlone();
      HashMap<K, V> changed = deleteWalk(h, k, child, s + bitsPerSubkey, ownedHere);
      if (ptrEq(changed, child)) return t;
      return rebuildAfterDelete(t, i, bit, std::move(changed), ownedHere);
    }
  }
  return t;
}

template <class K, class V>
[[nodiscard]] HashMap<K, V> deleteAtWalk(std::int64_t position, Hash h, const HashMap<K, V>& t,
                                         Shift s) {
  switch (t.kind()) {
    case Kind::Empty:
    case Kind::Leaf: return HashMap<K, V>();
    case Kind::Collision: return bucketWithout(h, t.entries(), position);
    case Kind::BitmapIndexed:
    case Kind::Full: {
      const Bitmap bit = mask(h, s);
      const std::int64_t i = sparseIndex(t.branchBitmap(), bit);
      return rebuildAfterDelete(t, i, bit,
                                deleteAtWalk(position, h, t.children()[i], s + bitsPerSubkey));
    }
  }
  return t;
}

}  // namespace detail

// The map without k, its hash given; the map itself when k is absent.
template <class K, class V>
[[nodiscard]] HashMap<K, V> deleteHashed(Hash h, const std::type_identity_t<K>& k,
                                         const HashMap<K, V>& m) {
  return detail::deleteWalk(h, k, m, 0, false);
}

template <class K, class V>
[[nodiscard]] HashMap<K, V> delete_(const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  return deleteHashed(hash(k), k, m);
}

// The same deletions, for a map the caller gives up (m = delete_(k, std::move(m))):
// branches on the path that nobody else holds are changed in place (a BitmapIndexed
// branch also when it loses a child), and a Full branch that becomes BitmapIndexed
// takes its children over without counting them again. The result is the same map
// value either way.
template <class K, class V>
[[nodiscard]] HashMap<K, V> deleteHashed(Hash h, const std::type_identity_t<K>& k,
                                         HashMap<K, V>&& m) {
  return detail::deleteWalk(h, k, m, 0, true);
}
template <class K, class V>
[[nodiscard]] HashMap<K, V> delete_(const std::type_identity_t<K>& k, HashMap<K, V>&& m) {
  return deleteHashed(hash(k), k, std::move(m));
}

// The map without k, which is known to sit at `position` (as lookupRecordCollisionRaw
// reported it on this very map): no key is compared, every node on the path is new.
template <class K, class V>
[[nodiscard]] HashMap<K, V> deleteKeyExists(std::int64_t position, Hash h,
                                            const std::type_identity_t<K>&,
                                            const HashMap<K, V>& m) {
  return detail::deleteAtWalk(position, h, m, 0);
}

}  // namespace Data::HashMap::Internal
