// Data/Zipmesh/Internal/parts/Wrappers.hpp: the alignment instances of the containers
// that hold values without being collections of their own: support::Identity and
// support::Tagged (one value, index support::Unit), Proxy (no value; index Void, which
// has no values), Product (an F container and a G container side by side; index
// support::Either<I, J>) and Compose (an F container of G containers; index the pair
// (outer, inner)).
//
//   align(Pair([1, 2], Just 3), Pair([4], Nothing)) = Pair([These 1 4, This 2], Just (This 3))
//   align(Compose [[1, 2]], Compose [[3], [4]])     = Compose [[These 1 3, This 2], [That 4]]
//
// Identity and Tagged defer every function application into a support::Lazy cell.
// Proxy ignores its arguments and never calls a function. Product and Compose delegate
// to the components' instances (through the entry points, so a component's defaults
// serve): a Product splits (unalign, unzip and their ...With forms) by running each
// component's unalign or unzip once, the ...With forms first mapping the function over
// the component with its functor record. Compose combines with the outer container's
// operation, given a step for the inner containers; an inner container present on one
// side only is mapped whole with This (That). Indexed forms hand the function
// Left i / Right j for a Product and (i, j) for a Compose, built when it is called.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "Data/Functor/WithIndex/Instances.hpp"
#include "Data/Zipmesh/Internal/parts/Classes.hpp"
#include "support/Capabilities.hpp"
#include "support/Either.hpp"
#include "support/Lazy.hpp"
#include "support/Unit.hpp"

