// Data/HashMap/Internal/parts/Compare.hpp: equality and ordering of maps, and the
// leaf-and-bucket sequence they walk. Part of module Data.HashMap.Internal; include
// <Data/HashMap/Internal.hpp>.
//
// Two ways of comparing maps stand side by side, and each operation names its own:
//   node by node   ==, equal1 (liftEq), equalKeys: both tries walked in step, the
//                  same node kind (and bitmap) required at the same place
//   by sequence    liftEq2, equalKeys1, cmp and every ordering: the two maps'
//                  Leaf and Collision nodes in trie order, branches ignored
// The shape of a trie is fixed by the hashes of its keys, so for maps with equal
// keys both ways agree. Buckets compare as multisets either way: the order in which
// a bucket keeps its entries changes no result here.
//
//   using namespace Data::HashMap::Internal;
//   bool same = a == b;                                  // order inside buckets ignored
//   std::strong_ordering o = a <=> b;                    // hashes first, as unsigned
//   const HashMap<int, int>& hi = max(a, b);             // b when a and b compare equal
//
// Every comparison stops at its first decisive difference: hashes before keys, keys
// before values, bucket sizes before the multiset test. Keys reach the key test only
// when their stored hashes are equal, and a value is forced only when its key was
// accepted. Functions passed in receive plain keys and values (values forced), the
// one from the first map first; the two maps may then differ in key or value type.
// A comparison function may return any three-way result (std::strong_ordering,
// std::weak_ordering, an int); its sign counts.
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "Data/HashMap/Internal/List.hpp"
#include "Data/HashMap/Internal/parts/Node.hpp"

namespace Data::HashMap::Internal {

// ---------------------------------------------------------------------------
// The leaf-and-bucket sequence
// ---------------------------------------------------------------------------
// The Leaf and Collision nodes of a map in trie order: depth first, children in
// ascending slot order. Empty and the branches contribute no element.

// The sequence produced on demand: a cursor over a map that the caller keeps alive.
// A comparison that stops early has not walked the rest of the map.
template <class K, class V>
class LeafSequence {
 public:
  explicit LeafSequence(const HashMap<K, V>& m) : start_(&m) {
    stack_.reserve(lastShift / bitsPerSubkey + 1);  // one frame per branch level
  }

  // The next Leaf or Collision node, or null once the sequence has ended.
  const HashMap<K, V>* next() {
    while (true) {
      const HashMap<K, V>* t = start_;
      if (t) {
        start_ = nullptr;
      } else {
        while (!stack_.empty() && stack_.back().slot == stack_.back().children->size())
          stack_.pop_back();
        if (stack_.empty()) return nullptr;
        Frame& f = stack_.back();
        t = &(*f.children)[f.slot++];
      }
      switch (t->kind()) {
        case Kind::Empty: break;
        case Kind::Leaf:
        case Kind::Collision: return t;
        case Kind::BitmapIndexed:
        case Kind::Full: stack_.push_back(Frame{&t->children(), 0}); break;
      }
    }
  }

