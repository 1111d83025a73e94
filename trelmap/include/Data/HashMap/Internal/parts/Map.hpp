// Data/HashMap/Internal/parts/Map.hpp: mapping and traversal. Part of module
// Data.HashMap.Internal; include <Data/HashMap/Internal.hpp>.
//
// Every value changes and nothing else does: the result has the input's node kinds,
// bitmaps, hashes, slots, bucket order and key objects. Nothing is hashed and no key
// is compared.
//
//   auto doubled = map([](int v) { return 2 * v; }, m);          // computed on use
//   auto zeros = replaceValues(support::Lazy<int>(0), m);        // one shared value
//   std::optional<HashMap<K, int>> checked = traverseWithKey(
//       [](const K&, const support::Lazy<int>& v) { return *v < 0 ? std::nullopt :
//       std::optional<int>(*v); }, m);
//
// map and mapWithKey receive plain values and store each new value deferred, so a
// failing function fails only where its value is used. The traversals receive the
// stored values and give an action of a support::Applicative; the actions run in trie
// order, combined with liftA2 (the earlier one first), and an applicative that is
// decided early (an empty optional) stops calling the function. An action may yield
// a plain value or a support::Lazy; either is stored as delivered.
//
// Names: the operator `<$` is `replaceValues`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "Data/HashMap/Internal/parts/Fold.hpp"
#include "Data/HashMap/Internal/parts/Node.hpp"
#include "support/Capabilities.hpp"

namespace Data::HashMap::Internal {

// ---------------------------------------------------------------------------
// Mapping
// ---------------------------------------------------------------------------

namespace detail {

// The same trie with every entry's value replaced by value(key, stored value).
template <class B, class K, class V, class Value>
[[nodiscard]] HashMap<K, B> mapNodes(const Value& value, const HashMap<K, V>& t) {
  using Out = HashMap<K, B>;
  switch (t.kind()) {
    case Kind::Empty: return Out();
    case Kind::Leaf:
      return Out::Leaf(t.hash(), L(t.leaf().key, value(t.leaf().key, t.leaf().value)));
    case Kind::Collision:
      return Out::Collision(
          t.hash(), Array::mapStrict(
                        [&value](const Leaf<K, V>& e) { return L(e.key, value(e.key, e.value)); },
                        t.entries()));
    case Kind::BitmapIndexed:
    case Kind::Full: {
      const auto& children = t.children();
      return Out::branch(t.branchBitmap(), children.size(), [&](auto* slots, std::int64_t& made) {
        for (const auto& child : children)
          support::slots::put(slots, made, mapNodes<B>(value, child));
      });
    }
  }
  return Out();
}

}  // namespace detail

// Each value becomes f(key, value), computed when it is first used.
template <class K, class V, class F,
          class B = std::remove_cvref_t<std::invoke_result_t<F&, const K&, const V&>>>
[[nodiscard]] HashMap<K, B> mapWithKey(F f, const HashMap<K, V>& m) {
  auto shared = std::make_shared<F>(std::move(f));
  auto value = [&shared](const K& k, const support::Lazy<V>& v) {
    return support::Lazy<B>::defer([f = shared, k, v] { return B(std::invoke(*f, k, v.force())); });
  };
  return detail::mapNodes<B>(value, m);
}

// Each value becomes f(value), computed when it is first used.
template <class K, class V, class F,
          class B = std::remove_cvref_t<std::invoke_result_t<F&, const V&>>>
[[nodiscard]] HashMap<K, B> map(F f, const HashMap<K, V>& m) {
  auto shared = std::make_shared<F>(std::move(f));
  auto value = [&shared](const K&, const support::Lazy<V>& v) {
    return support::Lazy<B>::defer([f = shared, v] { return B(std::invoke(*f, v.force())); });
  };
  return detail::mapNodes<B>(value, m);
}

// Every value becomes x, the same object, not evaluated.
template <class K, class V, class B>
[[nodiscard]] HashMap<K, B> replaceValues(const support::Lazy<B>& x, const HashMap<K, V>& m) {
  return detail::mapNodes<B>([&x](const K&, const support::Lazy<V>&) { return x; }, m);
}
template <class K, class V, class B>
[[nodiscard]] HashMap<K, B> replaceValues(B x, const HashMap<K, V>& m) {
  return replaceValues(support::Lazy<B>(std::move(x)), m);
}

// ---------------------------------------------------------------------------
// Traversal
// ---------------------------------------------------------------------------

namespace detail {

// The action that yields t rebuilt with f's results. `GB` is f's action type.
template <class GB, class K, class V, class F>
[[nodiscard]] auto traverseNode(F& f, const HashMap<K, V>& t) {
  using A = support::Applicative<GB>;
  using B = support::UnlazyT<typename A::value_type>;
  using Out = HashMap<K, B>;
  using GOut = typename A::template rebind<Out>;
  switch (t.kind()) {
    case Kind::Empty: return GOut(support::pure<GB>(Out()));
    case Kind::Leaf: {
      const Hash h = t.hash();
      const K& k = t.leaf().key;
      return GOut(support::fmap(
          [h, k](const typename A::value_type& b) {
            return Out::Leaf(h, L(k, support::Lazy<B>(b)));
          },
          GB(std::invoke(f, k, t.leaf().value))));
    }
    case Kind::Collision: {
      const Hash h = t.hash();
      auto entry = [&f](const Leaf<K, V>& e) {
        const K& k = e.key;
        return support::fmap(
            [k](const typename A::value_type& b) { return L(k, support::Lazy<B>(b)); },
            GB(std::invoke(f, e.key, e.value)));
      };
      return GOut(
          support::fmap([h](const Array::Array<Leaf<K, B>>& a) { return Out::Collision(h, a); },
                        Array::traverseStrict(entry, t.entries())));
    }
    case Kind::BitmapIndexed:
    case Kind::Full: {
      const Bitmap b = t.branchBitmap();
      auto child = [&f](const HashMap<K, V>& c) { return traverseNode<GB>(f, c); };
      return GOut(
          support::fmap([b](const Array::Array<Out>& a) { return bitmapIndexedOrFull<K, B>(b, a); },
                        Array::traverse(child, t.children())));
    }
  }
  return GOut(support::pure<GB>(Out()));
}

}  // namespace detail

// f(key, stored value) gives an action per entry; the result is the action that
// runs them in trie order and yields the map of their results.
template <class K, class V, class F>
[[nodiscard]] auto traverseWithKey(F f, const HashMap<K, V>& m) {
  using GB = std::remove_cvref_t<std::invoke_result_t<F&, const K&, const support::Lazy<V>&>>;
  return detail::traverseNode<GB>(f, m);
}

// As traverseWithKey, f(stored value).
template <class K, class V, class F>
[[nodiscard]] auto traverse(F f, const HashMap<K, V>& m) {
  return traverseWithKey([&f](const K&, const support::Lazy<V>& v) { return std::invoke(f, v); },
                         m);
}

// A map of actions: runs them in trie order and yields the map of their results.
template <class K, class G>
[[nodiscard]] auto sequenceA(const HashMap<K, G>& m) {
  return traverse([](const support::Lazy<G>& action) { return action.force(); }, m);
}

// traverse and sequenceA; a monad's actions combine as its applicative's.
template <class K, class V, class F>
[[nodiscard]] auto mapM(F f, const HashMap<K, V>& m) {
  return traverse(std::move(f), m);
}
template <class K, class G>
[[nodiscard]] auto sequence(const HashMap<K, G>& m) {
  return sequenceA(m);
}

}  // namespace Data::HashMap::Internal

