// Docwell/Render/Util/parts/TreeFolds.hpp: a SimpleDocTree seen as the sequence of
// its annotations in pre-order (an STAnn node's own annotation, then those inside its
// subtree; an STConcat's subtrees left to right): mapping, folds, queries and the
// traversal (part of module Docwell.Render.Util.SimpleDocTree; include
// <Docwell/Render/Util/SimpleDocTree.hpp>).
//
//   int total = sum(tree);                       // the annotations added up
//   std::optional<SimpleDocTree<int>> t2 = traverse(checked, tree);
//
// The names and argument orders are those of the stream folds of Docwell.Internal:
// `<$` is replace, a trailing prime of the strict variants is the suffix `Strict`,
// foldr passes its accumulator as a support::Lazy<B> forced only when needed, the
// applicative sequencing is sequenceA. The empty-structure errors are
// support::FatalError.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Docwell/Render/Util/SimpleDocTree.hpp"
#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"
#include "support/LazyList.hpp"

namespace Docwell::Render::Util::SimpleDocTree {

namespace detail {

// The annotations in pre-order as a sequence for the shared folds.
template <class A>
auto annotationsOf(const SimpleDocTree<A>& t) {
  return [&t](auto visit) { eachAnnotation(t, std::move(visit)); };
}

template <class A, class F, class Z>
Z foldrFrom(const std::shared_ptr<const F>& f, const std::shared_ptr<const Z>& z,
            const std::shared_ptr<const std::vector<A>>& as, std::size_t i) {
  if (i == as->size()) return *z;
  auto later =
      support::Lazy<Z>::defer([f, z, as, i] { return foldrFrom<A, F, Z>(f, z, as, i + 1); });
  return Z((*f)((*as)[i], later));
}

}  // namespace detail

// Every annotation replaced by c (`<$`); the shape is kept.
template <class A, class C>
[[nodiscard]] SimpleDocTree<C> replace(const C& c, const SimpleDocTree<A>& t) {
  return alterAnnotationsST<A>([&c](const A&) { return std::vector<C>{c}; }, t);
}

// f(a1, f(a2, ... f(ak, z))) with f(annotation, support::Lazy<B> rest); the rest is
// folded only when f forces it.
template <class A, class F, class Z>
[[nodiscard]] Z foldr(F f, Z z, const SimpleDocTree<A>& t) {
  return detail::foldrFrom<A, F, Z>(
      std::make_shared<const F>(std::move(f)), std::make_shared<const Z>(std::move(z)),
      std::make_shared<const std::vector<A>>(
          Internal::detail::folds::values<A>(detail::annotationsOf(t))),
      0);
}

// The same value with f(annotation, B), from the last annotation back.
template <class A, class F, class Z>
[[nodiscard]] Z foldrStrict(F f, Z z, const SimpleDocTree<A>& t) {
  return Internal::detail::folds::foldrStrict<A>(detail::annotationsOf(t), f, std::move(z));
}

// f(... f(f(z, a1), a2) ..., ak), each step computed before the next; foldl and
// foldlStrict coincide.
template <class A, class F, class Z>
[[nodiscard]] Z foldlStrict(F f, Z z, const SimpleDocTree<A>& t) {
  return Internal::detail::folds::foldlStrict<A>(detail::annotationsOf(t), f, std::move(z));
}
template <class A, class F, class Z>
[[nodiscard]] Z foldl(F f, Z z, const SimpleDocTree<A>& t) {
  return foldlStrict(std::move(f), std::move(z), t);
}

// f(a1) <> f(a2) <> ... in the monoid M (mempty for no annotations); foldMap and
// foldMapStrict coincide, the tree being whole already.
template <class M, class A, class F>
[[nodiscard]] M foldMapStrict(F f, const SimpleDocTree<A>& t) {
  return Internal::detail::folds::foldMapStrict<M, A>(detail::annotationsOf(t), f);
}
template <class M, class A, class F>
[[nodiscard]] M foldMap(F f, const SimpleDocTree<A>& t) {
  return foldMapStrict<M>(std::move(f), t);
}

// The annotations combined in their own monoid.
template <class A>
[[nodiscard]] A fold(const SimpleDocTree<A>& t) {
  return foldMap<A>([](const A& a) { return a; }, t);
}

// f(a1, f(a2, ... f(ak-1, ak))); one annotation is returned without calling f.
template <class A, class F>
[[nodiscard]] A foldr1(F f, const SimpleDocTree<A>& t) {
  return Internal::detail::folds::foldr1<A>(detail::annotationsOf(t), f);
}

// f(... f(f(a1, a2), a3) ..., ak); one annotation is returned without calling f.
template <class A, class F>
[[nodiscard]] A foldl1(F f, const SimpleDocTree<A>& t) {
  return Internal::detail::folds::foldl1<A>(detail::annotationsOf(t), f);
}

// The annotations in pre-order.
template <class A>
[[nodiscard]] support::LazyList<A> toList(const SimpleDocTree<A>& t) {
  return support::LazyList<A>::fromVector(
      Internal::detail::folds::values<A>(detail::annotationsOf(t)));
}

// Whether t holds no STAnn node.
template <class A>
[[nodiscard]] bool null(const SimpleDocTree<A>& t) {
  return Internal::detail::folds::null<A>(detail::annotationsOf(t));
}

// The number of STAnn nodes.
template <class A>
[[nodiscard]] std::int64_t length(const SimpleDocTree<A>& t) {
  return Internal::detail::folds::length<A>(detail::annotationsOf(t));
}

// Whether some annotation equals x (the walk stops at the first match).
template <class A>
[[nodiscard]] bool elem(const std::type_identity_t<A>& x, const SimpleDocTree<A>& t) {
  return Internal::detail::folds::elem<A>(detail::annotationsOf(t), x);
}

// The greatest, resp. least, annotation; of equal ones the earliest.
template <class A>
[[nodiscard]] A maximum(const SimpleDocTree<A>& t) {
  return Internal::detail::folds::maximum<A>(detail::annotationsOf(t));
}
template <class A>
[[nodiscard]] A minimum(const SimpleDocTree<A>& t) {
  return Internal::detail::folds::minimum<A>(detail::annotationsOf(t));
}

// The annotations added up from A(0), resp. multiplied from A(1), left to right.
template <class A>
[[nodiscard]] A sum(const SimpleDocTree<A>& t) {
  return Internal::detail::folds::sum<A>(detail::annotationsOf(t));
}
template <class A>
[[nodiscard]] A product(const SimpleDocTree<A>& t) {
  return Internal::detail::folds::product<A>(detail::annotationsOf(t));
}

// The effects of f on the annotations, in pre-order, combined with the context's
// liftA2 (a context already decided, such as an empty optional, calls f no further),
// around the tree rebuilt with the new annotations in the same shape.
template <class A, class F>
[[nodiscard]] auto traverse(F f, const SimpleDocTree<A>& t) {
  using B = typename support::Applicative<support::detail::ResultOf<F, A>>::value_type;
  auto acc = Internal::detail::folds::gather<A>(detail::annotationsOf(t), f);
  return support::Applicative<decltype(acc)>::fmap(
      [shape = std::make_shared<const SimpleDocTree<A>>(t)](const support::SnocList<B>& gathered) {
        const std::vector<B> anns = gathered.toVector();
        std::size_t next = 0;
        return alterAnnotationsST<A>([&](const A&) { return std::vector<B>{anns[next++]}; },
                                     *shape);
      },
      acc);
}

// The applicative values held as annotations, run in pre-order: traverse with the
// identity.
template <class G>
[[nodiscard]] auto sequenceA(const SimpleDocTree<G>& t) {
  return traverse([](const G& g) { return g; }, t);
}

// traverse and sequenceA for a monad, whose applicative is the one support::Applicative
// gives.
template <class A, class F>
[[nodiscard]] auto mapM(F f, const SimpleDocTree<A>& t) {
  return traverse(std::move(f), t);
}
template <class G>
[[nodiscard]] auto sequence(const SimpleDocTree<G>& t) {
  return sequenceA(t);
}

}  // namespace Docwell::Render::Util::SimpleDocTree

