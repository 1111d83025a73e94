// Data/HashMap/Internal/parts/Bucket.hpp: the operations on collision buckets. Part
// of module Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// A bucket is the entry array of a Collision node: entries whose keys share one full
// hash, in the order their keys first arrived. These operations keep that order (a
// new key goes to the end, a known key keeps its slot) and never look at hashes.
// Keys are compared with the key type's ==, the key looked for on the left and the
// stored key on the right.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Data/HashMap/Internal/parts/Node.hpp"

namespace Data::HashMap::Internal {

template <class K, class V>
using Bucket = Array::Array<Leaf<K, V>>;

// The first slot whose key equals k, from slot 0 up.
template <class K, class V>
[[nodiscard]] std::optional<std::int64_t> indexOf(const K& k, const Bucket<K, V>& bucket) {
  for (std::int64_t i = 0; i < bucket.size(); ++i)
    if (k == bucket[i].key) return i;
  return std::nullopt;
}

// A copy of the bucket in which the first entry with k's key becomes
// L(k, f(k, v, stored value)) at its slot; with no such entry, a copy one slot longer
// ending in L(k, v). f's result is stored as it is returned.
template <class K, class V, class F>
[[nodiscard]] Bucket<K, V> updateOrSnocWithKey(F&& f, const K& k, const support::Lazy<V>& v,
                                               const Bucket<K, V>& bucket) {
  if (auto i = indexOf(k, bucket))
    return Array::update(bucket, *i,
                         L(k, support::Lazy<V>(std::invoke(f, k, v, bucket[*i].value))));
  return Array::snoc(bucket, L(k, v));
}

// The bucket with f applied to the value stored under k, the entry keeping the key
// given here. When k is absent, or f returns the very value object it was given, the
// bucket itself is returned (no copy).
template <class K, class V, class F>
[[nodiscard]] Bucket<K, V> updateWithRaw(F&& f, const K& k, const Bucket<K, V>& bucket) {
  auto i = indexOf(k, bucket);
  if (!i) return bucket;
  const support::Lazy<V>& old = bucket[*i].value;
  support::Lazy<V> updated = std::invoke(f, old);
  if (ptrEq(updated, old)) return bucket;
  return Array::update(bucket, *i, L(k, std::move(updated)));
}

// Merges bucket 2 into bucket 1: bucket 1's entries in their order, an entry whose
// key is also in bucket 2 becoming L(k1, f(k1, value1, value2)), followed by bucket
// 2's other entries in their order, shared as they are. f is called once per
// matched pair, in bucket 2's order.
template <class K, class V, class F>
[[nodiscard]] Bucket<K, V> updateOrConcatWithKey(F&& f, const Bucket<K, V>& b1,
                                                 const Bucket<K, V>& b2) {
  std::vector<std::optional<std::int64_t>> positions;
  positions.reserve(static_cast<std::size_t>(b2.size()));
  std::int64_t unmatched = 0;
  for (const auto& e2 : b2) {
    positions.push_back(indexOf(e2.key, b1));
    unmatched += !positions.back();
  }
  auto merged = Array::newUndefined<Leaf<K, V>>(b1.size() + unmatched);
  Array::copy(b1, 0, merged, 0, b1.size());
  std::int64_t next = b1.size();
  for (std::int64_t j = 0; j < b2.size(); ++j) {
    if (auto i = positions[static_cast<std::size_t>(j)]) {
      const auto& e1 = b1[*i];
      Array::write(merged, *i,
                   L(e1.key, support::Lazy<V>(std::invoke(f, e1.key, e1.value, b2[j].value))));
    } else {
      Array::write(merged, next++, b2[j]);
    }
  }
  return Array::unsafeFreeze(merged);
}

// Whether every entry (k1, v1) of bucket 1 has an entry (k2, v2) in bucket 2 with
// k1 == k2 and p(v1, v2); false at once when bucket 1 is the longer. p receives the
// values themselves.
template <class K, class V1, class V2, class P>
[[nodiscard]] bool subsetArray(P&& p, const Bucket<K, V1>& b1, const Bucket<K, V2>& b2) {
  if (b1.size() > b2.size()) return false;
  for (const auto& e1 : b1) {
    auto j = indexOf(e1.key, b2);
    if (!j || !std::invoke(p, e1.value.force(), b2[*j].value.force())) return false;
  }
  return true;
}

}  // namespace Data::HashMap::Internal
