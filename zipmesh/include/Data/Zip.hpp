// Data/Zip.hpp: Zippy, a container wrapped so that combining works position by position.
// Page: docs/zipmesh.md
//
// Combining two wrapped containers zips them (zipWith of the element <>), the
// neutral element and pure repeat one value everywhere, and applying a wrapped container
// of functions to one of arguments zips the application.
//
//   using L = support::LazyList<std::string>;
//   Data::Zip::Zippy<L> x{L::fromVector({"a", "b"})}, y{L::fromVector({"c"})};
//   x = x + y;                               // ["ac"]: element by element, to the shorter length
//
// Names: `<>` is operator+, `<$` is replace, `<*>` is ap, `*>` / `<*` are thenRight /
// thenLeft; the application and sequencing of the functor without pure are apply,
// applyRight and applyLeft. Equality and order are the wrapped container's.
//
// Combining keeps the type: `x = x + y` holds for plain elements (each combination
// computed as the container makes the element) and for deferred ones (each a cell
// computed when read). `+`, sconcat and stimes need a semigroup of the elements
// (Data::Zipmesh::Internal::Semigroup; every support::Monoid is one); the monoid
// (support::Monoid: mempty, mappend, mconcat) needs a monoid of the elements and a
// container with repeat.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Zipmesh/Internal.hpp"
#include "support/Capabilities.hpp"
#include "support/Read.hpp"
#include "support/Show.hpp"

namespace Data::Zip {

template <class FA>
struct Zippy {
  FA getZippy;

