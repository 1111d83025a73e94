// Data/HashMap/Internal/parts/Hashing.hpp: salted hashing of maps, so that maps are
// support::Hashable themselves. Part of module Data.HashMap.Internal; include
// <Data/HashMap/Internal.hpp>.
//
// A map's hash mixes in its Leaf and Collision nodes in trie order, so it depends on
// the leaf-and-bucket sequence alone; branches and Empty add nothing. Stored hashes
// enter through support::mixHash (FNV-1 over the four 16-bit chunks of the hash).
// A bucket's entries are hashed one by one from the same salt and their hashes
// sorted (ascending, signed) before they are mixed in, so the order in which a
// bucket keeps its entries changes no hash here; equal maps hash equally.
//
//   using namespace Data::HashMap::Internal;
//   std::int64_t a = hashWithSalt(42, m);                 // also support::hashWithSalt(42, m)
//   std::int64_t b = hash(m);                             // the default salt
//   std::int64_t c = liftHashWithSalt(
//       [](std::int64_t s, const int& v) { return support::hashWithSalt(s, v % 2); }, 42, m);
//
// The two families differ on lone entries: hashWithSalt mixes in a Leaf's stored
// hash and never hashes its key, while the lifted forms hash the key with the key
// hasher and leave the stored hash out. So liftHashWithSalt2 given the types' own
// hashers is in general not hashWithSalt. Hashers passed in take (salt, key or
// value) and return a salt; values are forced for them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "Data/HashMap/Internal/parts/Compare.hpp"
#include "Data/HashMap/Internal/parts/Node.hpp"
#include "support/Hashable.hpp"

namespace Data::HashMap::Internal {

namespace detail {

// A bucket of hash h mixed into s: each entry hashed as hv(hk(s1, key), value) from
// the same s1 = mix(s, h), the entry hashes sorted ascending as signed integers and
// then mixed into s1 in that order.
template <class K, class V, class HK, class HV>
[[nodiscard]] std::int64_t hashBucket(HK& hk, HV& hv, std::int64_t s,
                                      const HashMap<K, V>& collision) {
  const std::int64_t s1 = support::mixHash(s, collision.hash());
  std::vector<std::int64_t> entryHashes;
  entryHashes.reserve(static_cast<std::size_t>(collision.entries().size()));
  for (const auto& e : collision.entries())
    entryHashes.push_back(std::invoke(hv, std::invoke(hk, s1, e.key), e.value.force()));
  std::sort(entryHashes.begin(), entryHashes.end());
  std::int64_t t = s1;
  for (std::int64_t e : entryHashes) t = support::mixHash(t, e);
  return t;
}

template <class K, class V>
[[nodiscard]] std::int64_t hashTrie(std::int64_t s, const HashMap<K, V>& m) {
  switch (m.kind()) {
    case Kind::Empty: return s;
    case Kind::BitmapIndexed:
    case Kind::Full:
      for (const auto& child : m.children()) s = hashTrie(s, child);
      return s;
    case Kind::Leaf:
      return support::hashWithSalt(support::mixHash(s, m.hash()), m.leaf().value.force());
    case Kind::Collision: {
      auto hk = [](std::int64_t salt, const K& k) { return support::hashWithSalt(salt, k); };
      auto hv = [](std::int64_t salt, const V& v) { return support::hashWithSalt(salt, v); };
      return hashBucket(hk, hv, s, m);
    }
  }
  return s;
}

}  // namespace detail

// ---------------------------------------------------------------------------
// hashWithSalt, hash
// ---------------------------------------------------------------------------

// The trie walked in trie order, threading the salt: a Leaf gives the value's salted
// hash over mix(salt, stored hash); a Collision gives its bucket hash.
template <support::Hashable K, support::Hashable V>
[[nodiscard]] std::int64_t hashWithSalt(std::int64_t salt, const HashMap<K, V>& m) {
  return detail::hashTrie(salt, m);
}

// hashWithSalt with the default salt. (For a map this is the map's own hash; the
// hash of a key, hash(k), is the key type's.)
template <support::Hashable K, support::Hashable V>
[[nodiscard]] std::int64_t hash(const HashMap<K, V>& m) {
  return hashWithSalt(support::defaultSalt, m);
}

// ---------------------------------------------------------------------------
// Lifted forms
// ---------------------------------------------------------------------------

// A left fold over the leaf-and-bucket sequence from salt: a Leaf gives
// hv(hk(salt, key), value); a Collision gives its bucket hash with hk and hv.
template <class K, class V, class HK, class HV>
[[nodiscard]] std::int64_t liftHashWithSalt2(HK hk, HV hv, std::int64_t salt,
                                             const HashMap<K, V>& m) {
  LeafSequence<K, V> seq(m);
  while (const HashMap<K, V>* t = seq.next()) {
    if (t->kind() == Kind::Leaf)
      salt = std::invoke(hv, std::invoke(hk, salt, t->leaf().key), t->leaf().value.force());
    else
      salt = detail::hashBucket(hk, hv, salt, *t);
  }
  return salt;
}

// liftHashWithSalt2 with the key type's own salted hash.
template <support::Hashable K, class V, class HV>
[[nodiscard]] std::int64_t liftHashWithSalt(HV hv, std::int64_t salt, const HashMap<K, V>& m) {
  auto hk = [](std::int64_t s, const K& k) { return support::hashWithSalt(s, k); };
  return liftHashWithSalt2(hk, std::move(hv), salt, m);
}

}  // namespace Data::HashMap::Internal

// Maps are Hashable when their keys and values are: support::hashWithSalt(s, m) is
// hashWithSalt(s, m) above, and support::hash(m) uses the default salt.
template <support::Hashable K, support::Hashable V>
struct support::Hash<Data::HashMap::Internal::HashMap<K, V>> {
  [[nodiscard]] static std::int64_t hashWithSalt(std::int64_t salt,
                                                 const Data::HashMap::Internal::HashMap<K, V>& m) {
    return Data::HashMap::Internal::hashWithSalt(salt, m);
  }
};

// The same hash for the standard unordered containers.
template <support::Hashable K, support::Hashable V>
struct std::hash<Data::HashMap::Internal::HashMap<K, V>>
    : support::StdHash<Data::HashMap::Internal::HashMap<K, V>> {};