// ---------------------------------------------------------------------------
// The mapping and traversal capability records
// ---------------------------------------------------------------------------

template <class K, class V>
struct support::Functor<Data::HashMap::Internal::HashMap<K, V>> {
  using Map = Data::HashMap::Internal::HashMap<K, V>;
  template <class F>
  [[nodiscard]] static auto fmap(F f, const Map& m) {
    return Data::HashMap::Internal::map(std::move(f), m);
  }
  template <class B>
  [[nodiscard]] static auto replaceValues(B x, const Map& m) {
    return Data::HashMap::Internal::replaceValues(std::move(x), m);
  }
};

// Carries the mapping record and the fold record.
template <class K, class V>
struct support::Traversable<Data::HashMap::Internal::HashMap<K, V>>
    : support::Functor<Data::HashMap::Internal::HashMap<K, V>>,
      support::Foldable<Data::HashMap::Internal::HashMap<K, V>> {
  using Map = Data::HashMap::Internal::HashMap<K, V>;
  template <class F>
  [[nodiscard]] static auto traverse(F f, const Map& m) {
    return Data::HashMap::Internal::traverse(std::move(f), m);
  }
  [[nodiscard]] static auto sequenceA(const Map& m) {
    return Data::HashMap::Internal::sequenceA(m);
  }
  template <class F>
  [[nodiscard]] static auto mapM(F f, const Map& m) {
    return Data::HashMap::Internal::mapM(std::move(f), m);
  }
  [[nodiscard]] static auto sequence(const Map& m) { return Data::HashMap::Internal::sequence(m); }
};
