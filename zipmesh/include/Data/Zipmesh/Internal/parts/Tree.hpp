// Data/Zipmesh/Internal/parts/Tree.hpp: the rose tree Tree<A> (a deferred label and a
// lazy list of child trees) and its alignment instances, combined node by node from
// the root.
//
//   align(node a [b, c], node x [y]) = node (These a x) [node (These b y), node (This c)]
//
// align keeps the union of the two shapes: children found on both sides are aligned,
// a child on one side only is that whole subtree mapped with This or That. zip keeps
// the intersection, walking the first child list first and stopping at its end
// without reading the second. Labels a function computes are deferred; child lists
// are produced as they are read. unzipWith computes g of each label once, shared by
// both results, and one shared walk of the children feeds both child lists.
//
// repeat(v) is one node labelled v whose child list holds that same node at every
// position. The node does not own its child list (each read of children() makes the
// one self-referring list cell, which owns the node), so there is no reference cycle
// and following children forever takes constant space. There is no Align (no empty
// tree) and no Unalign.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "Data/Zipmesh/Internal/parts/Classes.hpp"
#include "Data/Zipmesh/Internal/parts/Lists.hpp"
#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"
#include "support/LazyList.hpp"

namespace Data::Zipmesh::Internal {

template <class A>
class Tree {
  struct Node {
    Lazy<A> label;
    LazyList<Tree> children;
    bool repeating = false;
  };

 public:
  using value_type = A;

  [[nodiscard]] static Tree node(Lazy<A> label, LazyList<Tree> children = {}) {
    return Tree(std::make_shared<const Node>(Node{std::move(label), std::move(children), false}));
  }
  // The node labelled `label` that is each of its own children.
  [[nodiscard]] static Tree repeating(Lazy<A> label) {
    return Tree(std::make_shared<const Node>(Node{std::move(label), {}, true}));
  }

  [[nodiscard]] const Lazy<A>& labelCell() const noexcept { return node_->label; }
  [[nodiscard]] const A& label() const { return node_->label.force(); }
  [[nodiscard]] LazyList<Tree> children() const {
    if (node_->repeating) return LazyList<Tree>::repeat(*this);
    return node_->children;
  }
  [[nodiscard]] friend bool sameNode(const Tree& a, const Tree& b) noexcept {
    return a.node_ == b.node_;
  }

