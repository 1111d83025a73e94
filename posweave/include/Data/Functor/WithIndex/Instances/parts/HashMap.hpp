// Data/Functor/WithIndex/Instances/parts/HashMap.hpp: the indexed capabilities of
// the hash map, indexed by the stored key. Part of module
// Data.Functor.WithIndex.Instances; include <Data/Functor/WithIndex/Instances.hpp>.
//
// Every fold visits the entries in the map's trie order and hashes or compares no key.
// The map's own walks do the work where they already follow that order and those
// evaluation rules: imap is mapWithKey, itraverse is traverseWithKey, and the lazy and
// strict folds run the map's fold walks with accumulators kept as Lazy values. Only
// the monoidal folds walk here, because they hand the monoid deferred operands.
//
// Stack: forcing the result of ifoldr or ifoldl walks one deferred accumulator per
// entry, recursively, so it takes stack in proportion to the number of entries (as
// the map's own lazy folds do); ifoldMap nests one level per child of each node on
// the way (at most 32 per trie level; a collision bucket of b entries adds b). The
// strict forms are loops.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "Data/Functor/WithIndex/Instances/parts/Common.hpp"
#include "Data/HashMap/Internal.hpp"
#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"

namespace Data::Functor::WithIndex::Instances::detail {

// at(i) <> (at(i + 1) <> (... <> (at(n - 1) <> mempty))): a node's results nested to
// the right and closed by mempty, each operand handed to mappendLazy unevaluated, so
// at runs in ascending i and stops where the monoid stops reading.
template <class M, class At>
M foldMapChildren(std::int64_t i, std::int64_t n, At& at) {
  if (i == n) return support::Monoid<M>::mempty();
  return support::mappendLazy<M>([&] { return M(at(i)); },
                                 [&] { return foldMapChildren<M>(i + 1, n, at); });
}

template <class M, class K, class V, class F>
M ifoldMapNode(F& f, const Data::HashMap::Internal::HashMap<K, V>& t) {
  using Data::HashMap::Internal::Kind;
  switch (t.kind()) {
    case Kind::Empty: return support::Monoid<M>::mempty();
    case Kind::Leaf: return M(std::invoke(f, t.leaf().key, t.leaf().value));
    case Kind::Collision: {
      const auto& es = t.entries();
      auto at = [&f, &es](std::int64_t i) { return M(std::invoke(f, es[i].key, es[i].value)); };
      return foldMapChildren<M>(0, es.size(), at);
    }
    case Kind::BitmapIndexed:
    case Kind::Full: {
      const auto& cs = t.children();
      auto at = [&f, &cs](std::int64_t i) { return ifoldMapNode<M>(f, cs[i]); };
      return foldMapChildren<M>(0, cs.size(), at);
    }
  }
  return support::Monoid<M>::mempty();
}

}  // namespace Data::Functor::WithIndex::Instances::detail

// imap(f, m): each value becomes f(key, value), f given the plain value and run when
// the new value is first used; the map's shape is kept.
template <class K, class V>
struct support::FunctorWithIndex<Data::HashMap::Internal::HashMap<K, V>> {
  using index_type = K;
  using Map = Data::HashMap::Internal::HashMap<K, V>;

  template <class F>
  [[nodiscard]] static auto imap(F f, const Map& m) {
    return Data::HashMap::Internal::mapWithKey(std::move(f), m);
  }
};

// f receives the key and the stored value (a support::Lazy<V>, not forced by handing it
// over) and, in the folds with an accumulator, the accumulator as a support::Lazy<B>; f
// may return a B or a support::Lazy<B>. z may be a B or a support::Lazy<B>.
//   ifoldMap        per node, r1 <> (r2 <> (... <> (rm <> mempty))) over its children's
//                   (or bucket entries') results; a Leaf gives f(k, v); operands
//                   deferred (mappendLazy)
//   ifoldMapStrict  acc = acc <> f(k, v) from mempty, in trie order, each step computed
//   ifoldr          f(k1, v1, [f(k2, v2, [... f(kn, vn, [z])])]), [x] deferred
//   ifoldl          f(kn, [f(k(n-1), [... f(k1, [z], v1) ...], v(n-1))], vn)
//   ifoldrStrict    the same value as ifoldr, computed from the last entry back, each
//                   result forced before the next call; z is handed to the first call
//                   as it is, unforced
//   ifoldlStrict    z forced first, then acc = f(k, acc, v) from the first entry, each
//                   result forced before the next call
template <class K, class V>
struct support::FoldableWithIndex<Data::HashMap::Internal::HashMap<K, V>> {
  using index_type = K;
  using Map = Data::HashMap::Internal::HashMap<K, V>;