// The capability traits over the annotations: fmap is reAnnotateST; toList here gives
// a std::vector.
template <class A>
  requires(!std::is_same_v<A, Docwell::Internal::Void>)
struct support::Functor<Docwell::Render::Util::SimpleDocTree::SimpleDocTree<A>> {
  template <class F>
  static auto fmap(F f, const Docwell::Render::Util::SimpleDocTree::SimpleDocTree<A>& t) {
    return Docwell::Render::Util::SimpleDocTree::reAnnotateST(
        [&f](const A& a) -> support::detail::ResultOf<F, A> { return std::invoke(f, a); }, t);
  }
};
template <class A>
  requires(!std::is_same_v<A, Docwell::Internal::Void>)
struct support::Foldable<Docwell::Render::Util::SimpleDocTree::SimpleDocTree<A>> {
  using Tree = Docwell::Render::Util::SimpleDocTree::SimpleDocTree<A>;
  template <class F, class Z>
  static Z foldr(F f, Z z, const Tree& t) {
    return Docwell::Render::Util::SimpleDocTree::foldrStrict(std::move(f), std::move(z), t);
  }
  template <class F, class Z>
  static Z foldl(F f, Z z, const Tree& t) {
    return Docwell::Render::Util::SimpleDocTree::foldlStrict(std::move(f), std::move(z), t);
  }
  template <IsMonoid M, class F>
  static M foldMap(F f, const Tree& t) {
    return Docwell::Render::Util::SimpleDocTree::foldMap<M>(std::move(f), t);
  }
  static std::vector<A> toList(const Tree& t) {
    return Docwell::Internal::detail::folds::values<A>(
        Docwell::Render::Util::SimpleDocTree::detail::annotationsOf(t));
  }
};
template <class A>
  requires(!std::is_same_v<A, Docwell::Internal::Void>)
struct support::Traversable<Docwell::Render::Util::SimpleDocTree::SimpleDocTree<A>> {
  template <class F>
  static auto traverse(F f, const Docwell::Render::Util::SimpleDocTree::SimpleDocTree<A>& t) {
    return Docwell::Render::Util::SimpleDocTree::traverse(std::move(f), t);
  }
};
