// Data/Zipmesh/Internal/parts/HashMap.hpp: the alignment instances of the persistent
// hash map HashMap<K, V>, key by key (the index is the stored key), the internal-error
// raiser oops and the generic unzipDefault.
//
// Every walk is the hash map's own: align is the value-strict union of This over the
// first map and That over the second, joined by the merge step; zip, zipWith and
// izipWith the value-strict intersections; unalign the value-strict mapMaybe; the
// ...With forms the lazy map and mapWithKey over an aligned or given map. The walks
// reuse the hashes stored in the nodes, so no key is hashed.
//
//   align: a key of both is These x y, x from the first map; the stored key is the
//          first map's, except where the first map holds the hash as a collision
//          bucket and the second as a single entry (then the second map's key).
//          The values themselves are never read.
//   alignWith / ialignWith: the structure is built during the call; each value is a
//          deferred f(t) (f(k, t)), so a failing f fails only its value.
//   zip: the pairs of the stored cells, components unread; zipWith / izipWith run f
//          for every common key during the call (a failing f fails the call).
//   unalign / unzip and their ...With forms: a pair of deferred maps (support::Lazy),
//          each built when first read; the ...With forms share one lazily mapped
//          map, so f runs at most once per key.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "Data/Functor/WithIndex/Instances.hpp"
#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Strict.hpp"
#include "Data/Zipmesh/Internal/parts/Classes.hpp"
#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"

namespace Data::Zipmesh::Internal {

using Data::HashMap::Internal::HashMap;

// Raises support::FatalError "Data.Align: internal error: " followed by text.
[[noreturn]] void oops(const std::string& text);

// The pair (first components, second components) of a container of pairs, each
// container built by fmap when first read.
template <class FP>
  requires support::IsFunctor<FP>
[[nodiscard]] auto unzipDefault(const FP& x) {
  auto first = [](const auto& p) { return support::evaluate(std::get<0>(support::evaluate(p))); };
  auto second = [](const auto& p) { return support::evaluate(std::get<1>(support::evaluate(p))); };
  using X = decltype(support::fmap(first, x));
  using Y = decltype(support::fmap(second, x));
  return std::pair(Lazy<X>::defer([x, first] { return support::fmap(first, x); }),
                   Lazy<Y>::defer([x, second] { return support::fmap(second, x); }));
}

namespace detail {

template <class K, class V, class B>
struct RebindT<HashMap<K, V>, B> {
  using type = HashMap<K, B>;
};

// Raises the merge step's error (one shared text, made on first use).
[[noreturn]] void alignHashMapMerge();

// The merge step of hash-map alignment: This x (from the first map) and That y (from
// the second) give These x y; anything else is an internal error. The first value is
// inspected first.
template <class A, class B>
[[nodiscard]] These<A, B> mergeThese(const These<A, B>& first, const These<A, B>& second) {
  if (!first.isThis()) alignHashMapMerge();
  if (!second.isThat()) alignHashMapMerge();
  return These<A, B>::These_(first.leftCell(), second.rightCell());
}

template <class K, class A, class B>
[[nodiscard]] HashMap<K, These<A, B>> alignHashMaps(const HashMap<K, A>& m,
                                                    const HashMap<K, B>& n) {
  namespace Strict = Data::HashMap::Internal::Strict;
  using T = These<A, B>;
  auto thats = Strict::map([](const Lazy<B>& y) -> T { return T::That(y); }, n);
  auto thiss = Strict::map([](const Lazy<A>& x) -> T { return T::This(x); }, m);
  return Strict::unionWith(
      [](const Lazy<T>& x, const Lazy<T>& y) -> T { return mergeThese(x.force(), y.force()); },
      thiss, thats);
}

// The two sides of a map of These values, each built when first read.
template <class K, class T>
[[nodiscard]] auto unalignHashMap(const HashMap<K, T>& m) {
  namespace Strict = Data::HashMap::Internal::Strict;
  using A = typename T::left_type;
  using B = typename T::right_type;
  return std::pair(Lazy<HashMap<K, A>>::defer([m] {
                     return Strict::mapMaybe(
                         [](const Lazy<T>& t) -> std::optional<Lazy<A>> {
                           if (!t.force().hasLeft()) return std::nullopt;
                           return t.force().leftCell();
                         },
                         m);
                   }),
                   Lazy<HashMap<K, B>>::defer([m] {
                     return Strict::mapMaybe(
                         [](const Lazy<T>& t) -> std::optional<Lazy<B>> {
                           if (!t.force().hasRight()) return std::nullopt;
                           return t.force().rightCell();
                         },
                         m);
                   }));
}

}  // namespace detail

template <class K, class A>
struct Zipmesh<HashMap<K, A>> {
  template <class B>
  static auto align(const HashMap<K, A>& m, const HashMap<K, B>& n) {
    return detail::alignHashMaps(m, n);
  }
  template <class G, class B>
  static auto alignWith(G g, const HashMap<K, A>& m, const HashMap<K, B>& n) {
    return Data::HashMap::Internal::map(std::move(g), detail::alignHashMaps(m, n));
  }
};
template <class K, class A>
struct Align<HashMap<K, A>> {
  static HashMap<K, A> nil() { return {}; }
};
template <class K, class A>
struct Unalign<HashMap<K, A>> {
  static auto unalign(const HashMap<K, A>& m) { return detail::unalignHashMap(m); }
  template <class G>
  static auto unalignWith(G g, const HashMap<K, A>& m) {
    return detail::unalignHashMap(Data::HashMap::Internal::map(std::move(g), m));
  }
};
template <class K, class A>
struct Zip<HashMap<K, A>> {
  template <class B>
  static auto zip(const HashMap<K, A>& m, const HashMap<K, B>& n) {
    return Data::HashMap::Internal::Strict::intersectionWith(
        [](const Lazy<A>& x, const Lazy<B>& y) { return std::pair(x, y); }, m, n);
  }
  template <class G, class B>
  static auto zipWith(G g, const HashMap<K, A>& m, const HashMap<K, B>& n) {
    return Data::HashMap::Internal::Strict::intersectionWith(std::move(g), m, n);
  }
};
template <class K, class A>
struct Unzip<HashMap<K, A>> {
  static auto unzip(const HashMap<K, A>& m) { return unzipDefault(m); }
  template <class G>
  static auto unzipWith(G g, const HashMap<K, A>& m) {
    return unzipDefault(Data::HashMap::Internal::map(std::move(g), m));
  }
};
template <class K, class A>
struct ZipmeshWithIndex<HashMap<K, A>> {
  using index_type = K;
  template <class G, class B>
  static auto ialignWith(G g, const HashMap<K, A>& m, const HashMap<K, B>& n) {
    return Data::HashMap::Internal::mapWithKey(std::move(g), detail::alignHashMaps(m, n));
  }
};
template <class K, class A>
struct ZipWithIndex<HashMap<K, A>> {
  using index_type = K;
  template <class G, class B>
  static auto izipWith(G g, const HashMap<K, A>& m, const HashMap<K, B>& n) {
    return Data::HashMap::Internal::Strict::intersectionWithKey(std::move(g), m, n);
  }
};

}  // namespace Data::Zipmesh::Internal