  friend bool operator==(const Zippy& x, const Zippy& y) requires std::equality_comparable<FA> {
    return x.getZippy == y.getZippy;
  }
  friend auto operator<=>(const Zippy& x, const Zippy& y) requires std::three_way_comparable<FA> {
    return x.getZippy <=> y.getZippy;
  }
};

template <class FA>
Zippy(FA) -> Zippy<FA>;

namespace detail {

using namespace Data::Zipmesh::Internal;

// The element `<>`, deferred: for containers of deferred elements, whose zipWith
// stores the combination as a cell of the element type.
struct Combine {
  template <::Data::Zipmesh::Internal::IsSemigroup A>
  A operator()(const A& a, const A& b) const {
    return ::Data::Zipmesh::Internal::sappend(a, b);
  }
};
// The same, computed as the container makes the element: for containers of plain
// elements, whose result must hold plain elements again.
struct CombineNow : Combine {
  static constexpr bool computesNow = true;
};

// The element type of a container Zippy can combine: the first argument of a
// template (the element of a list, an optional, a vector), the value of a map or a
// Tagged, the result of a function.
template <class FA>
struct ElementOf {};
template <template <class...> class F, class A, class... Rest>
struct ElementOf<F<A, Rest...>> {
  using type = A;
};
template <class Tag, class A>
struct ElementOf<support::Tagged<Tag, A>> {
  using type = A;
};
template <class K, class V, class Compare, class Allocator>
struct ElementOf<std::map<K, V, Compare, Allocator>> {
  using type = V;
};
template <class K, class V>
struct ElementOf<Data::HashMap::Internal::HashMap<K, V>> {
  using type = V;
};
template <class R, class E>
struct ElementOf<std::function<R(E)>> {
  using type = R;
};
template <class FA>
using Element = typename ElementOf<FA>::type;

template <class FA, class G>
concept ZipsBackTo = requires(const FA& x) {
  { ::Data::Zipmesh::Internal::zipWith(G{}, x, x) } -> std::same_as<FA>;
};

struct Apply {
  template <class F, class X>
  auto operator()(const F& f, const X& x) const {
    return std::invoke(f, x);
  }
};
// The sequencings read only the side they keep: the library's instances hand them
// the stored cells, an instance written against plain elements the values.
struct KeepRight {
  static constexpr bool wantsCells = true;
  template <class X, class Y>
  support::UnlazyT<Y> operator()(const X&, const Y& y) const {
    return support::evaluate(y);
  }
};
struct KeepLeft {
  static constexpr bool wantsCells = true;
  template <class X, class Y>
  support::UnlazyT<X> operator()(const X& x, const Y&) const {
    return support::evaluate(x);
  }
};

// Raises the error of a repetition count below 1.
[[noreturn]] void stimesNotPositive();

}  // namespace detail

// Whether Zippy<FA> is a semigroup: FA zips, its elements are a semigroup
// (Zipmesh::Internal::IsSemigroup), and combining gives FA again (deferred elements
// stay deferred, plain ones stay plain).
template <class FA>
concept ClosedZippy = Zipmesh::Internal::IsZip<FA> && requires {
  typename detail::Element<FA>;
} && Zipmesh::Internal::IsSemigroup<support::UnlazyT<detail::Element<FA>>> &&
    (detail::ZipsBackTo<FA, detail::Combine> || detail::ZipsBackTo<FA, detail::CombineNow>);

// ---------------------------------------------------------------------------
// Semigroup and monoid
// ---------------------------------------------------------------------------

// x <> y: the element <> at every position both have, of the operands' own type. Over
// deferred elements each combination is a cell computed when read; over plain elements
// it is computed when the container makes the element (for a list, as its cell is
// reached; for an optional, a vector or a map, during the call).
template <ClosedZippy FA>
[[nodiscard]] Zippy<FA> operator+(const Zippy<FA>& x, const Zippy<FA>& y) {
  if constexpr (detail::ZipsBackTo<FA, detail::Combine>)
    return {Zipmesh::Internal::zipWith(detail::Combine{}, x.getZippy, y.getZippy)};
  else
    return {Zipmesh::Internal::zipWith(detail::CombineNow{}, x.getZippy, y.getZippy)};
}

// x1 <> (x2 <> (... <> xn)).
template <ClosedZippy FA>
[[nodiscard]] Zippy<FA> sconcat(const Zippy<FA>& first, const std::vector<Zippy<FA>>& rest) {
  if (rest.empty()) return first;
  Zippy<FA> acc = rest.back();
  for (auto it = rest.rbegin() + 1; it != rest.rend(); ++it) acc = *it + acc;
  return first + acc;
}

// x combined with itself n times by repeated doubling; n below 1 raises a FatalError.
template <ClosedZippy FA>
[[nodiscard]] Zippy<FA> stimes(std::int64_t n, const Zippy<FA>& x) {
  if (n < 1) detail::stimesNotPositive();
  // Doubling x while accumulating the odd parts, as binary exponentiation.
  std::optional<Zippy<FA>> acc;
  Zippy<FA> power = x;
  for (;;) {
    if (n % 2 == 1) acc = acc ? Zippy<FA>(power + *acc) : power;
    n /= 2;
    if (n == 0) return *acc;
    power = power + power;
  }
}

// ---------------------------------------------------------------------------
// Functor, Apply and Applicative
// ---------------------------------------------------------------------------

template <class F, class FA>
[[nodiscard]] auto fmap(F f, const Zippy<FA>& x) {
  return Zippy{support::fmap(std::move(f), x.getZippy)};
}

// v <$ x: v at every position of x.
template <class V, class FA>
[[nodiscard]] auto replace(V v, const Zippy<FA>& x) {
  return fmap([v = std::move(v)](const auto&) { return v; }, x);
}

// The application: each function applied to the argument at its position.
template <class FF, class FA>
  requires Zipmesh::Internal::IsZip<FF>
[[nodiscard]] auto apply(const Zippy<FF>& fs, const Zippy<FA>& xs) {
  return Zippy{Zipmesh::Internal::zipWith(detail::Apply{}, fs.getZippy, xs.getZippy)};
}
template <class FF, class FA>
  requires Zipmesh::Internal::IsRepeat<FF>
[[nodiscard]] auto ap(const Zippy<FF>& fs, const Zippy<FA>& xs) { return apply(fs, xs); }

template <class G, class FA, class FB>
  requires Zipmesh::Internal::IsRepeat<FA>
[[nodiscard]] auto liftA2(G g, const Zippy<FA>& x, const Zippy<FB>& y) {
  return Zippy{Zipmesh::Internal::zipWith(std::move(g), x.getZippy, y.getZippy)};
}
// g partially applied to x's elements, then applied to y's.
template <class G, class FA, class FB>
  requires Zipmesh::Internal::IsZip<FA>
[[nodiscard]] auto liftF2(G g, const Zippy<FA>& x, const Zippy<FB>& y) {
  auto partial =
      fmap([g = std::move(g)](
               const auto& a) { return [g, a](const auto& b) { return std::invoke(g, a, b); }; },
           x);
  return apply(partial, y);
}

// The right-keeping and left-keeping sequencings: y's (x's) element at every position
// both have; the other side's elements are not read.
template <class FA, class FB>
  requires Zipmesh::Internal::IsZip<FA>
[[nodiscard]] auto applyRight(const Zippy<FA>& x, const Zippy<FB>& y) {
  return Zippy{Zipmesh::Internal::zipWith(detail::KeepRight{}, x.getZippy, y.getZippy)};
}
template <class FA, class FB>
  requires Zipmesh::Internal::IsZip<FA>
[[nodiscard]] auto applyLeft(const Zippy<FA>& x, const Zippy<FB>& y) {
  return Zippy{Zipmesh::Internal::zipWith(detail::KeepLeft{}, x.getZippy, y.getZippy)};
}
template <class FA, class FB>
  requires Zipmesh::Internal::IsRepeat<FA>
[[nodiscard]] auto thenRight(const Zippy<FA>& x, const Zippy<FB>& y) { return applyRight(x, y); }
template <class FA, class FB>
  requires Zipmesh::Internal::IsRepeat<FA>
[[nodiscard]] auto thenLeft(const Zippy<FA>& x, const Zippy<FB>& y) { return applyLeft(x, y); }

// pure<FA>(v): v at every position.
template <class FA, class V>
  requires Zipmesh::Internal::IsRepeat<FA>
[[nodiscard]] auto pure(V v) { return Zippy{Zipmesh::Internal::repeat<FA>(std::move(v))}; }

}  // namespace Data::Zip

