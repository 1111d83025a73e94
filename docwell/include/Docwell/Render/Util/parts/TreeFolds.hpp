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
#include "support/FatalError.hpp"
#include "support/Lazy.hpp"
#include "support/LazyList.hpp"

namespace Docwell::Render::Util::SimpleDocTree {

namespace detail {

// The annotations in pre-order, as pointers into t (valid while t is held).
template <class A>
std::vector<const A*> annotationPointers(const SimpleDocTree<A>& t) {
  std::vector<const A*> out;
  eachAnnotation(t, [&out](const A& a) {
    out.push_back(&a);
    return true;
  });
  return out;
}

template <class A, class F, class Z>
Z foldrFrom(const std::shared_ptr<const F>& f, const std::shared_ptr<const Z>& z,
            const std::shared_ptr<const std::vector<A>>& as, std::size_t i) {
  if (i == as->size()) return *z;
  auto later =
      support::Lazy<Z>::defer([f, z, as, i] { return foldrFrom<A, F, Z>(f, z, as, i + 1); });
  return Z((*f)((*as)[i], later));
}

[[noreturn]] inline void emptyStructure(const char* operation) {
  throw support::FatalError(std::string(operation) + ": empty structure");
}

// The annotation that no later one displaces; `displaces(held, later)`.
template <class A, class Displaces>
A extreme(const SimpleDocTree<A>& t, Displaces displaces, const char* operation) {
  const A* held = nullptr;
  eachAnnotation(t, [&](const A& a) {
    if (!held || displaces(*held, a)) held = &a;
    return true;
  });
  if (!held) emptyStructure(operation);
  return *held;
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
  std::vector<A> as;
  detail::eachAnnotation(t, [&as](const A& a) {
    as.push_back(a);
    return true;
  });
  return detail::foldrFrom<A, F, Z>(std::make_shared<const F>(std::move(f)),
                                    std::make_shared<const Z>(std::move(z)),
                                    std::make_shared<const std::vector<A>>(std::move(as)), 0);
}

// The same value with f(annotation, B), from the last annotation back.
template <class A, class F, class Z>
[[nodiscard]] Z foldrStrict(F f, Z z, const SimpleDocTree<A>& t) {
  const std::vector<const A*> as = detail::annotationPointers(t);
  for (auto it = as.rbegin(); it != as.rend(); ++it) z = Z(f(**it, std::move(z)));
  return z;
}

// f(... f(f(z, a1), a2) ..., ak), each step computed before the next; foldl and
// foldlStrict coincide.
template <class A, class F, class Z>
[[nodiscard]] Z foldlStrict(F f, Z z, const SimpleDocTree<A>& t) {
  detail::eachAnnotation(t, [&](const A& a) {
    z = Z(f(std::move(z), a));
    return true;
  });
  return z;
}
template <class A, class F, class Z>
[[nodiscard]] Z foldl(F f, Z z, const SimpleDocTree<A>& t) {
  return foldlStrict(std::move(f), std::move(z), t);
}

// f(a1) <> f(a2) <> ... in the monoid M (mempty for no annotations); foldMap and
// foldMapStrict coincide, the tree being whole already.
template <class M, class A, class F>
[[nodiscard]] M foldMapStrict(F f, const SimpleDocTree<A>& t) {
  M acc = support::Monoid<M>::mempty();
  detail::eachAnnotation(t, [&](const A& a) {
    acc = support::Monoid<M>::mappend(acc, M(f(a)));
    return true;
  });
  return acc;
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
  const std::vector<const A*> as = detail::annotationPointers(t);
  if (as.empty()) detail::emptyStructure("foldr1");
  A acc = *as.back();
  for (auto it = as.rbegin() + 1; it != as.rend(); ++it) acc = A(f(**it, std::move(acc)));
  return acc;
}

// f(... f(f(a1, a2), a3) ..., ak); one annotation is returned without calling f.
template <class A, class F>
[[nodiscard]] A foldl1(F f, const SimpleDocTree<A>& t) {
  std::optional<A> acc;
  detail::eachAnnotation(t, [&](const A& a) {
    if (acc)
      acc.emplace(f(std::move(*acc), a));
    else
      acc.emplace(a);
    return true;
  });
  if (!acc) detail::emptyStructure("foldl1");
  return std::move(*acc);
}

// The annotations in pre-order.
template <class A>
[[nodiscard]] support::LazyList<A> toList(const SimpleDocTree<A>& t) {
  std::vector<A> as;
  detail::eachAnnotation(t, [&as](const A& a) {
    as.push_back(a);
    return true;
  });
  return support::LazyList<A>::fromVector(std::move(as));
}

// Whether t holds no STAnn node.
template <class A>
[[nodiscard]] bool null(const SimpleDocTree<A>& t) {
  bool none = true;
  detail::eachAnnotation(t, [&none](const A&) { return none = false; });
  return none;
}

// The number of STAnn nodes.
template <class A>
[[nodiscard]] std::int64_t length(const SimpleDocTree<A>& t) {
  std::int64_t count = 0;
  detail::eachAnnotation(t, [&count](const A&) {
    ++count;
    return true;
  });
  return count;
}

// Whether some annotation equals x (the walk stops at the first match).
template <class A>
[[nodiscard]] bool elem(const std::type_identity_t<A>& x, const SimpleDocTree<A>& t) {
  bool found = false;
  detail::eachAnnotation(t, [&](const A& a) {
    found = a == x;
    return !found;
  });
  return found;
}

// The greatest annotation; of equal ones the earliest.
template <class A>
[[nodiscard]] A maximum(const SimpleDocTree<A>& t) {
  return detail::extreme(
      t, [](const A& held, const A& later) { return !(held >= later); }, "maximum");
}

// The least annotation; of equal ones the earliest.
template <class A>
[[nodiscard]] A minimum(const SimpleDocTree<A>& t) {
  return detail::extreme(
      t, [](const A& held, const A& later) { return !(held <= later); }, "minimum");
}

// The annotations added up from A(0), left to right.
template <class A>
[[nodiscard]] A sum(const SimpleDocTree<A>& t) {
  return foldlStrict([](A acc, const A& a) { return A(acc + a); }, A(0), t);
}

// The annotations multiplied from A(1), left to right.
template <class A>
[[nodiscard]] A product(const SimpleDocTree<A>& t) {
  return foldlStrict([](A acc, const A& a) { return A(acc * a); }, A(1), t);
}

// The effects of f on the annotations, in pre-order, combined with the context's
// liftA2 (a context already decided, such as an empty optional, calls f no further),
// around the tree rebuilt with the new annotations in the same shape.
template <class A, class F>
[[nodiscard]] auto traverse(F f, const SimpleDocTree<A>& t) {
  using GB = support::detail::ResultOf<F, A>;
  using B = typename support::Applicative<GB>::value_type;
  using Gathered = typename support::Applicative<GB>::template rebind<support::SnocList<B>>;
  using Gather = support::Applicative<Gathered>;

  Gathered acc = support::Applicative<GB>::pure(support::SnocList<B>{});
  detail::eachAnnotation(t, [&](const A& a) {
    acc = support::liftA2Lazy(support::detail::Snoc{}, acc, [&] { return f(a); });
    return true;
  });
  return Gather::fmap(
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
    std::vector<A> out;
    Docwell::Render::Util::SimpleDocTree::detail::eachAnnotation(t, [&out](const A& a) {
      out.push_back(a);
      return true;
    });
    return out;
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
