// Data/HashMap/Internal/Strict/parts/Rebuild.hpp: value-strict mapping, traversal
// and mapMaybe. Part of module Data.HashMap.Internal.Strict; include
// <Data/HashMap/Internal/Strict.hpp>.
//
// The walks of the lazy map, each new value evaluated before the next entry is
// visited, so f runs once per entry in trie order and the result holds no pending
// value. map, mapWithKey and traverseWithKey keep the trie's shape (kinds, bitmaps,
// hashes, bucket order, key objects); mapMaybe and mapMaybeWithKey drop entries and
// rebuild: an emptied subtree vanishes, a bucket left with one entry becomes a Leaf,
// a lone Leaf or bucket replaces its branch, and a Full node that loses a child
// becomes a 31-child BitmapIndexed node.
//
//   auto doubled = Strict::map([](int v) { return 2 * v; }, m);    // computed now
//   std::optional<HashMap<K, int>> checked = Strict::traverseWithKey(
//       [](const K&, int v) { return v < 0 ? std::nullopt : std::optional<int>(v); }, m);
#pragma once

#include <optional>
#include <type_traits>

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Strict/parts/Intersection.hpp"
#include "Data/HashMap/Internal/Strict/parts/Values.hpp"
#include "support/Capabilities.hpp"

namespace Data::HashMap::Internal::Strict {

namespace detail {

// The value type B of a function returning std::optional<B> or
// std::optional<support::Lazy<B>>.
template <class F, class... Args>
using MaybeResultValue = support::UnlazyT<typename std::remove_cvref_t<decltype(detail::call(
    std::declval<F&>(), std::declval<const Args&>()...))>::value_type>;

}  // namespace detail

// Each value v of key k becomes f(k, v), evaluated; f runs in trie order.
template <class K, class V, class F, class B = detail::ResultValue<F, K, support::Lazy<V>>>
[[nodiscard]] HashMap<K, B> mapWithKey(F f, const HashMap<K, V>& m) {
  auto value = [&f](const K& k, const support::Lazy<V>& v) {
    return detail::evaluated<B>(detail::call(f, k, v));
  };
  return Internal::detail::mapNodes<B>(value, m);
}

// Each value v becomes f(v), evaluated; f runs in trie order.
template <class K, class V, class F, class B = detail::ResultValue<F, support::Lazy<V>>>
[[nodiscard]] HashMap<K, B> map(F f, const HashMap<K, V>& m) {
  auto value = [&f](const K&, const support::Lazy<V>& v) {
    return detail::evaluated<B>(detail::call(f, v));
  };
  return Internal::detail::mapNodes<B>(value, m);
}

// f(k, v) gives an action of a support::Applicative per entry; the result is the
// action that runs them in trie order and yields the map of their results, each
// evaluated before it is stored.
template <class K, class V, class F>
[[nodiscard]] auto traverseWithKey(F f, const HashMap<K, V>& m) {
  using GB = std::remove_cvref_t<decltype(detail::call(f, std::declval<const K&>(),
                                                       std::declval<const support::Lazy<V>&>()))>;
  using Result = typename support::Applicative<GB>::value_type;
  return Internal::traverseWithKey(
      [&f](const K& k, const support::Lazy<V>& v) {
        if constexpr (!std::is_same_v<support::UnlazyT<Result>, Result>) {
          return support::fmap(
              [](const Result& b) { return detail::evaluated<support::UnlazyT<Result>>(b); },
              detail::call(f, k, v));
        } else {
          return GB(detail::call(f, k, v));  // a plain result is a value already
        }
      },
      m);
}

// Each entry becomes f(k, v): nothing drops it, a value (B or support::Lazy<B>) is
// evaluated and stored under the same key.
template <class K, class V, class F, class B = detail::MaybeResultValue<F, K, support::Lazy<V>>>
[[nodiscard]] HashMap<K, B> mapMaybeWithKey(F f, const HashMap<K, V>& m) {
  return Internal::mapMaybeWithKey(
      [&f](const K& k, const support::Lazy<V>& v) {
        return detail::evaluatedOptional<B>(detail::call(f, k, v));
      },
      m);
}

// As mapMaybeWithKey, f(v).
template <class K, class V, class F, class B = detail::MaybeResultValue<F, support::Lazy<V>>>
[[nodiscard]] HashMap<K, B> mapMaybe(F f, const HashMap<K, V>& m) {
  return Internal::mapMaybeWithKey(
      [&f](const K&, const support::Lazy<V>& v) {
        return detail::evaluatedOptional<B>(detail::call(f, v));
      },
      m);
}

}  // namespace Data::HashMap::Internal::Strict