 private:
  struct Frame {
    const typename HashMap<K, V>::Children* children;
    std::int64_t slot;
  };
  const HashMap<K, V>* start_;
  std::vector<Frame> stack_;
};

// The leaf-and-bucket sequence of m followed by tail, as a list of nodes.
template <class K, class V>
[[nodiscard]] std::vector<HashMap<K, V>> leavesAndCollisions(
    const HashMap<K, V>& m, const std::vector<HashMap<K, V>>& tail = {}) {
  std::vector<HashMap<K, V>> out;
  LeafSequence<K, V> seq(m);
  while (const HashMap<K, V>* t = seq.next()) out.push_back(*t);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

namespace detail {

// The entries of a bucket as pointers, for the order-free list comparisons.
template <class K, class V>
std::vector<const Leaf<K, V>*> entryPointers(const HashMap<K, V>& collision) {
  std::vector<const Leaf<K, V>*> out;
  out.reserve(static_cast<std::size_t>(collision.entries().size()));
  for (const auto& e : collision.entries()) out.push_back(&e);
  return out;
}

// The walks below hand the value test the stored values (support::Lazy), so that a
// test of keys alone forces none; forcing(eq) forces both and then calls eq.
template <class Eq>
[[nodiscard]] auto forcing(Eq& eq) {
  return
      [&eq](const auto& a, const auto& b) -> bool { return std::invoke(eq, a.force(), b.force()); };
}

// Whether two buckets hold the same entries in any order: the key test, then (only
// for accepted keys) the value test.
template <class K1, class V1, class K2, class V2, class EqK, class EqV>
[[nodiscard]] bool bucketsPermuted(EqK& eqk, EqV& eqv, const HashMap<K1, V1>& x,
                                   const HashMap<K2, V2>& y) {
  if (x.entries().size() != y.entries().size()) return false;
  auto entryEq = [&](const Leaf<K1, V1>* a, const Leaf<K2, V2>* b) {
    return std::invoke(eqk, a->key, b->key) && std::invoke(eqv, a->value, b->value);
  };
  return List::isPermutationBy(entryEq, entryPointers(x), entryPointers(y));
}

// Node-by-node comparison of x and y, the node at the same place in the other map.
template <class K1, class V1, class K2, class V2, class EqK, class EqV>
[[nodiscard]] bool equalNodes(EqK& eqk, EqV& eqv, const HashMap<K1, V1>& x,
                              const HashMap<K2, V2>& y) {
  if (x.kind() != y.kind()) return false;
  switch (x.kind()) {
    case Kind::Empty: return true;
    case Kind::BitmapIndexed:
    case Kind::Full: {
      if (x.branchBitmap() != y.branchBitmap()) return false;
      const auto& cx = x.children();
      const auto& cy = y.children();
      if (cx.size() != cy.size()) return false;
      for (std::int64_t i = 0; i < cx.size(); ++i)
        if (!equalNodes(eqk, eqv, cx[i], cy[i])) return false;
      return true;
    }
    case Kind::Leaf:
      return x.hash() == y.hash() && std::invoke(eqk, x.leaf().key, y.leaf().key) &&
             std::invoke(eqv, x.leaf().value, y.leaf().value);
    case Kind::Collision: return x.hash() == y.hash() && bucketsPermuted(eqk, eqv, x, y);
  }
  return false;
}

// Sequence equality: the two leaf-and-bucket sequences element by element.
template <class K1, class V1, class K2, class V2, class EqK, class EqV>
[[nodiscard]] bool equalSequences(EqK& eqk, EqV& eqv, const HashMap<K1, V1>& m1,
                                  const HashMap<K2, V2>& m2) {
  LeafSequence<K1, V1> s1(m1);
  LeafSequence<K2, V2> s2(m2);
  while (true) {
    const HashMap<K1, V1>* x = s1.next();
    const HashMap<K2, V2>* y = s2.next();
    if (!x || !y) return !x && !y;
    if (x->kind() != y->kind() || x->hash() != y->hash()) return false;
    if (x->kind() == Kind::Leaf) {
      if (!std::invoke(eqk, x->leaf().key, y->leaf().key)) return false;
      if (!std::invoke(eqv, x->leaf().value, y->leaf().value)) return false;
    } else if (!bucketsPermuted(eqk, eqv, *x, *y)) {
      return false;
    }
  }
}

// Accepts every pair of values: the comparisons of keys alone.
struct AnyValues {
  template <class A, class B>
  bool operator()(const A&, const B&) const noexcept {
    return true;
  }
};

}  // namespace detail

// ---------------------------------------------------------------------------
// Equality
// ---------------------------------------------------------------------------

// Entries: keys by ==, then (only when the keys are equal) values by ==.
template <std::equality_comparable K, std::equality_comparable V>
[[nodiscard]] bool operator==(const Leaf<K, V>& a, const Leaf<K, V>& b) {
  return a.key == b.key && a.value.force() == b.value.force();
}

// Node by node, values by eq(value of m1, value of m2) and keys by the key type's ==.
template <std::equality_comparable K, class V1, class V2, class Eq>
[[nodiscard]] bool equal1(Eq eq, const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
  auto eqk = [](const K& a, const K& b) -> bool { return a == b; };
  auto eqv = detail::forcing(eq);
  return detail::equalNodes(eqk, eqv, m1, m2);
}

// The same comparison, under its lifted name.
template <std::equality_comparable K, class V1, class V2, class Eq>
[[nodiscard]] bool liftEq(Eq eq, const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
  return equal1(std::move(eq), m1, m2);
}

// Node by node with the key and value types' ==; != is its negation.
template <std::equality_comparable K, std::equality_comparable V>
[[nodiscard]] bool operator==(const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
  return equal1([](const V& a, const V& b) -> bool { return a == b; }, m1, m2);
}

// Node by node, keys alone: the values, of whatever types, are never looked at.
template <std::equality_comparable K, class V1, class V2>
[[nodiscard]] bool equalKeys(const HashMap<K, V1>& m1, const HashMap<K, V2>& m2) {
  auto eqk = [](const K& a, const K& b) -> bool { return a == b; };
  detail::AnyValues eqv;
  return detail::equalNodes(eqk, eqv, m1, m2);
}

// By sequence: eqk(key of m1, key of m2), then eqv on the values.
template <class K1, class V1, class K2, class V2, class EqK, class EqV>
[[nodiscard]] bool liftEq2(EqK eqk, EqV eqv, const HashMap<K1, V1>& m1, const HashMap<K2, V2>& m2) {
  auto forced = detail::forcing(eqv);
  return detail::equalSequences(eqk, forced, m1, m2);
}

// By sequence, keys alone.
template <class K1, class V1, class K2, class V2, class EqK>
[[nodiscard]] bool equalKeys1(EqK eqk, const HashMap<K1, V1>& m1, const HashMap<K2, V2>& m2) {
  detail::AnyValues eqv;
  return detail::equalSequences(eqk, eqv, m1, m2);
}

// ---------------------------------------------------------------------------
// Ordering
// ---------------------------------------------------------------------------
// By sequence, the first element that differs decides: a sequence that ends first is
// less; Leaf against Leaf compares the hashes as unsigned 64-bit values, then the
// keys, then the values; any Leaf is less than any Collision, whatever the hashes;
// Collision against Collision compares the hashes, then the bucket sizes (fewer
// entries is less), then the buckets as multisets (List::unorderedCompare over the
// entries: keys, then values when the keys compare equal).

namespace detail {

// What the plain orderings need of a type: <=>, or else <.
template <class T>
concept Ordered = std::three_way_comparable<T> || requires(const T& a, const T& b) {
  { a < b } -> std::convertible_to<bool>;
};

// The type's own three-way comparison, from <=> where it has one, else from <.
struct CompareOwn {
  template <class T>
  std::strong_ordering operator()(const T& a, const T& b) const {
    if constexpr (std::three_way_comparable<T>) {
      return List::detail::toOrdering(a <=> b);
    } else {
      if (a < b) return std::strong_ordering::less;
      if (b < a) return std::strong_ordering::greater;
      return std::strong_ordering::equal;
    }
  }
};

}  // namespace detail

// The sequence ordering, keys by cmpk(key of m1, key of m2) and values by cmpv.
template <class K1, class V1, class K2, class V2, class CmpK, class CmpV>
[[nodiscard]] std::strong_ordering cmp(CmpK cmpk, CmpV cmpv, const HashMap<K1, V1>& m1,
                                       const HashMap<K2, V2>& m2) {
  using List::detail::toOrdering;
  LeafSequence<K1, V1> s1(m1);
  LeafSequence<K2, V2> s2(m2);
  while (true) {
    const HashMap<K1, V1>* x = s1.next();
    const HashMap<K2, V2>* y = s2.next();
    if (!x) return y ? std::strong_ordering::less : std::strong_ordering::equal;
    if (!y) return std::strong_ordering::greater;
    const Kind kx = x->kind(), ky = y->kind();
    // The sequences hold Leaf and Collision nodes only; anything else is a broken map.
    if ((kx != Kind::Leaf && kx != Kind::Collision) || (ky != Kind::Leaf && ky != Kind::Collision))
      cmpError();
    if (kx != ky)
      return kx == Kind::Leaf ? std::strong_ordering::less : std::strong_ordering::greater;
    if (auto r = x->hash() <=> y->hash(); r != 0) return r;
    if (kx == Kind::Leaf) {
      if (auto r = toOrdering(std::invoke(cmpk, x->leaf().key, y->leaf().key)); r != 0) return r;
      if (auto r = toOrdering(std::invoke(cmpv, x->leaf().value.force(), y->leaf().value.force()));
          r != 0)
        return r;
      continue;
    }
    if (auto r = x->entries().size() <=> y->entries().size(); r != 0) return r;
    auto entryCmp = [&](const Leaf<K1, V1>* a, const Leaf<K2, V2>* b) {
      if (auto r = toOrdering(std::invoke(cmpk, a->key, b->key)); r != 0) return r;
      return toOrdering(std::invoke(cmpv, a->value.force(), b->value.force()));
    };
    if (auto r =
            List::unorderedCompare(entryCmp, detail::entryPointers(*x), detail::entryPointers(*y));
        r != 0)
      return r;
  }
}

// cmp with the key type's own ordering.
template <detail::Ordered K, class V1, class V2, class CmpV>
[[nodiscard]] std::strong_ordering liftCompare(CmpV cmpv, const HashMap<K, V1>& m1,
                                               const HashMap<K, V2>& m2) {
  return cmp(detail::CompareOwn{}, std::move(cmpv), m1, m2);
}

// cmp with the key and value types' own orderings.
template <detail::Ordered K, detail::Ordered V>
[[nodiscard]] std::strong_ordering compare(const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
  return cmp(detail::CompareOwn{}, detail::CompareOwn{}, m1, m2);
}

// compare, for <, <=, > and >=.
template <detail::Ordered K, detail::Ordered V>
[[nodiscard]] std::strong_ordering operator<=>(const HashMap<K, V>& m1, const HashMap<K, V>& m2) {
  return compare(m1, m2);
}

// x when x compares greater than y, else y: of two maps that compare equal, the second.
template <detail::Ordered K, detail::Ordered V>
[[nodiscard]] const HashMap<K, V>& max(const HashMap<K, V>& x, const HashMap<K, V>& y) {
  return compare(x, y) > 0 ? x : y;
}

// y when x compares greater than y, else x: of two maps that compare equal, the first.
template <detail::Ordered K, detail::Ordered V>
[[nodiscard]] const HashMap<K, V>& min(const HashMap<K, V>& x, const HashMap<K, V>& y) {
  return compare(x, y) > 0 ? y : x;
}

}  // namespace Data::HashMap::Internal
