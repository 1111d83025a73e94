// Data/Functor/WithIndex/Instances/parts/Single.hpp: the one-element tuple Solo, and the
// indexed capabilities of the two single-value containers, support::Tagged and Solo,
// whose one position has the index support::Unit. Part of module
// Data.Functor.WithIndex.Instances; include <Data/Functor/WithIndex/Instances.hpp>.
//
// Tagged holds its value plain and hands it to f as it is; Solo holds one deferred
// field (a support::Lazy<A>) and hands it over unforced. Every fold is one call of f
// with z handed over as it is: no fold forces z before f runs, ifoldlStrict included,
// so an f that ignores its accumulator never evaluates z. A Solo always exists, so
// there is no undefined tuple to inspect.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "Data/Functor/WithIndex/Instances/parts/Common.hpp"
#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"
#include "support/Unit.hpp"

namespace Data::Functor::WithIndex::Instances {

// The one-element tuple: one deferred field.
template <class A>
struct Solo {
  support::Lazy<A> field;

  // Equal when the forced fields are.
  friend bool operator==(const Solo& a, const Solo& b) requires std::equality_comparable<A> {
    return a.field.force() == b.field.force();
  }
};

// The tuple of x (a plain value or a support::Lazy<A>, stored as given).
template <class X>
[[nodiscard]] Solo<support::UnlazyT<std::remove_cvref_t<X>>> MkSolo(X&& x) {
  return {support::Lazy<support::UnlazyT<std::remove_cvref_t<X>>>(std::forward<X>(x))};
}

namespace detail {

template <class A>
struct SoloElements {
  static support::detail::AtMostOne<support::Lazy<A>> of(const Solo<A>& s) {
    return {&s.field, &s.field + 1};
  }
};

// The seven folds of a container with one element x at index unit, shared by Tagged and
// Solo; Element gets x from the container.
template <class C, class Element>
struct SingleFolds {
  using index_type = support::Unit;

  template <class M, class F>
  [[nodiscard]] static M ifoldMap(F f, const C& c) {
    return M(std::invoke(f, support::unit, Element::of(c)));
  }
  // mempty <> f(unit, x), both operands handed over unevaluated.
  template <class M, class F>
  [[nodiscard]] static M ifoldMapStrict(F f, const C& c) {
    return support::mappendLazy<M>(
        [] { return support::Monoid<M>::mempty(); },
        [&] { return M(std::invoke(f, support::unit, Element::of(c))); });
  }
  template <class F, class Z>
  [[nodiscard]] static auto ifoldr(F f, Z z, const C& c) {
    using B = AccOf<Z>;
    return toValue<B>(
        std::invoke(f, support::unit, Element::of(c), support::Lazy<B>(std::move(z))));
  }
  template <class F, class Z>
  [[nodiscard]] static auto ifoldrStrict(F f, Z z, const C& c) {
    return ifoldr(std::move(f), std::move(z), c);
  }
  template <class F, class Z>
  [[nodiscard]] static auto ifoldl(F f, Z z, const C& c) {
    using B = AccOf<Z>;
    return toValue<B>(
        std::invoke(f, support::unit, support::Lazy<B>(std::move(z)), Element::of(c)));
  }
  template <class F, class Z>
  [[nodiscard]] static auto ifoldlStrict(F f, Z z, const C& c) {
    return ifoldl(std::move(f), std::move(z), c);
  }
};

template <class Tag, class A>
struct TaggedElement {
  static const A& of(const support::Tagged<Tag, A>& t) { return t.value; }
};

template <class A>
struct SoloElement {
  static const support::Lazy<A>& of(const Solo<A>& s) { return s.field; }
};

}  // namespace detail
}  // namespace Data::Functor::WithIndex::Instances

// ---------------------------------------------------------------------------
// Solo's plain capabilities: the field stays deferred
// ---------------------------------------------------------------------------

template <class A>
struct support::Functor<Data::Functor::WithIndex::Instances::Solo<A>> {
  template <class F>
  [[nodiscard]] static auto fmap(F f, const Data::Functor::WithIndex::Instances::Solo<A>& s) {
    using B = support::detail::ResultOf<F, A>;
    return Data::Functor::WithIndex::Instances::Solo<B>{support::Lazy<B>::defer(
        [f = std::move(f), x = s.field] { return B(std::invoke(f, x.force())); })};
  }
};

