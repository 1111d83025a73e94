// Data/HashMap/Internal/parts/Submap.hpp: the submap test. Part of module
// Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// isSubmapOfBy(f, m1, m2): every key of m1 is a key of m2 and f(value in m1, value in
// m2) holds for each. The test walks both tries together: two branches compare
// bitmaps first and then pair their children in chunk order; a lone entry of m1
// follows its hash down m2 from where it is; buckets of one hash go to subsetArray.
// It stops at the first failure, so later children are never looked at.
//
//   bool sub = isSubmapOf(m1, m2);
//   bool keysOnly = isSubmapOfBy([](const int&, const int&) { return true; }, m1, m2);
//
// f computes a Boolean from the two values, so it receives plain values (forced as
// it is called). Keys are compared as m1's key == m2's key; no key is hashed.
#pragma once

#include <functional>

#include "Data/HashMap/Internal/parts/Bucket.hpp"
#include "Data/HashMap/Internal/parts/Node.hpp"

namespace Data::HashMap::Internal {

// Whether branch 1 (bitmap b1, children a1) fits in branch 2: every bit of b1 is in
// b2 (checked before any child is touched) and child(c1, c2) holds for the children
// of each common bit, in ascending bit order, stopping at the first false. A Full
// node is passed with bitmap fullNodeMask.
template <class T1, class T2, class Child>
[[nodiscard]] bool submapBitmapIndexed(Child&& child, Bitmap b1, const Array::Array<T1>& a1,
                                       Bitmap b2, const Array::Array<T2>& a2) {
  if ((b1 | b2) != b2) return false;
  std::int64_t i = 0, j = 0;
  for (Bitmap rest = b2; rest != 0; rest &= rest - 1, ++j) {
    const Bitmap m = rest & -rest;
    if ((b1 & m) == 0) continue;
    if (!std::invoke(child, a1[i], a2[j])) return false;
    ++i;
  }
  return true;
}

namespace detail {

// A single hash h of m1 (a Leaf's or a bucket's) followed down m2 from shift s to
// the Leaf or Collision it meets there, or null.
template <class K, class V>
[[nodiscard]] const HashMap<K, V>* followHash(Hash h, const HashMap<K, V>* t, Shift s) {
  for (;; s += bitsPerSubkey) {
    if (!isBranch(t->kind())) return t->kind() == Kind::Empty ? nullptr : t;
    const Bitmap b = t->branchBitmap(), bit = mask(h, s);
    if ((b & bit) == 0) return nullptr;
    t = &t->children()[sparseIndex(b, bit)];
  }
}

template <class K, class V1, class V2, class F>
[[nodiscard]] bool submapWalk(F& f, Shift s, const HashMap<K, V1>& t1, const HashMap<K, V2>& t2) {
  const Kind k1 = t1.kind(), k2 = t2.kind();
  if (k1 == Kind::Empty) return true;
  if (k2 == Kind::Empty) return false;
  if (k1 == Kind::Leaf) {
    const auto& e1 = t1.leaf();
    const HashMap<K, V2>* at = followHash(t1.hash(), &t2, s);
    if (!at || at->hash() != t1.hash()) return false;
    if (at->kind() == Kind::Leaf)
      return e1.key == at->leaf().key && std::invoke(f, e1.value.force(), at->leaf().value.force());
    for (const auto& e2 : at->entries())
      if (e1.key == e2.key) return std::invoke(f, e1.value.force(), e2.value.force());
    return false;
  }
  if (k1 == Kind::Collision) {
    if (k2 == Kind::Leaf) return false;
    const HashMap<K, V2>* at = followHash(t1.hash(), &t2, s);
    if (!at || at->kind() != Kind::Collision || at->hash() != t1.hash()) return false;
    return subsetArray(f, t1.entries(), at->entries());
  }
  // t1 is a branch: it holds two hashes or more, and never fits in one entry node; a
  // Full node never fits in a BitmapIndexed one (that bitmap test fails).
  if (!isBranch(k2)) return false;
  auto child = [&f, s](const HashMap<K, V1>& c1, const HashMap<K, V2>& c2) {
    return submapWalk(f, s + bitsPerSubkey, c1, c2);
  };
  return submapBitmapIndexed(child, t1.branchBitmap(), t1.children(), t2.branchBitmap(),
                             t2.children());
}

}  // namespace detail

// Whether every key of m1 is in m2 with f(value in m1, value in m2) true.
template <class K, class V1, class V2, class F>
[[nodiscard]] bool isSubmapOfBy(F f, const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
  return detail::submapWalk(f, 0, m1, m2);
}

// Whether every key of m1 is in m2 with an equal value (m1's value on the left).
template <class K, class V>
[[nodiscard]] bool isSubmapOf(const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
  auto equal = [](const V& x1, const V& x2) { return x1 == x2; };
  return detail::submapWalk(equal, 0, m1, m2);
}

}  // namespace Data::HashMap::Internal
