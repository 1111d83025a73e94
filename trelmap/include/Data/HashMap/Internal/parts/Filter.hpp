// Data/HashMap/Internal/parts/Filter.hpp: filtering. Part of module
// Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// Keeps the entries that pass a test, or maps each entry to an optional new value
// and keeps those that give one. One walk (filterMapAux) visits every node once, in
// trie order, and rebuilds the trie bottom-up: emptied subtrees vanish, a branch left
// with a single Leaf or Collision is replaced by it, a Full node that loses a child
// becomes a BitmapIndexed node, and a bucket left with one entry becomes a Leaf. Every
// branch and bucket passed through is new; filter and filterWithKey hand back kept
// Leaf nodes and bucket entries themselves.
//
//   auto evens = filter([](const support::Lazy<int>& v) { return *v % 2 == 0; }, m);
//   auto halves = mapMaybe([](const support::Lazy<int>& v) -> std::optional<int> {
//     if (*v % 2) return std::nullopt;
//     return *v / 2;
//   }, m);
//
// The caller's functions decide what is stored, so they receive the stored values
// (support::Lazy<V>) and are called exactly once per entry, in trie order. A
// mapMaybe function returns an optional plain value or optional support::Lazy, stored
// as returned.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "Data/HashMap/Internal/parts/Node.hpp"

namespace Data::HashMap::Internal {

namespace detail {

template <class K, class B, class V, class OnLeaf, class OnEntry>
[[nodiscard]] HashMap<K, B> filterMapWalk(OnLeaf& onLeaf, OnEntry& onEntry,
                                          const HashMap<K, V>& t) {
  using Out = HashMap<K, B>;
  switch (t.kind()) {
    case Kind::Empty: return Out();
    case Kind::Leaf: {
      std::optional<Out> kept = onLeaf(t);
      return kept ? std::move(*kept) : Out();
    }
    case Kind::Collision: {
      const auto& entries = t.entries();
      const std::int64_t n = entries.size();
      auto scratch = Array::newUndefined<Leaf<K, B>>(n);
      std::int64_t j = 0;
      for (const auto& e : entries)
        if (std::optional<Leaf<K, B>> kept = onEntry(e))
          Array::write(scratch, j++, std::move(*kept));
      if (j == 0) return Out();
      if (j == 1) return Out::Leaf(t.hash(), Array::read(scratch, 0));
      if (j == n) return Out::Collision(t.hash(), Array::unsafeFreeze(scratch));
      return Out::Collision(t.hash(), Array::trim(scratch, j));
    }
    case Kind::BitmapIndexed:
    case Kind::Full: {
      const auto& children = t.children();
      const std::int64_t n = children.size();
      auto scratch = Array::newUndefined<Out>(n);
      Bitmap bitmap = t.branchBitmap(), probe = 1;
      std::int64_t j = 0;
      for (std::int64_t i = 0; i < n; ++i, probe <<= 1) {
        while ((bitmap & probe) == 0) probe <<= 1;
        Out r = filterMapWalk<K, B>(onLeaf, onEntry, children[i]);
        if (r.kind() == Kind::Empty)
          bitmap &= ~probe;
        else
          Array::write(scratch, j++, std::move(r));
      }
      if (j == 0) return Out();
      const auto* kept = scratch.slots();
      if (j == 1 && !isBranch(kept[0].kind())) return kept[0];
      return Out::branch(bitmap, j, [&](auto* slots, std::int64_t& made) {
        support::slots::putMoves(slots, made, kept, j);
      });
    }
  }
  return Out();
}

// The value type B of a function giving std::optional<B> or std::optional<Lazy<B>>.
template <class R>
using MaybeValue = support::UnlazyT<typename std::remove_cvref_t<R>::value_type>;

}  // namespace detail

// The general walk: onLeaf(leaf node) gives the node to put in a Leaf's place (an
// empty optional: nothing), onEntry(bucket entry) the entry to keep in a bucket.
template <class B, class K, class V, class OnLeaf, class OnEntry>
[[nodiscard]] HashMap<K, B> filterMapAux(OnLeaf onLeaf, OnEntry onEntry, const HashMap<K, V>& m) {
  return detail::filterMapWalk<K, B>(onLeaf, onEntry, m);
}

// The entries for which p(key, stored value) holds.
template <class K, class V, class P>
[[nodiscard]] HashMap<K, V> filterWithKey(P p, const HashMap<K, V>& m) {
  auto onLeaf = [&p](const HashMap<K, V>& t) -> std::optional<HashMap<K, V>> {
    if (std::invoke(p, t.leaf().key, t.leaf().value)) return t;
    return std::nullopt;
  };
  auto onEntry = [&p](const Leaf<K, V>& e) -> std::optional<Leaf<K, V>> {
    if (std::invoke(p, e.key, e.value)) return e;
    return std::nullopt;
  };
  return detail::filterMapWalk<K, V>(onLeaf, onEntry, m);
}

// The entries for which p(stored value) holds.
template <class K, class V, class P>
[[nodiscard]] HashMap<K, V> filter(P p, const HashMap<K, V>& m) {
  return filterWithKey([&p](const K&, const support::Lazy<V>& v) { return std::invoke(p, v); }, m);
}

// Each entry becomes f(key, stored value): nothing drops it, a value replaces its
// value (stored unevaluated), under the same key and hash.
template <class K, class V, class F,
          class B = detail::MaybeValue<std::invoke_result_t<F&, const K&, const support::Lazy<V>&>>>
[[nodiscard]] HashMap<K, B> mapMaybeWithKey(F f, const HashMap<K, V>& m) {
  auto onLeaf = [&f](const HashMap<K, V>& t) -> std::optional<HashMap<K, B>> {
    const auto& e = t.leaf();
    if (auto x = std::invoke(f, e.key, e.value))
      return HashMap<K, B>::Leaf(t.hash(), L(e.key, support::Lazy<B>(std::move(*x))));
    return std::nullopt;
  };
  auto onEntry = [&f](const Leaf<K, V>& e) -> std::optional<Leaf<K, B>> {
    if (auto x = std::invoke(f, e.key, e.value)) return L(e.key, support::Lazy<B>(std::move(*x)));
    return std::nullopt;
  };
  return detail::filterMapWalk<K, B>(onLeaf, onEntry, m);
}

// As mapMaybeWithKey, f(stored value).
template <class K, class V, class F,
          class B = detail::MaybeValue<std::invoke_result_t<F&, const support::Lazy<V>&>>>
[[nodiscard]] HashMap<K, B> mapMaybe(F f, const HashMap<K, V>& m) {
  return mapMaybeWithKey([&f](const K&, const support::Lazy<V>& v) { return std::invoke(f, v); },
                         m);
}

}  // namespace Data::HashMap::Internal