// mempty repeats the element mempty; mappend zips with the element mappend (the
// element semigroup of a monoid is its mappend, so it is `+`).
template <Data::Zip::ClosedZippy FA>
  requires Data::Zipmesh::Internal::IsRepeat<FA> &&
      support::IsMonoid<support::UnlazyT<Data::Zip::detail::Element<FA>>> &&
      std::same_as<decltype(Data::Zipmesh::Internal::repeat<FA>(
                       std::declval<Data::Zip::detail::Element<FA>>())),
                   FA>
struct support::Monoid<Data::Zip::Zippy<FA>> {
  using Element = Data::Zip::detail::Element<FA>;
  static Data::Zip::Zippy<FA> mempty() {
    return {
        Data::Zipmesh::Internal::repeat<FA>(Element(support::mempty<support::UnlazyT<Element>>()))};
  }
  static Data::Zip::Zippy<FA> mappend(const Data::Zip::Zippy<FA>& x,
                                      const Data::Zip::Zippy<FA>& y) {
    return x + y;
  }
};

namespace Data::Zip {

// The right fold of mappend ending in mempty.
template <class FA>
  requires support::IsMonoid<Zippy<FA>>
[[nodiscard]] Zippy<FA> mconcat(const std::vector<Zippy<FA>>& xs) {
  Zippy<FA> acc = support::mempty<Zippy<FA>>();
  for (auto it = xs.rbegin(); it != xs.rend(); ++it) acc = support::mappend(*it, acc);
  return acc;
}

}  // namespace Data::Zip

template <class FA>
struct support::Functor<Data::Zip::Zippy<FA>> {
  template <class F>
  static auto fmap(F f, const Data::Zip::Zippy<FA>& x) {
    return Data::Zip::fmap(std::move(f), x);
  }
};

// "Zippy {getZippy = <container at precedence 0>}", in parentheses at 11 and above.
template <support::Showable FA>
struct support::Show<Data::Zip::Zippy<FA>> {
  static void showsPrec(std::string& out, int prec, const Data::Zip::Zippy<FA>& x) {
    support::showParen(out, prec >= support::appArgPrec, [&](std::string& o) {
      o.append("Zippy {getZippy = ");
      support::showsPrec(o, 0, x.getZippy);
      o.push_back('}');
    });
  }
};

// The record form token by token, in any number of parentheses; refused above
// precedence 11 unless parenthesised.
template <support::Readable FA>
struct support::Read<Data::Zip::Zippy<FA>> {
  static std::optional<Data::Zip::Zippy<FA>> readPrec(Input& in, int prec) {
    return support::parens(in, prec, [](Input& i, int p) -> std::optional<Data::Zip::Zippy<FA>> {
      if (p > support::appArgPrec) return std::nullopt;
      if (!support::expect(i, TokenKind::Ident, "Zippy") ||
          !support::expect(i, TokenKind::Punc, "{") ||
          !support::expect(i, TokenKind::Ident, "getZippy") ||
          !support::expect(i, TokenKind::Symbol, "="))
        return std::nullopt;
      std::optional<FA> held = support::readPrec<FA>(i, 0);
      if (!held || !support::expect(i, TokenKind::Punc, "}")) return std::nullopt;
      return Data::Zip::Zippy<FA>{std::move(*held)};
    });
  }
};
