// Data/HashMap/Internal/parts/Union.hpp: union and the map's monoid. Part of module
// Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// The union walk descends both tries together. A subtree that only one map has is
// taken over by reference (neither visited nor copied); every branch and bucket where
// both maps have content is built anew. For a key held by both maps, union_ keeps the
// first map's value object; unionWith and unionWithKey store the deferred
// f(value1, value2) (f(key, value1, value2)), run when the value is first used. The
// stored key is the first map's, except where a single entry of the second map meets
// a bucket of the first: there the second map's key object is stored (and passed to
// f), in the first bucket's slot. Keys are compared only when their full stored hashes
// are equal; no key is hashed.
//
//   auto both = union_(m1, m2);
//   auto sums = unionWith([](int a, int b) { return a + b; }, m1, m2);
//   auto all = unions(std::vector{m1, m2, m3});
//
// Names: the keyword `union` is `union_`. `<>` and `mappend` are the map's
// support::Monoid (mempty, mappend).
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>

#include "Data/HashMap/Internal/parts/Bucket.hpp"
#include "Data/HashMap/Internal/parts/Node.hpp"
#include "support/Capabilities.hpp"
#include "support/FatalError.hpp"

namespace Data::HashMap::Internal {

// ---------------------------------------------------------------------------
// Merging branch arrays
// ---------------------------------------------------------------------------

// One element for each set bit of b1 | b2, in ascending bit order: f(a1's, a2's)
// under a bit of both (called at once, in bit order, evaluated before it is
// stored), the one array's element under a bit of one. The array lengths must
// match their bitmaps; they are not checked.
template <class T, class F>
[[nodiscard]] Array::Array<T> unionArrayBy(F&& f, Bitmap b1, Bitmap b2, const Array::Array<T>& a1,
                                           const Array::Array<T>& a2) {
  const Bitmap b = b1 | b2;
  return Array::build<T>(std::popcount(b), [&](auto* s, std::int64_t& made) {
    std::int64_t i1 = 0, i2 = 0;
    for (Bitmap rest = b; rest != 0; rest &= rest - 1) {
      const Bitmap m = rest & -rest;
      if ((b1 & m) && (b2 & m)) {
        T x = std::invoke(f, a1[i1++], a2[i2++]);
        (void)support::evaluate(x);
        support::slots::put(s, made, Array::slotOf<T>(std::move(x)));
      } else if (b1 & m) {
        support::slots::put(s, made, Array::slotOf<T>(a1[i1++]));
      } else {
        support::slots::put(s, made, Array::slotOf<T>(a2[i2++]));
      }
    }
  });
}

// ---------------------------------------------------------------------------
// The walk
// ---------------------------------------------------------------------------

namespace detail {

// The one hash of a Leaf or Collision node; "leafHashCode" for any other kind.
template <class K, class V>
[[nodiscard]] Hash leafHashCode(const HashMap<K, V>& t) {
  if (t.kind() != Kind::Leaf && t.kind() != Kind::Collision) leafHashCodeError();
  return t.hash();
}

// The smallest subtree holding t1 and t2, whose full hashes h1 and h2 differ,
// both placed unchanged.
template <class K, class V>
[[nodiscard]] HashMap<K, V> joinDifferentHashes(Shift s, Hash h1, Hash h2, const HashMap<K, V>& t1,
                                                const HashMap<K, V>& t2) {
  const Bitmap m1 = mask(h1, s), m2 = mask(h2, s);
  if (m1 == m2) return branchOf<K, V>(m1, joinDifferentHashes(s + bitsPerSubkey, h1, h2, t1, t2));
  if (m1 < m2) return branchOf<K, V>(m1 | m2, t1, t2);
  return branchOf<K, V>(m1 | m2, t2, t1);
}

// How the walk puts a lone entry into the other map's bucket: updateOrSnocWithKey,
// which stores an appended entry's value as it is.
struct StoresAppended {
  template <class F, class K, class V>
  [[nodiscard]] static Bucket<K, V> updateOrSnoc(const F& f, const K& k, const support::Lazy<V>& v,
                                                 const Bucket<K, V>& b) {
    return updateOrSnocWithKey(f, k, v, b);
  }
};

// Combine(key, value1, value2) gives the value stored for a key of both maps;
// keepsFirstLeaf: two equal lone entries give the first map's Leaf node itself;
// Buckets::updateOrSnoc puts a lone entry into a bucket of the other map.
template <bool keepsFirstLeaf, class Buckets = StoresAppended, class K, class V, class Combine>
[[nodiscard]] HashMap<K, V> unionWalk(const Combine& combine, Shift s, const HashMap<K, V>& t1,
                                      const HashMap<K, V>& t2) {
  using Map = HashMap<K, V>;
  const Kind k1 = t1.kind(), k2 = t2.kind();
  if (k2 == Kind::Empty) return t1;
  if (k1 == Kind::Empty) return t2;
  const bool branch1 = isBranch(k1), branch2 = isBranch(k2);
  if (!branch1 && !branch2) {
    const Hash h1 = t1.hash(), h2 = t2.hash();
    if (h1 != h2) return joinDifferentHashes(s, h1, h2, t1, t2);
    if (k1 == Kind::Leaf && k2 == Kind::Leaf) {
      const auto &e1 = t1.leaf(), &e2 = t2.leaf();
      if (!(e1.key == e2.key)) return collision(h1, e1, e2);
      if constexpr (keepsFirstLeaf) return t1;
      return Map::Leaf(h1, L(e1.key, combine(e1.key, e1.value, e2.value)));
    }
    if (k1 == Kind::Leaf) {  // the first map's entry into the second map's bucket
      const auto& e1 = t1.leaf();
      return Map::Collision(h1, Buckets::updateOrSnoc(combine, e1.key, e1.value, t2.entries()));
    }
    if (k2 == Kind::Leaf) {  // the second map's entry into the first map's bucket
      const auto& e2 = t2.leaf();
      auto flipped = [&combine](const K& k, const support::Lazy<V>& v2,
                                const support::Lazy<V>& v1) { return combine(k, v1, v2); };
      return Map::Collision(h1, Buckets::updateOrSnoc(flipped, e2.key, e2.value, t1.entries()));
    }
    return Map::Collision(h1, updateOrConcatWithKey(combine, t1.entries(), t2.entries()));
  }
  if (branch1 && branch2) {
    const Bitmap b1 = t1.branchBitmap(), b2 = t2.branchBitmap(), b = b1 | b2;
    const auto *c1 = t1.children().storage()->slots(), *c2 = t2.children().storage()->slots();
    return Map::branch(b, std::popcount(b), [&](auto* slots, std::int64_t& made) {
      std::int64_t i1 = 0, i2 = 0;
      for (Bitmap rest = b; rest != 0; rest &= rest - 1) {
        const Bitmap m = rest & -rest;
        if ((b1 & m) && (b2 & m))
          support::slots::put(
              slots, made,
              unionWalk<keepsFirstLeaf, Buckets>(combine, s + bitsPerSubkey, c1[i1++], c2[i2++]));
        else if (b1 & m)
          support::slots::put(slots, made, Map(c1[i1++]));
        else
          support::slots::put(slots, made, Map(c2[i2++]));
      }
    });
  }
  // One side is a branch, the other a single hash: follow that hash one level down.
  const Map& branch = branch1 ? t1 : t2;
  const Map& single = branch1 ? t2 : t1;
  const Bitmap b = branch.branchBitmap(), m = mask(leafHashCode(single), s);
  const std::int64_t i = sparseIndex(b, m);
  if ((b & m) == 0) return branchInserted(b | m, branch.children(), i, single);
  const Map& child = branch.children()[i];
  return branchUpdated(
      branch, i,
      branch1 ? unionWalk<keepsFirstLeaf, Buckets>(combine, s + bitsPerSubkey, child, single)
              : unionWalk<keepsFirstLeaf, Buckets>(combine, s + bitsPerSubkey, single, child));
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Union
// ---------------------------------------------------------------------------

// Every key of m1 and m2; a key of both keeps m1's value object. An empty side
// gives the other map itself.
template <class K, class V>
[[nodiscard]] HashMap<K, V> union_(const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
  auto first = [](const K&, const support::Lazy<V>& v1, const support::Lazy<V>&) { return v1; };
  return detail::unionWalk<true>(first, 0, m1, m2);
}

// A key of both stores f(key, value1, value2), computed on first use.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> unionWithKey(F f, const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
  auto combine = [&f](const K& k, const support::Lazy<V>& v1, const support::Lazy<V>& v2) {
    return support::Lazy<V>::defer(
        [f, k, v1, v2] { return V(std::invoke(f, k, v1.force(), v2.force())); });
  };
  return detail::unionWalk<false>(combine, 0, m1, m2);
}

// A key of both stores f(value1, value2), computed on first use.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> unionWith(F f, const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
  auto combine = [&f](const K&, const support::Lazy<V>& v1, const support::Lazy<V>& v2) {
    return support::Lazy<V>::defer(
        [f, v1, v2] { return V(std::invoke(f, v1.force(), v2.force())); });
  };
  return detail::unionWalk<false>(combine, 0, m1, m2);
}

// The union of a range of maps, left to right from the empty map: for a key of
// several maps the earliest supplies the value.
template <class Range,
          class Map = std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>>
[[nodiscard]] Map unions(const Range& maps) {
  Map acc;
  for (const auto& m : maps) acc = union_(acc, m);
  return acc;
}

// ---------------------------------------------------------------------------
// The monoid: union with the empty map as identity
// ---------------------------------------------------------------------------

// m1 ∪ (m2 ∪ (... ∪ (mn ∪ empty))), built from the right; empty for no maps.
template <class Range,
          class Map = std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>>
[[nodiscard]] Map mconcat(const Range& maps) {
  Map acc;
  for (auto it = std::rbegin(maps); it != std::rend(maps); ++it) acc = union_(*it, acc);
  return acc;
}

// first ∪ (m2 ∪ (... ∪ mn)); a lone map is returned itself.
template <class K, class V, class Range>
[[nodiscard]] HashMap<K, V> sconcat(const HashMap<K, V>& first, const Range& others) {
  if (std::begin(others) == std::end(others)) return first;
  auto it = std::rbegin(others);
  HashMap<K, V> acc = *it;
  for (++it; it != std::rend(others); ++it) acc = union_(*it, acc);
  return union_(first, acc);
}

// The map united with itself n times: union is idempotent, so any n >= 1 gives m
// itself and 0 the empty map; a negative count is refused.
template <std::integral N, class K, class V>
[[nodiscard]] HashMap<K, V> stimes(N n, const HashMap<K, V>& m) {
  if (n < 0) throw support::FatalError("stimes: negative count");
  if (n == 0) return HashMap<K, V>();
  return m;
}

}  // namespace Data::HashMap::Internal

template <class K, class V>
struct support::Monoid<Data::HashMap::Internal::HashMap<K, V>> {
  using Map = Data::HashMap::Internal::HashMap<K, V>;
  [[nodiscard]] static Map mempty() noexcept { return Map(); }
  [[nodiscard]] static Map mappend(const Map& a, const Map& b) {
    return Data::HashMap::Internal::union_(a, b);
  }
};
