// Data/HashMap/Internal/parts/Build.hpp: building maps from lists, by insertion in
// place into nodes the builder made itself. Part of module Data.HashMap.Internal;
// include <Data/HashMap/Internal.hpp>.
//
// A map being built from empty is seen by nobody but its builder, so an insertion may
// write a changed child into the branch arrays it already has instead of copying the
// path. The reference counts say whether that holds: a branch is written in place
// only when it and its array are held by the map being built alone; anything shared
// is copied, so a caller that breaks the rule gets a correct, slower result, never a
// change to a map that others see.
#pragma once

#include <functional>
#include <iterator>
#include <type_traits>
#include <utility>

#include "Data/HashMap/Internal/parts/Insert.hpp"

namespace Data::HashMap::Internal {

namespace detail {

// The in-place insertions make no same-object test on branches.
template <class Rule>
struct InPlace : Owned<Rule> {
  static constexpr bool keepsUnchanged = false;
};

// unsafeInsertWithKey: an equal key's entry becomes L(k, f(k, x, old)), f called at
// once and its result stored as it is.
template <class K, class V, class F>
struct CombineRule : RuleBase<K, V> {
  static constexpr bool keepsUnchanged = false;
  F& f;
  [[nodiscard]] HashMap<K, V> atLeaf(const HashMap<K, V>& t) const {
    const auto& e = t.leaf();
    if (!(e.key == this->k)) return this->bucketWith(t);
    return HashMap<K, V>::Leaf(
        this->h, L(this->k, support::Lazy<V>(std::invoke(f, this->k, this->x, e.value))));
  }
  [[nodiscard]] HashMap<K, V> atCollision(const HashMap<K, V>& t) const {
    return HashMap<K, V>::Collision(this->h, updateOrSnocWithKey(f, this->k, this->x, t.entries()));
  }
};

// The key and value types of a range of (key, value) pairs; the value may be given
// as a support::Lazy.
template <class Range>
using PairOf = std::remove_cvref_t<decltype(*std::begin(std::declval<Range&>()))>;
template <class Range>
using KeyOf = std::remove_cvref_t<decltype(std::declval<PairOf<Range>>().first)>;
template <class Range>
using ValueOf =
    support::UnlazyT<std::remove_cvref_t<decltype(std::declval<PairOf<Range>>().second)>>;

}  // namespace detail

// ---------------------------------------------------------------------------
// In-place insertion (for maps the caller is building and holds alone)
// ---------------------------------------------------------------------------

// insert, writing into the branches of m that m alone holds. Pass the map by move:
// m = unsafeInsert(k, x, std::move(m)).
template <class K, class V>
[[nodiscard]] HashMap<K, V> unsafeInsert(const std::type_identity_t<K>& k,
                                         const std::type_identity_t<support::Lazy<V>>& x,
                                         HashMap<K, V> m) {
  const Hash h = hash(k);
  detail::InPlace<detail::InsertRule<K, V>> rule{{{{h, k, x}}}};
  return detail::insertWalk(rule, h, m, 0);
}

// As unsafeInsert; an equal key's value becomes f(k, x, old value), f called at once
// with the stored values and its result stored as it is returned.
template <class K, class V, class F>
[[nodiscard]] HashMap<K, V> unsafeInsertWithKey(F f, const std::type_identity_t<K>& k,
                                                const std::type_identity_t<support::Lazy<V>>& x,
                                                HashMap<K, V> m) {
  const Hash h = hash(k);
  detail::InPlace<detail::CombineRule<K, V, F>> rule{{{{h, k, x}, f}}};
  return detail::insertWalk(rule, h, m, 0);
}

// ---------------------------------------------------------------------------
// Building from lists of (key, value) pairs
// ---------------------------------------------------------------------------

// The pairs inserted in order from the empty map; a later pair replaces an earlier
// one with an equal key (its key included, unless it brings the very value object
// already stored in a lone Leaf). Values are stored as given.
template <class Range, class K = detail::KeyOf<Range>, class V = detail::ValueOf<Range>>
[[nodiscard]] HashMap<K, V> fromList(const Range& pairs) {
  HashMap<K, V> m;
  for (const auto& [k, x] : pairs) m = unsafeInsert<K, V>(k, x, std::move(m));
  return m;
}

// As fromList; a repeated key stores f(later value, earlier value), computed when
// the value is first used (so [(k,a),(k,b),(k,c)] stores f(c, f(b, a))).
template <class F, class Range, class K = detail::KeyOf<Range>, class V = detail::ValueOf<Range>>
[[nodiscard]] HashMap<K, V> fromListWith(F f, const Range& pairs) {
  auto combine = [&f](const K&, const support::Lazy<V>& x, const support::Lazy<V>& old) {
    return support::Lazy<V>::defer([f, x, old] { return std::invoke(f, x.force(), old.force()); });
  };
  HashMap<K, V> m;
  for (const auto& [k, x] : pairs) m = unsafeInsertWithKey<K, V>(combine, k, x, std::move(m));
  return m;
}

// As fromListWith, f also given the later pair's key: f(key, later, earlier).
template <class F, class Range, class K = detail::KeyOf<Range>, class V = detail::ValueOf<Range>>
[[nodiscard]] HashMap<K, V> fromListWithKey(F f, const Range& pairs) {
  auto combine = [&f](const K& k, const support::Lazy<V>& x, const support::Lazy<V>& old) {
    return support::Lazy<V>::defer(
        [f, k, x, old] { return std::invoke(f, k, x.force(), old.force()); });
  };
  HashMap<K, V> m;
  for (const auto& [k, x] : pairs) m = unsafeInsertWithKey<K, V>(combine, k, x, std::move(m));
  return m;
}

}  // namespace Data::HashMap::Internal
