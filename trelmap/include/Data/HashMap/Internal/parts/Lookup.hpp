// Data/HashMap/Internal/parts/Lookup.hpp: finding a key. Part of module
// Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// One walk serves every keyed read: it follows the key's hash from the root,
// compares full 64-bit hashes before it calls the key type's == (searched key on the
// left), and scans a bucket in bucket order. Lookups only read; they hand out stored
// values as they are stored (a deferred value stays deferred), except at and
// findWithDefault, whose result is the value itself.
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>

#include "Data/HashMap/Internal/parts/Node.hpp"
#include "support/FatalError.hpp"

namespace Data::HashMap::Internal {

// Where a key was found: its stored value (null when absent) and its position: -1
// in a lone Leaf, else the index of its entry in its bucket. Points into the map, so
// it is valid while the map is.
template <class V>
struct Found {
  const support::Lazy<V>* value = nullptr;
  std::int64_t position = 0;
  [[nodiscard]] explicit operator bool() const noexcept { return value != nullptr; }
};

// The walk, with the key's hash given. Allocates nothing. The branch levels run in
// a loop of their own and the node at the end is told apart once, so that the
// branches the processor predicts do not depend on the kinds met on the way. A Full
// branch that leads the block of its children is passed without reading it.
// Declared inline so that the compiler puts the walk in the caller's loop: called
// out of line, the key went through memory and lookups of a small map took a third
// longer.
template <class K, class V>
[[nodiscard]] inline Found<V> lookupRecordCollisionRaw(Hash h, const std::type_identity_t<K>& k,
                                                       const HashMap<K, V>& m) {
  const HashMap<K, V>* t = &m;
  Kind kind;
  for (Shift s = 0;; s += bitsPerSubkey) {
    if (const HashMap<K, V>* c = t->fullChild(h, s)) {
      t = c;
      continue;
    }
    kind = t->kind();
    if (!detail::isBranch(kind)) break;
    const Bitmap b = t->branchBitmap(), bit = mask(h, s);
    if ((b & bit) == 0) return {};
    t = HashMap<K, V>::written(t->branchSlots() + sparseIndex(b, bit));
  }
  if (kind == Kind::Leaf) {
    const auto& leaf = t->leaf();
    if (t->hash() == h && k == leaf.key) return {&leaf.value, -1};
  } else if (kind == Kind::Collision && t->hash() == h) {
    const auto& entries = t->entries();
    for (std::int64_t i = 0; i < entries.size(); ++i)
      if (k == entries[i].key) return {&entries[i].value, i};
  }
  return {};
}

// The stored value of k, or null: the walk with the hash computed here.
template <class K, class V>
[[nodiscard]] const support::Lazy<V>* lookupRaw(const std::type_identity_t<K>& k,
                                                const HashMap<K, V>& m) {
  return lookupRecordCollisionRaw(hash(k), k, m).value;
}

// The positional result as a value.
template <class K, class V>
[[nodiscard]] LookupRes<V> lookupRecordCollision(Hash h, const std::type_identity_t<K>& k,
                                                 const HashMap<K, V>& m) {
  auto found = lookupRecordCollisionRaw(h, k, m);
  return found ? LookupRes<V>::Present(*found.value, found.position) : LookupRes<V>::Absent();
}

template <class K, class V>
[[nodiscard]] std::optional<support::Lazy<V>> lookupHashed(Hash h, const std::type_identity_t<K>& k,
                                                           const HashMap<K, V>& m) {
  if (auto found = lookupRecordCollisionRaw(h, k, m)) return *found.value;
  return std::nullopt;
}

// The stored value of k, as stored (not computed).
template <class K, class V>
[[nodiscard]] std::optional<support::Lazy<V>> lookup(const std::type_identity_t<K>& k,
                                                     const HashMap<K, V>& m) {
  return lookupHashed(hash(k), k, m);
}

template <class K, class V>
[[nodiscard]] bool member(const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  return lookupRaw(k, m) != nullptr;
}

// lookup with the map first.
template <class K, class V>
[[nodiscard]] std::optional<support::Lazy<V>> atMaybe(const HashMap<K, V>& m,
                                                      const std::type_identity_t<K>& k) {
  return lookup(k, m);
}

// The value of k, or the default when k is absent; the default is computed only then.
template <class K, class V>
V findWithDefault(const std::type_identity_t<support::Lazy<V>>& def,
                  const std::type_identity_t<K>& k, const HashMap<K, V>& m) {
  const support::Lazy<V>* v = lookupRaw(k, m);
  return v ? v->force() : def.force();
}
template <class K, class V>
V lookupDefault(const std::type_identity_t<support::Lazy<V>>& def, const std::type_identity_t<K>& k,
                const HashMap<K, V>& m) {
  return findWithDefault(def, k, m);
}

// The value of k. An absent key raises "Data.HashMap.Internal.(!): key not found"
// on the caller's chain, which by default records the line that calls at().
template <class K, class V>
[[nodiscard]] const V& at(const HashMap<K, V>& m, const std::type_identity_t<K>& k,
                          const support::CallStack& callers = support::CallStack::here("!")) {
  if (const support::Lazy<V>* v = lookupRaw(k, m)) return v->force();
  keyNotFound(callers);
}

}  // namespace Data::HashMap::Internal
