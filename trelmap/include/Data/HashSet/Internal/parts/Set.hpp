// Data/HashSet/Internal/parts/Set.hpp: the set type and its operations. Part of
// module Data.HashSet.Internal; include <Data/HashSet/Internal.hpp>.
//
// Each operation hands the field asMap to the map operation of the same meaning,
// with the shared unit value where a value is needed; filter and the folds are the
// map's walks with functions that look at keys only. Elements reach the caller's
// functions as const A&.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>

#include "Data/HashMap/Internal.hpp"
#include "support/Lazy.hpp"
#include "support/Unit.hpp"

namespace Data::HashSet::Internal {

namespace M = Data::HashMap::Internal;
using support::Unit;

// ---------------------------------------------------------------------------
// The type
// ---------------------------------------------------------------------------

template <class A>
struct HashSet {
  using value_type = A;
  using Map = M::HashMap<A, Unit>;
  // The elements as keys, every value the unit value.
  Map asMap;
};

// The one unit value every set operation stores: an evaluated shared cell, so that
// an insertion meeting an equal element in a lone leaf sees the very value object
// already stored there and returns the set unchanged.
[[nodiscard]] inline const support::Lazy<Unit>& sharedUnit() {
  static const support::Lazy<Unit> cell = [] {
    auto c = support::Lazy<Unit>::defer([] { return Unit{}; });
    (void)c.force();
    return c;
  }();
  return cell;
}

// The elements in trie order, produced on demand; the view holds the set's trie.
template <class A>
using Elements = M::ListView<A, Unit, M::detail::KeyPart>;

// A set is a range of its elements (range-for and std::ranges, as for maps); the
// iterators point into the set's nodes, so the set must outlive them.
template <class A>
[[nodiscard]] typename Elements<A>::iterator begin(const HashSet<A>& s) {
  return typename Elements<A>::iterator(M::Iterator<A, Unit>(s.asMap));
}
template <class A>
[[nodiscard]] typename Elements<A>::iterator end(const HashSet<A>&) noexcept {
  return typename Elements<A>::iterator();
}
template <class A>
[[nodiscard]] typename Elements<A>::iterator begin(HashSet<A>& s) {
  return typename Elements<A>::iterator(M::Iterator<A, Unit>(s.asMap));
}
template <class A>
[[nodiscard]] typename Elements<A>::iterator end(HashSet<A>&) noexcept {
  return typename Elements<A>::iterator();
}

// Whether two sets are the very same trie.
template <class A>
[[nodiscard]] bool ptrEq(const HashSet<A>& a, const HashSet<A>& b) noexcept {
  return ptrEq(a.asMap, b.asMap);
}

// ---------------------------------------------------------------------------
// Building and converting
// ---------------------------------------------------------------------------

template <class A>
[[nodiscard]] HashSet<A> empty() noexcept {
  return HashSet<A>();
}

// A single Leaf holding x's hash and x.
template <support::Hashable A>
[[nodiscard]] HashSet<A> singleton(A x) {
  const M::Hash h = M::hash(x);
  return {HashSet<A>::Map::Leaf(h, M::L(std::move(x), sharedUnit()))};
}

// The elements inserted in order into the empty set, each as insert does (built in
// one pass over the sorted elements).
template <class Range,
          class A = std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>>
[[nodiscard]] HashSet<A> fromList(const Range& xs) {
  M::detail::BulkBuild<A, Unit> built;
  M::detail::reserveFor(built, xs);
  for (const auto& x : xs) built.add(x, sharedUnit());
  return {std::move(built).build()};
}
template <class A>
[[nodiscard]] HashSet<A> fromList(std::initializer_list<A> xs) {
  return fromList<std::initializer_list<A>, A>(xs);
}

// fromList; the count is not used.
template <class Range>
[[nodiscard]] auto fromListN(std::int64_t /*count*/, const Range& xs) {
  return fromList(xs);
}

template <class A>
[[nodiscard]] Elements<A> toList(const HashSet<A>& s) {
  return Elements<A>(s.asMap);
}

template <class A>
[[nodiscard]] const typename HashSet<A>::Map& toMap(const HashSet<A>& s) noexcept {
  return s.asMap;
}

// The map wrapped as it is: its values are not looked at.
template <class A>
[[nodiscard]] HashSet<A> fromMap(M::HashMap<A, Unit> m) noexcept {
  return {std::move(m)};
}

// The keys of any map: the same trie with every value the shared unit.
template <class A, class V>
[[nodiscard]] HashSet<A> keysSet(const M::HashMap<A, V>& m) {
  return {M::replaceValues(sharedUnit(), m)};
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

template <class A>
[[nodiscard]] bool null(const HashSet<A>& s) noexcept {
  return M::null(s.asMap);
}

// The number of elements, counted by a walk over the whole trie.
template <class A>
[[nodiscard]] std::int64_t size(const HashSet<A>& s) noexcept {
  return M::size(s.asMap);
}

template <class A>
[[nodiscard]] bool member(const std::type_identity_t<A>& x, const HashSet<A>& s) {
  return M::member<A, Unit>(x, s.asMap);
}

// Whether every element of s1 is in s2.
template <class A>
[[nodiscard]] bool isSubsetOf(const HashSet<A>& s1, const HashSet<A>& s2) {
  return M::isSubmapOfBy([](const Unit&, const Unit&) { return true; }, s1.asMap, s2.asMap);
}

// ---------------------------------------------------------------------------
// Insertion and deletion
// ---------------------------------------------------------------------------

// s with x. An equal element in a lone leaf stays and s itself comes back; one in a
// collision bucket gives way to x in its slot.
template <class A>
[[nodiscard]] HashSet<A> insert(const std::type_identity_t<A>& x, const HashSet<A>& s) {
  return {M::insertHashed<A, Unit>(M::hash(x), x, sharedUnit(), s.asMap)};
}
// The same, for a set the caller gives up (s = insert(x, std::move(s))): branches
// nobody else holds are written in place.
template <class A>
[[nodiscard]] HashSet<A> insert(const std::type_identity_t<A>& x, HashSet<A>&& s) {
  return {M::insertHashed<A, Unit>(M::hash(x), x, sharedUnit(), std::move(s.asMap))};
}

// s without x; s itself when x is absent.
template <class A>
[[nodiscard]] HashSet<A> delete_(const std::type_identity_t<A>& x, const HashSet<A>& s) {
  return {M::deleteHashed<A, Unit>(M::hash(x), x, s.asMap)};
}
template <class A>
[[nodiscard]] HashSet<A> delete_(const std::type_identity_t<A>& x, HashSet<A>&& s) {
  return {M::deleteHashed<A, Unit>(M::hash(x), x, std::move(s.asMap))};
}

// ---------------------------------------------------------------------------
// Combining
// ---------------------------------------------------------------------------

// The elements of both; of two equal ones s1's, except that s2's lone leaf takes
// the slot of its equal in s1's bucket. An empty side gives the other set itself.
template <class A>
[[nodiscard]] HashSet<A> union_(const HashSet<A>& s1, const HashSet<A>& s2) {
  return {M::union_(s1.asMap, s2.asMap)};
}

// union_ from the left, starting from the empty set: the earliest set's elements.
template <class Range,
          class Set = std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>>
[[nodiscard]] Set unions(const Range& sets) {
  return M::unions(sets);
}

// The elements of s1 also in s2, as s1 holds them, except where s2's lone leaf meets
// s1's bucket or a branch the walk compares with it: then s2's.
template <class A>
[[nodiscard]] HashSet<A> intersection(const HashSet<A>& s1, const HashSet<A>& s2) {
  return {M::intersection(s1.asMap, s2.asMap)};
}

// The elements of s1 not in s2, rebuilt from the empty set.
template <class A>
[[nodiscard]] HashSet<A> difference(const HashSet<A>& s1, const HashSet<A>& s2) {
  return {M::difference(s1.asMap, s2.asMap)};
}

// ---------------------------------------------------------------------------
// Filtering and mapping
// ---------------------------------------------------------------------------

// The elements for which p holds, p called once per element in trie order. Every
// branch and bucket of the result is new; kept lone leaves are shared.
template <class A, class P>
[[nodiscard]] HashSet<A> filter(P p, const HashSet<A>& s) {
  return {M::filterWithKey(
      [&p](const A& x, const support::Lazy<Unit>&) -> bool { return std::invoke(p, x); }, s.asMap)};
}

// The images f(x), taken in trie order and inserted as insert does into a set that
// starts empty: of equal images, the first met (bar the bucket rule of insert).
template <class A, class F, class B = std::remove_cvref_t<std::invoke_result_t<F&, const A&>>>
[[nodiscard]] HashSet<B> map(F f, const HashSet<A>& s) {
  typename HashSet<B>::Map m;
  for (const A& x : s) m = M::unsafeInsert<B, Unit>(std::invoke(f, x), sharedUnit(), std::move(m));
  return {std::move(m)};
}

// ---------------------------------------------------------------------------
// Folds, in trie order
// ---------------------------------------------------------------------------
// The lazy folds pass the accumulator as a support::Lazy<B> that walks on only when
// forced, so a right-fold step that ignores it ends the fold; the strict folds pass
// a plain B already computed, starting with z.

// f(x1, [f(x2, ... [f(xn, [z])])]), f(element, rest).
template <class A, class B, class F>
B foldr(F f, B z, const HashSet<A>& s) {
  return M::foldrWithKey(
      [f = std::move(f)](const A& x, const support::Lazy<Unit>&, const support::Lazy<B>& rest) {
        return B(std::invoke(f, x, rest));
      },
      std::move(z), s.asMap);
}
// f([... f([f([z], x1)], x2) ...], xn), f(accumulator, element).
template <class A, class B, class F>
B foldl(F f, B z, const HashSet<A>& s) {
  return M::foldlWithKey(
      [f = std::move(f)](const support::Lazy<B>& acc, const A& x, const support::Lazy<Unit>&) {
        return B(std::invoke(f, acc, x));
      },
      std::move(z), s.asMap);
}
// foldr's combination computed from the last element to the first, f(element, acc).
template <class A, class B, class F>
B foldrStrict(F f, B z, const HashSet<A>& s) {
  auto step = [&f](const A& x, const support::Lazy<Unit>&, B acc) {
    return B(std::invoke(f, x, std::move(acc)));
  };
  return M::foldrWithKeyStrict(step, std::move(z), s.asMap);
}
// foldl's combination, each step computed before the next, f(acc, element).
template <class A, class B, class F>
B foldlStrict(F f, B z, const HashSet<A>& s) {
  auto step = [&f](B acc, const A& x, const support::Lazy<Unit>&) {
    return B(std::invoke(f, std::move(acc), x));
  };
  return M::foldlWithKeyStrict(step, std::move(z), s.asMap);
}

}  // namespace Data::HashSet::Internal
