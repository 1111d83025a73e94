// Data/HashMap/Internal/parts/Intersection.hpp: intersection. Part of module
// Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// The keys present in both maps, each with a value made from the first map's value
// x1 and the second's x2 (always in that order). One walk serves all four forms; it
// never hashes a key, follows only the paths the maps share, and, as soon as one side
// is a lone entry, probes that entry's key down the other side. Every branch and
// bucket of the result is new: each pass fills one result array sized for the most
// results possible and shrinks it in place.
//
//   auto common = intersection(m1, m2);                                   // x1
//   auto products = intersectionWith([](int a, int b) { return a * b; }, m1, m2);
//
// The stored key: the first map's, except where a lone entry of the second map is
// probed into a branch or bucket of the first (then the second map's key object).
// `intersection` reuses the first map's Leaf nodes and bucket entries where it keeps
// them whole.
//
// Names: a trailing `#` is the suffix `Raw` (`intersectionWithKeyRaw`): its f
// receives the stored values and its result is stored as it is returned, f being
// called during the walk.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "Data/HashMap/Internal/parts/Node.hpp"

namespace Data::HashMap::Internal {

namespace detail {

// The entry of key k (hash h) below t at shift s, or null. The probing key is the
// left operand of ==.
template <class K, class V>
[[nodiscard]] const Leaf<K, V>* probe(Hash h, const K& k, const HashMap<K, V>& root, Shift s) {
  const HashMap<K, V>* t = &root;
  for (;; s += bitsPerSubkey) {
    switch (t->kind()) {
      case Kind::Empty: return nullptr;
      case Kind::Leaf: return t->hash() == h && k == t->leaf().key ? &t->leaf() : nullptr;
      case Kind::Collision:
        if (t->hash() != h) return nullptr;
        for (const auto& e : t->entries())
          if (k == e.key) return &e;
        return nullptr;
      case Kind::BitmapIndexed:
      case Kind::Full: {
        const Bitmap b = t->branchBitmap(), bit = mask(h, s);
        if ((b & bit) == 0) return nullptr;
        t = &t->children()[sparseIndex(b, bit)];
        break;
      }
    }
  }
}

// What a common key becomes. Combine(key, x1, x2) gives the stored value;
// reusesFirst: `intersection`, which keeps map 1's Leaf nodes and entries whole.
template <class K, class V1, class V2, class V3, class Combine, bool reusesFirst>
struct IntersectRule {
  const Combine& combine;