 private:
  explicit Tree(std::shared_ptr<const Node> n) : node_(std::move(n)) {}
  std::shared_ptr<const Node> node_;
};

namespace detail {

// g over every label of t, each application deferred, children mapped as read.
template <class G, class A>
[[nodiscard]] auto mapTree(const std::shared_ptr<G>& g, const Tree<A>& t)
    -> Tree<CallResult<G, Lazy<A>>> {
  using C = CallResult<G, Lazy<A>>;
  auto kids = t.children();
  return Tree<C>::node(Lazy<C>::defer([g, x = t.labelCell()] { return call(*g, x); }),
                       LazyList<Tree<C>>::defer([g, kids] {
                         return kids.map([g](const Tree<A>& c) { return mapTree(g, c); });
                       }));
}

// A label of one tree only, as This or That, its cell unread.
template <class T, bool Left>
struct OneSide {
  static constexpr bool wantsCells = true;
  template <class X>
  T operator()(const Lazy<X>& x) const {
    if constexpr (Left)
      return T::This(x);
    else
      return T::That(x);
  }
};

template <class A, class B>
[[nodiscard]] Tree<These<A, B>> alignTree(const Tree<A>& a, const Tree<B>& b) {
  using T = These<A, B>;
  using Kid = Tree<T>;
  auto cs = a.children();
  auto ds = b.children();
  return Kid::node(Lazy<T>(T::These_(a.labelCell(), b.labelCell())), LazyList<Kid>::defer([cs, ds] {
                     return Zipmesh<LazyList<Tree<A>>>::align(cs, ds).map(
                         [](const These<Tree<A>, Tree<B>>& t) -> Kid {
                           if (t.isThese()) return alignTree(t.left(), t.right());
                           if (t.isThis())
                             return mapTree(std::make_shared<OneSide<T, true>>(), t.left());
                           return mapTree(std::make_shared<OneSide<T, false>>(), t.right());
                         });
                   }));
}

template <class G, class A, class B>
[[nodiscard]] auto zipTreeWith(const std::shared_ptr<G>& g, const Tree<A>& a, const Tree<B>& b)
    -> Tree<CallResult<G, Lazy<A>, Lazy<B>>>;

// The walk of two child lists together: the first examined first, ending at the end
// of either.
template <class G, class A, class B, class C>
[[nodiscard]] LazyList<Tree<C>> zipChildren(std::shared_ptr<G> g, LazyList<Tree<A>> cs,
                                            LazyList<Tree<B>> ds) {
  return LazyList<Tree<C>>::defer([g, cs, ds]() -> LazyList<Tree<C>> {
    const auto* c = cs.step();
    if (!c) return {};
    const auto* d = ds.step();
    if (!d) return {};
    return LazyList<Tree<C>>::cons(zipTreeWith(g, c->head, d->head),
                                   zipChildren<G, A, B, C>(g, c->tail, d->tail));
  });
}

template <class G, class A, class B>
[[nodiscard]] auto zipTreeWith(const std::shared_ptr<G>& g, const Tree<A>& a, const Tree<B>& b)
    -> Tree<CallResult<G, Lazy<A>, Lazy<B>>> {
  using C = CallResult<G, Lazy<A>, Lazy<B>>;
  return Tree<C>::node(
      Lazy<C>::defer([g, x = a.labelCell(), y = b.labelCell()] { return call(*g, x, y); }),
      zipChildren<G, A, B, C>(g, a.children(), b.children()));
}

// The two trees of the components of t's labels: the roots now, each label a deferred
// projection, both child lists fed by one shared walk of t's children.
template <class P>
[[nodiscard]] auto unzipTree(const Tree<P>& t)
    -> std::pair<Tree<UnlazyT<ComponentType<0, Lazy<P>>>>,
                 Tree<UnlazyT<ComponentType<1, Lazy<P>>>>> {
  using X = UnlazyT<ComponentType<0, Lazy<P>>>;
  using Y = UnlazyT<ComponentType<1, Lazy<P>>>;
  using Both = std::pair<Tree<X>, Tree<Y>>;
  auto walk = t.children().map([](const Tree<P>& c) { return unzipTree(c); });
  return Both(
      Tree<X>::node(component<0>(t.labelCell()), walk.map([](const Both& p) { return p.first; })),
      Tree<Y>::node(component<1>(t.labelCell()), walk.map([](const Both& p) { return p.second; })));
}

}  // namespace detail

template <class A>
struct Zipmesh<Tree<A>> {
  template <class B>
  static auto align(const Tree<A>& a, const Tree<B>& b) {
    return detail::alignTree(a, b);
  }
};
template <class A>
struct Zip<Tree<A>> {
  template <class G, class B>
  static auto zipWith(G g, const Tree<A>& a, const Tree<B>& b) {
    return detail::zipTreeWith(std::make_shared<G>(std::move(g)), a, b);
  }
};
template <class A>
struct Repeat<Tree<A>> {
  template <class V>
  static Tree<V> repeat(V v) {
    return Tree<V>::repeating(Lazy<V>(std::move(v)));
  }
};
template <class A>
struct Unzip<Tree<A>> {
  static auto unzip(const Tree<A>& t) { return detail::unzipTree(t); }
  // g runs once per node, when either side's label there is first read.
  template <class G>
  static auto unzipWith(G g, const Tree<A>& t) {
    return detail::unzipTree(detail::mapTree(std::make_shared<G>(std::move(g)), t));
  }
};

}  // namespace Data::Zipmesh::Internal

template <class A>
struct support::Functor<Data::Zipmesh::Internal::Tree<A>> {
  template <class F>
  static auto fmap(F f, const Data::Zipmesh::Internal::Tree<A>& t) {
    return Data::Zipmesh::Internal::detail::mapTree(std::make_shared<F>(std::move(f)), t);
  }
};