namespace Data::Zipmesh::Internal {

// The type with no values: the index of Proxy.
struct Void {
  Void() = delete;
  friend bool operator==(const Void&, const Void&) = default;
};

// No value at all: the single value Proxy{}.
template <class A>
struct Proxy {
  friend bool operator==(const Proxy&, const Proxy&) = default;
};

// An F container and a G container of the same element, side by side.
template <class FA, class GA>
struct Product {
  FA first;
  GA second;
};
// The constructor of Product.
template <class FA, class GA>
[[nodiscard]] Product<FA, GA> Pair(FA first, GA second) {
  return {std::move(first), std::move(second)};
}

// An F container whose elements are G containers.
template <class FGA>
struct Compose {
  FGA getCompose;
};
template <class FGA>
Compose(FGA) -> Compose<FGA>;

namespace detail {

template <class Tag, class A, class B>
struct RebindT<support::Tagged<Tag, A>, B> {
  using type = support::Tagged<Tag, B>;
};
template <class FA, class GA, class B>
struct RebindT<Product<FA, GA>, B> {
  using type = Product<Rebind<FA, B>, Rebind<GA, B>>;
};

// The element type of a one-parameter container, and the inner container of a Compose.
template <class FA>
struct ElementT;
template <template <class...> class F, class A>
struct ElementT<F<A>> {
  using type = A;
};
template <class FGA>
using InnerOf = UnlazyT<typename ElementT<FGA>::type>;

template <class FGA, class B>
struct RebindT<Compose<FGA>, B> {
  using type = Compose<Rebind<FGA, Rebind<InnerOf<FGA>, B>>>;
};

// ---------------------------------------------------------------------------
// One wrapped value: Identity and Tagged alike
// ---------------------------------------------------------------------------

template <class W>
struct Box;
template <class A>
struct Box<support::Identity<A>> {
  template <class B>
  static support::Identity<B> wrap(B b) {
    return {std::move(b)};
  }
};
template <class Tag, class A>
struct Box<support::Tagged<Tag, A>> {
  template <class B>
  static support::Tagged<Tag, B> wrap(B b) {
    return {std::move(b)};
  }
};

template <class W>
struct SingleZipmesh {
  template <class W2>
  static auto align(const W& a, const W2& b) {
    using T = These<UnlazyT<decltype(a.value)>, UnlazyT<decltype(b.value)>>;
    return Box<W>::wrap(T::These_(cellOf(a.value), cellOf(b.value)));
  }
  template <class G, class W2>
  static auto alignWith(G g, const W& a, const W2& b) {
    return Box<W>::wrap(deferCall(g, align(a, b).value));
  }
};
template <class W>
struct SingleZip {
  template <class W2>
  static auto zip(const W& a, const W2& b) {
    return Box<W>::wrap(std::pair(a.value, b.value));
  }
  template <class G, class W2>
  static auto zipWith(G g, const W& a, const W2& b) {
    return Box<W>::wrap(deferCall(g, a.value, b.value));
  }
};
template <class W>
struct SingleRepeat {
  template <class V>
  static auto repeat(V v) {
    return Box<W>::wrap(std::move(v));
  }
};
template <class W>
struct SingleUnzip {
  static auto unzip(const W& p) {
    return std::pair(Box<W>::wrap(component<0>(p.value)), Box<W>::wrap(component<1>(p.value)));
  }
  // g runs at most once, when either side is first read.
  template <class G>
  static auto unzipWith(G g, const W& c) {
    const auto shared = deferCall(g, c.value);
    return std::pair(Box<W>::wrap(component<0>(shared)), Box<W>::wrap(component<1>(shared)));
  }
};
template <class W>
struct SingleZipmeshWithIndex {
  using index_type = support::Unit;
  template <class G, class W2>
  static auto ialignWith(G g, const W& a, const W2& b) {
    return Box<W>::wrap(deferCallIndexed(g, support::Unit{}, SingleZipmesh<W>::align(a, b).value));
  }
};
template <class W>
struct SingleZipWithIndex {
  using index_type = support::Unit;
  template <class G, class W2>
  static auto izipWith(G g, const W& a, const W2& b) {
    return Box<W>::wrap(deferCallIndexed(g, support::Unit{}, a.value, b.value));
  }
};
template <class W>
struct SingleRepeatWithIndex {
  using index_type = support::Unit;
  template <class G>
  static auto irepeat(G g) {
    return Box<W>::wrap(deferCallIndexed(g, support::Unit{}));
  }
};

// ---------------------------------------------------------------------------
// Helpers of Product and Compose
// ---------------------------------------------------------------------------

// h with the index a component hands over turned into the composite's index by
// `index`; the stored cells pass through, so h decides what it forces.
template <class H, class Index>
struct Reindexed {
  static constexpr bool wantsCells = true;
  mutable H h;
  Index index;
  template <class I, class... Es>
  auto operator()(const I& i, const Es&... es) const {
    return callIndexed(h, index(i), es...);
  }
};
template <class H, class Index>
Reindexed(H, Index) -> Reindexed<H, Index>;

template <class I, class J>
struct ToLeft {
  support::Either<I, J> operator()(const I& i) const { return support::Either<I, J>::Left(i); }
};
template <class I, class J>
struct ToRight {
  support::Either<I, J> operator()(const J& j) const { return support::Either<I, J>::Right(j); }
};
template <class I>
struct PairWith {
  I outer;
  template <class J>
  std::pair<I, J> operator()(const J& j) const {
    return {outer, j};
  }
};

template <class FA>
using IndexOf = typename support::FunctorWithIndex<FA>::index_type;

// The index of a Product: Left carries the first component's, Right the second's.
template <class FA, class GA>
struct ProductIndex {
  using I = IndexOf<FA>;
  using J = IndexOf<GA>;
  using index_type = support::Either<I, J>;
};

// An inner container present on one side only, mapped whole: map(c) when it already
// has the type R of the inner alignment, and otherwise the same with every result
// deferred (a container whose map applies the function at once).
template <class R, class Map, class MapDeferred>
[[nodiscard]] R mappedWhole(const Map& map, const MapDeferred& mapDeferred) {
  if constexpr (std::is_same_v<std::decay_t<decltype(map())>, R>) {
    return map();
  } else {
    static_assert(std::is_same_v<std::decay_t<decltype(mapDeferred())>, R>,
                  "the inner container's map must give the inner alignment's type");
    return mapDeferred();
  }
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Identity and Tagged
// ---------------------------------------------------------------------------

template <class A>
struct Zipmesh<support::Identity<A>> : detail::SingleZipmesh<support::Identity<A>> {};
template <class A>
struct Zip<support::Identity<A>> : detail::SingleZip<support::Identity<A>> {};
template <class A>
struct Repeat<support::Identity<A>> : detail::SingleRepeat<support::Identity<A>> {};
template <class A>
struct Unzip<support::Identity<A>> : detail::SingleUnzip<support::Identity<A>> {};
template <class A>
struct ZipmeshWithIndex<support::Identity<A>>
    : detail::SingleZipmeshWithIndex<support::Identity<A>> {};
template <class A>
struct ZipWithIndex<support::Identity<A>> : detail::SingleZipWithIndex<support::Identity<A>> {};
template <class A>
struct RepeatWithIndex<support::Identity<A>> : detail::SingleRepeatWithIndex<support::Identity<A>> {
};

template <class Tag, class A>
struct Zipmesh<support::Tagged<Tag, A>> : detail::SingleZipmesh<support::Tagged<Tag, A>> {};
template <class Tag, class A>
struct Zip<support::Tagged<Tag, A>> : detail::SingleZip<support::Tagged<Tag, A>> {};
template <class Tag, class A>
struct Repeat<support::Tagged<Tag, A>> : detail::SingleRepeat<support::Tagged<Tag, A>> {};
template <class Tag, class A>
struct Unzip<support::Tagged<Tag, A>> : detail::SingleUnzip<support::Tagged<Tag, A>> {};
template <class Tag, class A>
struct ZipmeshWithIndex<support::Tagged<Tag, A>>
    : detail::SingleZipmeshWithIndex<support::Tagged<Tag, A>> {};
template <class Tag, class A>
struct ZipWithIndex<support::Tagged<Tag, A>> : detail::SingleZipWithIndex<support::Tagged<Tag, A>> {
};
template <class Tag, class A>
struct RepeatWithIndex<support::Tagged<Tag, A>>
    : detail::SingleRepeatWithIndex<support::Tagged<Tag, A>> {};

// ---------------------------------------------------------------------------
// Proxy: every operation gives Proxy and reads nothing
// ---------------------------------------------------------------------------

template <class A>
struct Zipmesh<Proxy<A>> {
  template <class B>
  static Proxy<These<UnlazyT<A>, UnlazyT<B>>> align(const Proxy<A>&, const Proxy<B>&) {
    return {};
  }
  template <class G, class B>
  static auto alignWith(G g, const Proxy<A>&, const Proxy<B>&) {
    return Proxy<decltype(detail::deferCall(g, std::declval<These<UnlazyT<A>, UnlazyT<B>>>()))>{};
  }
};
template <class A>
struct Align<Proxy<A>> {
  static Proxy<A> nil() { return {}; }
};
template <class A>
struct Unalign<Proxy<A>> {
  static auto unalign(const Proxy<A>&) {
    using T = UnlazyT<A>;
    static constexpr std::pair<Proxy<typename T::left_type>, Proxy<typename T::right_type>> both{};
    return both;
  }
  template <class G>
  static auto unalignWith(G, const Proxy<A>&) {
    using T = UnlazyT<detail::CallResult<G, A>>;
    static constexpr std::pair<Proxy<typename T::left_type>, Proxy<typename T::right_type>> both{};
    return both;
  }
};
template <class A>
struct Zip<Proxy<A>> {
  template <class B>
  static Proxy<std::pair<A, B>> zip(const Proxy<A>&, const Proxy<B>&) {
    return {};
  }
  template <class G, class B>
  static auto zipWith(G g, const Proxy<A>&, const Proxy<B>&) {
    return Proxy<decltype(detail::deferCall(g, std::declval<A>(), std::declval<B>()))>{};
  }
};
template <class A>
struct Repeat<Proxy<A>> {
  template <class V>
  static Proxy<V> repeat(V) {
    return {};
  }
};
template <class A>
struct Unzip<Proxy<A>> {
  static auto unzip(const Proxy<A>&) {
    static constexpr std::pair<Proxy<detail::ComponentType<0, A>>,
                               Proxy<detail::ComponentType<1, A>>>
        both{};
    return both;
  }
  template <class G>
  static auto unzipWith(G, const Proxy<A>&) {
    using P = UnlazyT<detail::CallResult<G, A>>;
    static constexpr std::pair<Proxy<std::tuple_element_t<0, P>>, Proxy<std::tuple_element_t<1, P>>>
        both{};
    return both;
  }
};
// There is no index, so the indexed forms never call their function; the element type
// is the one the function would give.
template <class A>
struct ZipmeshWithIndex<Proxy<A>> {
  using index_type = Void;
  template <class G, class B>
  static auto ialignWith(G g, const Proxy<A>&, const Proxy<B>&) {
    return Proxy<decltype(detail::deferCallIndexed(
        g, std::declval<const Void&>(), std::declval<These<UnlazyT<A>, UnlazyT<B>>>()))>{};
  }
};
template <class A>
struct ZipWithIndex<Proxy<A>> {
  using index_type = Void;
  template <class G, class B>
  static auto izipWith(G g, const Proxy<A>&, const Proxy<B>&) {
    return Proxy<decltype(detail::deferCallIndexed(g, std::declval<const Void&>(),
                                                   std::declval<A>(), std::declval<B>()))>{};
  }
};
template <class A>
struct RepeatWithIndex<Proxy<A>> {
  using index_type = Void;
  template <class G>
  static auto irepeat(G g) {
    return Proxy<decltype(detail::deferCallIndexed(g, std::declval<const Void&>()))>{};
  }
};

// ---------------------------------------------------------------------------
// Product: each operation on both components
// ---------------------------------------------------------------------------

template <class FA, class GA>
struct Zipmesh<Product<FA, GA>> {
  template <class FB, class GB>
  static auto align(const Product<FA, GA>& a, const Product<FB, GB>& b) {
    return Pair(Internal::align(a.first, b.first), Internal::align(a.second, b.second));
  }
  template <class H, class FB, class GB>
  static auto alignWith(H h, const Product<FA, GA>& a, const Product<FB, GB>& b) {
    return Pair(Internal::alignWith(h, a.first, b.first),
                Internal::alignWith(h, a.second, b.second));
  }
};
template <class FA, class GA>
  requires IsAlign<FA> && IsAlign<GA>
struct Align<Product<FA, GA>> {
  static Product<FA, GA> nil() { return Pair(Internal::nil<FA>(), Internal::nil<GA>()); }
};
template <class FA, class GA>
  requires IsUnalign<FA> && IsUnalign<GA>
struct Unalign<Product<FA, GA>> {
  static auto unalign(const Product<FA, GA>& x) {
    const auto ua = Internal::unalign(x.first);
    const auto ub = Internal::unalign(x.second);
    return std::pair(Pair(ua.first, ub.first), Pair(ua.second, ub.second));
  }
  template <class H>
  static auto unalignWith(H h, const Product<FA, GA>& x) {
    return unalignOf(Pair(support::fmap(h, x.first), support::fmap(h, x.second)));
  }

 private:
  template <class P>
  static auto unalignOf(const P& p) {
    return Unalign<P>::unalign(p);
  }
};
template <class FA, class GA>
  requires IsZip<FA> && IsZip<GA>
struct Zip<Product<FA, GA>> {
  template <class FB, class GB>
  static auto zip(const Product<FA, GA>& a, const Product<FB, GB>& b) {
    return Pair(Internal::zip(a.first, b.first), Internal::zip(a.second, b.second));
  }
  template <class H, class FB, class GB>
  static auto zipWith(H h, const Product<FA, GA>& a, const Product<FB, GB>& b) {
    return Pair(Internal::zipWith(h, a.first, b.first), Internal::zipWith(h, a.second, b.second));
  }
};
template <class FA, class GA>
  requires IsRepeat<FA> && IsRepeat<GA>
struct Repeat<Product<FA, GA>> {
  template <class V>
  static auto repeat(V v) {
    return Pair(Internal::repeat<FA>(v), Internal::repeat<GA>(v));
  }
};
template <class FA, class GA>
  requires IsUnzip<FA> && IsUnzip<GA>
struct Unzip<Product<FA, GA>> {
  static auto unzip(const Product<FA, GA>& x) {
    const auto ua = Internal::unzip(x.first);
    const auto ub = Internal::unzip(x.second);
    return std::pair(Pair(ua.first, ub.first), Pair(ua.second, ub.second));
  }
  template <class H>
  static auto unzipWith(H h, const Product<FA, GA>& x) {
    auto mapped = Pair(support::fmap(h, x.first), support::fmap(h, x.second));
    return Unzip<decltype(mapped)>::unzip(mapped);
  }
};
template <class FA, class GA>
struct ZipmeshWithIndex<Product<FA, GA>> : detail::ProductIndex<FA, GA> {
  using typename detail::ProductIndex<FA, GA>::I;
  using typename detail::ProductIndex<FA, GA>::J;
  template <class H, class FB, class GB>
  static auto ialignWith(H h, const Product<FA, GA>& a, const Product<FB, GB>& b) {
    return Pair(
        Internal::ialignWith(detail::Reindexed{h, detail::ToLeft<I, J>{}}, a.first, b.first),
        Internal::ialignWith(detail::Reindexed{h, detail::ToRight<I, J>{}}, a.second, b.second));
  }
};
template <class FA, class GA>
struct ZipWithIndex<Product<FA, GA>> : detail::ProductIndex<FA, GA> {
  using typename detail::ProductIndex<FA, GA>::I;
  using typename detail::ProductIndex<FA, GA>::J;
  template <class H, class FB, class GB>
  static auto izipWith(H h, const Product<FA, GA>& a, const Product<FB, GB>& b) {
    return Pair(
        Internal::izipWith(detail::Reindexed{h, detail::ToLeft<I, J>{}}, a.first, b.first),
        Internal::izipWith(detail::Reindexed{h, detail::ToRight<I, J>{}}, a.second, b.second));
  }
};
template <class FA, class GA>
struct RepeatWithIndex<Product<FA, GA>> : detail::ProductIndex<FA, GA> {
  using typename detail::ProductIndex<FA, GA>::I;
  using typename detail::ProductIndex<FA, GA>::J;
  template <class H>
  static auto irepeat(H h) {
    return Pair(Internal::irepeat<FA>(detail::Reindexed{h, detail::ToLeft<I, J>{}}),
                Internal::irepeat<GA>(detail::Reindexed{h, detail::ToRight<I, J>{}}));
  }
};

// ---------------------------------------------------------------------------
// Compose: the outer container's operation with a step for the inner ones
// ---------------------------------------------------------------------------

namespace detail {

// The step of Compose alignment: the inner alignWith of two inner containers, or one
// inner container mapped whole with This (That).
template <class H>
struct AlignInner {
  H h;
  template <class T>
  auto operator()(const T& t) const {
    using GC = typename T::left_type;
    using GD = typename T::right_type;
    using X = UnlazyT<typename ElementT<GC>::type>;
    using Y = UnlazyT<typename ElementT<GD>::type>;
    using U = These<X, Y>;
    using R =
        decltype(Internal::alignWith(h, std::declval<const GC&>(), std::declval<const GD&>()));
    if (t.isThese()) return Internal::alignWith(h, t.left(), t.right());
    if (t.isThis()) {
      const GC& c = t.left();
      return mappedWhole<R>(
          [&] { return support::fmap([h = h](const auto& z) { return call(h, U::This(z)); }, c); },
          [&] {
            return support::fmap([h = h](const auto& z) { return deferCall(h, U::This(z)); }, c);
          });
    }
    const GD& d = t.right();
    return mappedWhole<R>(
        [&] { return support::fmap([h = h](const auto& z) { return call(h, U::That(z)); }, d); },
        [&] {
          return support::fmap([h = h](const auto& z) { return deferCall(h, U::That(z)); }, d);
        });
  }
};

// As AlignInner, with the outer index i and the inner index j handed to h as (i, j).
template <class H>
struct IalignInner {
  H h;
  template <class I, class T>
  auto operator()(const I& i, const T& t) const {
    using GC = typename T::left_type;
    using GD = typename T::right_type;
    using X = UnlazyT<typename ElementT<GC>::type>;
    using Y = UnlazyT<typename ElementT<GD>::type>;
    using U = These<X, Y>;
    const Reindexed inner{h, PairWith<I>{i}};
    using R =
        decltype(Internal::ialignWith(inner, std::declval<const GC&>(), std::declval<const GD&>()));
    if (t.isThese()) return Internal::ialignWith(inner, t.left(), t.right());
    auto side = [&](const auto& c, auto make) {
      return mappedWhole<R>(
          [&] {
            return support::imap(
                [inner, make](const auto& j, const auto& z) {
                  return callIndexed(inner.h, inner.index(j), make(z));
                },
                c);
          },
          [&] {
            return support::imap(
                [inner, make](const auto& j, const auto& z) {
                  return deferCallIndexed(inner.h, inner.index(j), make(z));
                },
                c);
          });
    };
    if (t.isThis()) return side(t.left(), [](const auto& z) { return U::This(z); });
    return side(t.right(), [](const auto& z) { return U::That(z); });
  }
};

}  // namespace detail

template <class FGA>
struct Zipmesh<Compose<FGA>> {
  template <class FGB>
  static auto align(const Compose<FGA>& p, const Compose<FGB>& q) {
    return alignWith(detail::Identity{}, p, q);
  }
  template <class H, class FGB>
  static auto alignWith(H h, const Compose<FGA>& p, const Compose<FGB>& q) {
    return Compose{
        Internal::alignWith(detail::AlignInner<H>{std::move(h)}, p.getCompose, q.getCompose)};
  }
};
template <class FGA>
  requires IsAlign<FGA>
struct Align<Compose<FGA>> {
  static Compose<FGA> nil() { return {Internal::nil<FGA>()}; }
};
template <class FGA>
struct Zip<Compose<FGA>> {
  template <class FGB>
  static auto zip(const Compose<FGA>& p, const Compose<FGB>& q) {
    return Compose{
        Internal::zipWith([](const auto& c, const auto& d) { return Internal::zip(c, d); },
                          p.getCompose, q.getCompose)};
  }
  template <class H, class FGB>
  static auto zipWith(H h, const Compose<FGA>& p, const Compose<FGB>& q) {
    return Compose{
        Internal::zipWith([h](const auto& c, const auto& d) { return Internal::zipWith(h, c, d); },
                          p.getCompose, q.getCompose)};
  }
};
template <class FGA>
  requires IsRepeat<FGA> && IsRepeat<detail::InnerOf<FGA>>
struct Repeat<Compose<FGA>> {
  template <class V>
  static auto repeat(V v) {
    return Compose{Internal::repeat<FGA>(Internal::repeat<detail::InnerOf<FGA>>(std::move(v)))};
  }
};
template <class FGA>
  requires IsUnzip<FGA> && IsUnzip<detail::InnerOf<FGA>>
struct Unzip<Compose<FGA>> {
  template <class H>
  static auto unzipWith(H h, const Compose<FGA>& p) {
    auto both =
        Internal::unzipWith([h](const auto& c) { return Internal::unzipWith(h, c); }, p.getCompose);
    return std::pair(Compose{std::move(both.first)}, Compose{std::move(both.second)});
  }
  static auto unzip(const Compose<FGA>& p) { return unzipWith(detail::Identity{}, p); }
};
template <class FGA>
struct ZipmeshWithIndex<Compose<FGA>> {
  using index_type = std::pair<detail::IndexOf<FGA>, detail::IndexOf<detail::InnerOf<FGA>>>;
  template <class H, class FGB>
  static auto ialignWith(H h, const Compose<FGA>& p, const Compose<FGB>& q) {
    return Compose{
        Internal::ialignWith(detail::IalignInner<H>{std::move(h)}, p.getCompose, q.getCompose)};
  }
};
template <class FGA>
struct ZipWithIndex<Compose<FGA>> {
  using index_type = std::pair<detail::IndexOf<FGA>, detail::IndexOf<detail::InnerOf<FGA>>>;
  template <class H, class FGB>
  static auto izipWith(H h, const Compose<FGA>& p, const Compose<FGB>& q) {
    return Compose{Internal::izipWith(
        [h](const auto& i, const auto& c, const auto& d) {
          return Internal::izipWith(
              detail::Reindexed{h, detail::PairWith<std::decay_t<decltype(i)>>{i}}, c, d);
        },
        p.getCompose, q.getCompose)};
  }
};
template <class FGA>
struct RepeatWithIndex<Compose<FGA>> {
  using index_type = std::pair<detail::IndexOf<FGA>, detail::IndexOf<detail::InnerOf<FGA>>>;
  template <class H>
  static auto irepeat(H h) {
    return Compose{Internal::irepeat<FGA>([h](const auto& i) {
      return Internal::irepeat<detail::InnerOf<FGA>>(
          detail::Reindexed{h, detail::PairWith<std::decay_t<decltype(i)>>{i}});
    })};
  }
};

}  // namespace Data::Zipmesh::Internal

// The functor records: Identity's position has the unit index; Proxy maps nothing;
// Product maps both components; Compose maps every inner container.
template <class A>
struct support::FunctorWithIndex<support::Identity<A>> {
  using index_type = support::Unit;
  template <class F>
  static auto imap(F f, const support::Identity<A>& x) {
    return support::Identity<std::decay_t<std::invoke_result_t<F&, const Unit&, const A&>>>{
        std::invoke(f, Unit{}, x.value)};
  }
};
template <class A>
struct support::Functor<Data::Zipmesh::Internal::Proxy<A>> {
  template <class F>
  static auto fmap(F, const Data::Zipmesh::Internal::Proxy<A>&) {
    return Data::Zipmesh::Internal::Proxy<std::decay_t<std::invoke_result_t<F&, const A&>>>{};
  }
};
template <class A>
struct support::FunctorWithIndex<Data::Zipmesh::Internal::Proxy<A>> {
  using index_type = Data::Zipmesh::Internal::Void;
  template <class F>
  static auto imap(F, const Data::Zipmesh::Internal::Proxy<A>&) {
    return Data::Zipmesh::Internal::Proxy<
        std::decay_t<std::invoke_result_t<F&, const index_type&, const A&>>>{};
  }
};
template <class FA, class GA>
struct support::Functor<Data::Zipmesh::Internal::Product<FA, GA>> {
  template <class F>
  static auto fmap(F f, const Data::Zipmesh::Internal::Product<FA, GA>& x) {
    return Data::Zipmesh::Internal::Pair(support::fmap(f, x.first), support::fmap(f, x.second));
  }
};
template <class FA, class GA>
struct support::FunctorWithIndex<Data::Zipmesh::Internal::Product<FA, GA>> {
  using I = typename support::FunctorWithIndex<FA>::index_type;
  using J = typename support::FunctorWithIndex<GA>::index_type;
  using index_type = support::Either<I, J>;
  template <class F>
  static auto imap(F f, const Data::Zipmesh::Internal::Product<FA, GA>& x) {
    namespace d = Data::Zipmesh::Internal::detail;
    return Data::Zipmesh::Internal::Pair(
        support::imap(d::Reindexed{f, d::ToLeft<I, J>{}}, x.first),
        support::imap(d::Reindexed{f, d::ToRight<I, J>{}}, x.second));
  }
};
template <class FGA>
struct support::Functor<Data::Zipmesh::Internal::Compose<FGA>> {
  template <class F>
  static auto fmap(F f, const Data::Zipmesh::Internal::Compose<FGA>& x) {
    return Data::Zipmesh::Internal::Compose{
        support::fmap([f](const auto& inner) { return support::fmap(f, support::evaluate(inner)); },
                      x.getCompose)};
  }
};
template <class FGA>
struct support::FunctorWithIndex<Data::Zipmesh::Internal::Compose<FGA>> {
  using index_type = std::pair<
      Data::Zipmesh::Internal::detail::IndexOf<FGA>,
      Data::Zipmesh::Internal::detail::IndexOf<Data::Zipmesh::Internal::detail::InnerOf<FGA>>>;
  template <class F>
  static auto imap(F f, const Data::Zipmesh::Internal::Compose<FGA>& x) {
    namespace d = Data::Zipmesh::Internal::detail;
    return Data::Zipmesh::Internal::Compose{support::imap(
        [f](const auto& i, const auto& inner) {
          return support::imap(d::Reindexed{f, d::PairWith<std::decay_t<decltype(i)>>{i}},
                               support::evaluate(inner));
        },
        x.getCompose)};
  }
};
