// Must not compile: a Zip instance that gives neither zip nor zipWith is refused where it
// is used. Built with -DCONTROL, the instance gives zipWith and the file compiles.
// Refused with: no matching function for call to .zip
#include <Data/Zipmesh/Internal.hpp>

template <class A>
struct Box {
  support::LazyList<A> items;
};
template <class A>
Box(support::LazyList<A>) -> Box<A>;

template <class A>
struct support::Functor<Box<A>> {
  template <class F>
  static auto fmap(F f, const Box<A>& x) {
    return Box{support::fmap(std::move(f), x.items)};
  }
};

template <class A>
struct Data::Zipmesh::Internal::Zipmesh<Box<A>> {
  template <class B>
  static auto align(const Box<A>& a, const Box<B>& b) {
    return Box{Data::Zipmesh::Internal::align(a.items, b.items)};
  }
};

template <class A>
struct Data::Zipmesh::Internal::Zip<Box<A>> {
#ifdef CONTROL
  template <class G, class B>
  static auto zipWith(G g, const Box<A>& a, const Box<B>& b) {
    return Box{Data::Zipmesh::Internal::zipWith(std::move(g), a.items, b.items)};
  }
#endif
};

int main() {
  const Box<int> x{support::LazyList<int>::fromVector({1, 2})};
  const auto z = Data::Zipmesh::Internal::zip(x, x);
  return z.items.null() ? 1 : 0;
}