  template <class M, class F>
  [[nodiscard]] static M ifoldMap(F f, const Map& m) {
    return Data::Functor::WithIndex::Instances::detail::ifoldMapNode<M>(f, m);
  }

  template <class M, class F>
  [[nodiscard]] static M ifoldMapStrict(F f, const Map& m) {
    M acc = support::Monoid<M>::mempty();
    for (const auto& e : m)
      acc = Data::Functor::WithIndex::Instances::detail::mappendStep(
          acc, [&] { return std::invoke(f, e.key, e.value); });
    return acc;
  }

  template <class F, class Z>
  [[nodiscard]] static auto ifoldr(F f, Z z, const Map& m) {
    using B = Data::Functor::WithIndex::Instances::detail::AccOf<Z>;
    auto step = [f = std::move(f)](const K& k, const support::Lazy<V>& v,
                                   const support::Lazy<B>& rest) {
      return Data::Functor::WithIndex::Instances::detail::toValue<B>(std::invoke(f, k, v, rest));
    };
    return Data::HashMap::Internal::detail::foldrNode(
        std::make_shared<decltype(step)>(std::move(step)), m, support::Lazy<B>(std::move(z)));
  }

  template <class F, class Z>
  [[nodiscard]] static auto ifoldl(F f, Z z, const Map& m) {
    using B = Data::Functor::WithIndex::Instances::detail::AccOf<Z>;
    auto step = [f = std::move(f)](const support::Lazy<B>& acc, const K& k,
                                   const support::Lazy<V>& v) {
      return Data::Functor::WithIndex::Instances::detail::toValue<B>(std::invoke(f, k, acc, v));
    };
    return Data::HashMap::Internal::detail::foldlNode(
        std::make_shared<decltype(step)>(std::move(step)), support::Lazy<B>(std::move(z)), m);
  }

  template <class F, class Z>
  [[nodiscard]] static auto ifoldrStrict(F f, Z z, const Map& m) {
    using B = Data::Functor::WithIndex::Instances::detail::AccOf<Z>;
    auto step = [&f](const K& k, const support::Lazy<V>& v, support::Lazy<B> acc) {
      return Data::Functor::WithIndex::Instances::detail::toLazy<B>(std::invoke(f, k, v, acc));
    };
    return B(
        Data::HashMap::Internal::detail::foldrStrictNode(step, m, support::Lazy<B>(std::move(z)))
            .force());
  }

  template <class F, class Z>
  [[nodiscard]] static auto ifoldlStrict(F f, Z z, const Map& m) {
    using B = Data::Functor::WithIndex::Instances::detail::AccOf<Z>;
    // The accumulator travels as a plain B (each step's result forced by toValue) and
    // is lent to f as a ready Lazy.
    auto step = [&f](B acc, const K& k, const support::Lazy<V>& v) {
      const support::Lazy<B> held(std::move(acc));
      return Data::Functor::WithIndex::Instances::detail::toValue<B>(std::invoke(f, k, held, v));
    };
    return Data::HashMap::Internal::foldlWithKeyStrict(
        step, B(support::Lazy<B>(std::move(z)).force()), m);
  }
};

// itraverse(f, m): f(key, stored value) gives an action of a support::Applicative; the
// actions run in trie order and the result map has the input's node kinds, bitmaps,
// hashes, keys and array lengths, each produced map with arrays of its own.
template <class K, class V>
struct support::TraversableWithIndex<Data::HashMap::Internal::HashMap<K, V>>
    : support::FunctorWithIndex<Data::HashMap::Internal::HashMap<K, V>>,
      support::FoldableWithIndex<Data::HashMap::Internal::HashMap<K, V>> {
  using index_type = K;
  using Map = Data::HashMap::Internal::HashMap<K, V>;

  template <class F>
  [[nodiscard]] static auto itraverse(F f, const Map& m) {
    using GB = std::remove_cvref_t<std::invoke_result_t<F&, const K&, const support::Lazy<V>&>>;
    if constexpr (IsIdentity<GB>::value) {
      // No effect to sequence: the map's mapping walk, storing each result as
      // delivered, builds the same nodes without the applicative's closures.
      using R = typename support::Applicative<GB>::value_type;
      using B = support::UnlazyT<R>;
      auto value = [&f](const K& k, const support::Lazy<V>& v) {
        return support::Lazy<B>(GB(std::invoke(f, k, v)).value);
      };
      return support::Identity<Data::HashMap::Internal::HashMap<K, B>>{
          Data::HashMap::Internal::detail::mapNodes<B>(value, m)};
    } else {
      return Data::HashMap::Internal::traverseWithKey(std::move(f), m);
    }
  }

 private:
  template <class G>
  struct IsIdentity : std::false_type {};
  template <class A>
  struct IsIdentity<support::Identity<A>> : std::true_type {};
};