  // A lone entry of map 1 met e2 in map 2.
  [[nodiscard]] HashMap<K, V3> firstLeaf(const HashMap<K, V1>& t1, const Leaf<K, V2>& e2) const {
    if constexpr (reusesFirst) {
      return t1;
    } else {
      const auto& e1 = t1.leaf();
      return HashMap<K, V3>::Leaf(t1.hash(), L(e1.key, combine(e1.key, e1.value, e2.value)));
    }
  }
  // A lone entry of map 2 met e1 in a branch or bucket of map 1.
  [[nodiscard]] HashMap<K, V3> secondLeaf(const HashMap<K, V2>& t2, const Leaf<K, V1>& e1) const {
    const auto& e2 = t2.leaf();
    if constexpr (reusesFirst)
      return HashMap<K, V3>::Leaf(t2.hash(), L(e2.key, e1.value));
    else
      return HashMap<K, V3>::Leaf(t2.hash(), L(e2.key, combine(e2.key, e1.value, e2.value)));
  }
  // A match in a bucket pass.
  [[nodiscard]] Leaf<K, V3> bucketEntry(const Leaf<K, V1>& e1, const Leaf<K, V2>& e2) const {
    if constexpr (reusesFirst)
      return e1;
    else
      return L(e1.key, combine(e1.key, e1.value, e2.value));
  }
};

// Both buckets have hash h. Result entries keep map 1's order; once every entry of
// bucket 2 has matched, the rest of bucket 1 is not compared.
template <class K, class V1, class V2, class V3, class Rule>
[[nodiscard]] HashMap<K, V3> intersectBuckets(const Rule& rule, Hash h,
                                              const Array::Array<Leaf<K, V1>>& entries1,
                                              const Array::Array<Leaf<K, V2>>& entries2) {
  const std::int64_t len1 = entries1.size(), len2 = entries2.size();
  auto search = Array::thaw(entries2, 0, len2);  // matched entries leave its window
  auto result = Array::newUndefined<Leaf<K, V3>>(std::min(len1, len2));
  std::int64_t c = 0;
  for (std::int64_t i = 0; i < len1 && c < len2; ++i) {
    const auto& e1 = entries1[i];
    for (std::int64_t j = c; j < len2; ++j) {
      const auto& e2 = Array::read(search, j);
      if (!(e1.key == e2.key)) continue;
      Array::write(result, c, rule.bucketEntry(e1, e2));
      if (j != c) Array::write(search, j, Leaf<K, V2>(Array::read(search, c)));
      ++c;
      break;
    }
  }
  if (c == 0) return HashMap<K, V3>();
  if (c == 1) return HashMap<K, V3>::Leaf(h, Array::read(result, 0));
  return HashMap<K, V3>::Collision(h, Array::unsafeFreeze(Array::shrink(result, c)));
}

template <class K, class V1, class V2, class V3, class Rule>
[[nodiscard]] HashMap<K, V3> intersectWalk(const Rule& rule, const HashMap<K, V1>& t1,
                                           const HashMap<K, V2>& t2, Shift s) {
  using Map3 = HashMap<K, V3>;
  const Kind k2 = t2.kind();
  if (k2 == Kind::Empty) return Map3();
  const Kind k1 = t1.kind();
  if (k1 == Kind::Empty) return Map3();
  if (k1 == Kind::Leaf) {
    const Leaf<K, V2>* e2 = probe(t1.hash(), t1.leaf().key, t2, s);
    return e2 ? rule.firstLeaf(t1, *e2) : Map3();
  }
  if (k2 == Kind::Leaf) {
    const Leaf<K, V1>* e1 = probe(t2.hash(), t2.leaf().key, t1, s);
    return e1 ? rule.secondLeaf(t2, *e1) : Map3();
  }
  if (k1 == Kind::Collision && k2 == Kind::Collision) {
    if (t1.hash() != t2.hash()) return Map3();
    return intersectBuckets<K, V1, V2, V3>(rule, t1.hash(), t1.entries(), t2.entries());
  }
  if (k1 == Kind::Collision) {  // the bucket follows its hash down map 2's branch
    const Bitmap b = t2.branchBitmap(), bit = mask(t1.hash(), s);
    if ((b & bit) == 0) return Map3();
    return intersectWalk<K, V1, V2, V3>(rule, t1, t2.children()[sparseIndex(b, bit)],
                                        s + bitsPerSubkey);
  }
  if (k2 == Kind::Collision) {
    const Bitmap b = t1.branchBitmap(), bit = mask(t2.hash(), s);
    if ((b & bit) == 0) return Map3();
    return intersectWalk<K, V1, V2, V3>(rule, t1.children()[sparseIndex(b, bit)], t2,
                                        s + bitsPerSubkey);
  }
  // Two branches: the common chunks, lowest first.
  const Bitmap b1 = t1.branchBitmap(), b2 = t2.branchBitmap(), common = b1 & b2;
  if (common == 0) return Map3();
  auto result = Array::newUndefined<Map3>(std::popcount(common));
  Bitmap bitmap = common;
  std::int64_t i1 = 0, i2 = 0, c = 0;
  for (Bitmap visit = b1 | b2; visit != 0; visit &= visit - 1) {
    const Bitmap m = visit & -visit;
    if (common & m) {
      Map3 r = intersectWalk<K, V1, V2, V3>(rule, t1.children()[i1], t2.children()[i2],
                                            s + bitsPerSubkey);
      if (r.kind() == Kind::Empty)
        bitmap &= ~m;
      else
        Array::write(result, c++, std::move(r));
      ++i1, ++i2;
    } else if (b1 & m) {
      ++i1;
    } else {
      ++i2;
    }
  }
  if (c == 0) return Map3();
  if (c == 1) {
    const Map3& only = Array::read(result, 0);
    if (only.kind() == Kind::Leaf || only.kind() == Kind::Collision) return only;
  }
  return bitmapIndexedOrFull<K, V3>(bitmap, Array::unsafeFreeze(Array::shrink(result, c)));
}

template <class K, class V1, class V2, class V3, bool reusesFirst, class Combine>
[[nodiscard]] HashMap<K, V3> intersectWith(const Combine& combine, const HashMap<K, V1>& m1,
                                           const HashMap<K, V2>& m2) {
  if (m2.kind() == Kind::Empty) return HashMap<K, V3>();
  IntersectRule<K, V1, V2, V3, Combine, reusesFirst> rule{combine};
  return intersectWalk<K, V1, V2, V3>(rule, m1, m2, 0);
}

template <class T>
struct LazyValue {
  using type = T;
};
template <class T>
struct LazyValue<support::Lazy<T>> {
  using type = T;
};

}  // namespace detail

// ---------------------------------------------------------------------------
// Intersection
// ---------------------------------------------------------------------------

// The keys of both maps with map 1's values. A lone entry of map 1 that is kept is
// the very same Leaf node, a kept bucket entry of map 1 the very same entry.
template <class K, class V1, class V2>
[[nodiscard]] HashMap<K, V1> intersection(const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
  auto first = [](const K&, const support::Lazy<V1>& x1, const support::Lazy<V2>&) { return x1; };
  return detail::intersectWith<K, V1, V2, V1, true>(first, m1, m2);
}

// f(key, x1, x2) with the stored values, called at once for every common key in the
// result's trie order; what it returns (a support::Lazy<V3>, ready or deferred) is
// stored as it is.
template <class K, class V1, class V2, class F,
          class V3 = typename detail::LazyValue<std::remove_cvref_t<std::invoke_result_t<
              F&, const K&, const support::Lazy<V1>&, const support::Lazy<V2>&>>>::type>
[[nodiscard]] HashMap<K, V3> intersectionWithKeyRaw(F f, const HashMap<K, V1>& m1,
                                                    const HashMap<K, V2>& m2) {
  auto combine = [&f](const K& k, const support::Lazy<V1>& x1, const support::Lazy<V2>& x2) {
    return support::Lazy<V3>(std::invoke(f, k, x1, x2));
  };
  return detail::intersectWith<K, V1, V2, V3, false>(combine, m1, m2);
}

// f(key, x1, x2) with plain values, computed when the stored value is first used.
template <class K, class V1, class V2, class F,
          class V3 = std::remove_cvref_t<std::invoke_result_t<F&, const K&, const V1&, const V2&>>>
[[nodiscard]] HashMap<K, V3> intersectionWithKey(F f, const HashMap<K, V1>& m1,
                                                 const HashMap<K, V2>& m2) {
  auto combine = [&f](const K& k, const support::Lazy<V1>& x1, const support::Lazy<V2>& x2) {
    return support::Lazy<V3>::defer(
        [f, k, x1, x2] { return V3(std::invoke(f, k, x1.force(), x2.force())); });
  };
  return detail::intersectWith<K, V1, V2, V3, false>(combine, m1, m2);
}

// f(x1, x2) with plain values, computed when the stored value is first used.
template <class K, class V1, class V2, class F,
          class V3 = std::remove_cvref_t<std::invoke_result_t<F&, const V1&, const V2&>>>
[[nodiscard]] HashMap<K, V3> intersectionWith(F f, const HashMap<K, V1>& m1,
                                              const HashMap<K, V2>& m2) {
  auto combine = [&f](const K&, const support::Lazy<V1>& x1, const support::Lazy<V2>& x2) {
    return support::Lazy<V3>::defer(
        [f, x1, x2] { return V3(std::invoke(f, x1.force(), x2.force())); });
  };
  return detail::intersectWith<K, V1, V2, V3, false>(combine, m1, m2);
}

}  // namespace Data::HashMap::Internal