template <class A>
struct support::Foldable<Data::Functor::WithIndex::Instances::Solo<A>>
    : support::detail::FoldableFromElements<
          Data::Functor::WithIndex::Instances::Solo<A>, support::Lazy<A>,
          Data::Functor::WithIndex::Instances::detail::SoloElements<A>> {};

template <class A>
struct support::Traversable<Data::Functor::WithIndex::Instances::Solo<A>> {
  template <class F>
  [[nodiscard]] static auto traverse(F f, const Data::Functor::WithIndex::Instances::Solo<A>& s) {
    using G = support::Applicative<
        std::remove_cvref_t<std::invoke_result_t<F&, const support::Lazy<A>&>>>;
    using R = typename G::value_type;
    return G::fmap([](const R& r) { return Data::Functor::WithIndex::Instances::MkSolo(r); },
                   std::invoke(f, s.field));
  }
};

// ---------------------------------------------------------------------------
// Tagged
// ---------------------------------------------------------------------------

// imap(f, t): Tagged holding f(unit, value), computed at once.
template <class Tag, class A>
struct support::FunctorWithIndex<support::Tagged<Tag, A>> {
  using index_type = support::Unit;
  template <class F>
  [[nodiscard]] static auto imap(F f, const support::Tagged<Tag, A>& t) {
    using B = std::remove_cvref_t<std::invoke_result_t<F&, support::Unit, const A&>>;
    return support::Tagged<Tag, B>{std::invoke(f, support::unit, t.value)};
  }
};

template <class Tag, class A>
struct support::FoldableWithIndex<support::Tagged<Tag, A>>
    : Data::Functor::WithIndex::Instances::detail::SingleFolds<
          support::Tagged<Tag, A>,
          Data::Functor::WithIndex::Instances::detail::TaggedElement<Tag, A>> {};

// itraverse(f, t): the Tagged constructor mapped over f(unit, value).
template <class Tag, class A>
struct support::TraversableWithIndex<support::Tagged<Tag, A>>
    : support::FunctorWithIndex<support::Tagged<Tag, A>>,
      support::FoldableWithIndex<support::Tagged<Tag, A>> {
  using index_type = support::Unit;
  template <class F>
  [[nodiscard]] static auto itraverse(F f, const support::Tagged<Tag, A>& t) {
    using G = support::Applicative<
        std::remove_cvref_t<std::invoke_result_t<F&, support::Unit, const A&>>>;
    using B = typename G::value_type;
    return G::fmap([](const B& b) { return support::Tagged<Tag, B>{b}; },
                   std::invoke(f, support::unit, t.value));
  }
};

// ---------------------------------------------------------------------------
// Solo
// ---------------------------------------------------------------------------

// imap(f, s): a new Solo whose field is f(unit, value), f given the plain value and run
// when the field is first used.
template <class A>
struct support::FunctorWithIndex<Data::Functor::WithIndex::Instances::Solo<A>> {
  using index_type = support::Unit;
  template <class F>
  [[nodiscard]] static auto imap(F f, const Data::Functor::WithIndex::Instances::Solo<A>& s) {
    using B = std::remove_cvref_t<std::invoke_result_t<F&, support::Unit, const A&>>;
    return Data::Functor::WithIndex::Instances::Solo<B>{support::Lazy<B>::defer(
        [f = std::move(f), x = s.field] { return B(std::invoke(f, support::unit, x.force())); })};
  }
};

template <class A>
struct support::FoldableWithIndex<Data::Functor::WithIndex::Instances::Solo<A>>
    : Data::Functor::WithIndex::Instances::detail::SingleFolds<
          Data::Functor::WithIndex::Instances::Solo<A>,
          Data::Functor::WithIndex::Instances::detail::SoloElement<A>> {};

// itraverse(f, s): MkSolo mapped over f(unit, stored field).
template <class A>
struct support::TraversableWithIndex<Data::Functor::WithIndex::Instances::Solo<A>>
    : support::FunctorWithIndex<Data::Functor::WithIndex::Instances::Solo<A>>,
      support::FoldableWithIndex<Data::Functor::WithIndex::Instances::Solo<A>> {
  using index_type = support::Unit;
  template <class F>
  [[nodiscard]] static auto itraverse(F f, const Data::Functor::WithIndex::Instances::Solo<A>& s) {
    using G = support::Applicative<
        std::remove_cvref_t<std::invoke_result_t<F&, support::Unit, const support::Lazy<A>&>>>;
    using R = typename G::value_type;
    return G::fmap([](const R& r) { return Data::Functor::WithIndex::Instances::MkSolo(r); },
                   std::invoke(f, support::unit, s.field));
  }
};
