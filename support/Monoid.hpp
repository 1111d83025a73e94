// support/Monoid.hpp: the standard monoid wrappers, each a one-field struct that picks
// a way of combining the value it wraps, with its support::Monoid instance.
//
//   support::mappend(support::Sum<int>{2}, support::Sum<int>{3});  // Sum{5}
//   support::mempty<support::All>();                              // All{true}
//
//   All, Any        Boolean "and" / "or"; identity true / false
//   Sum, Product    + / * of a number (anything built from 0 and 1 with + and *);
//                   identity 0 / 1
//   First, Last     the leftmost / rightmost present value of optionals; identity empty
//   Dual            a monoid with its arguments swapped; identity the wrapped identity
//   Endo            composition of functions from A to A (mappend(f, g) runs g, then
//                   f); identity the identity function
// Each compares (==, and <=> where the wrapped type has it) by its value, except
// Endo, which holds a function. All, Any, First and Last have a lazy combination
// (support::mappendLazy) that leaves alone an operand the result does not need: All
// stops at a false left side, Any at a true one, First at a present left value and
// Last at a present right value.
#pragma once

#include <compare>
#include <functional>
#include <optional>
#include <utility>

#include "support/Capabilities.hpp"

namespace support {

struct All {
  bool getAll = true;
  friend bool operator==(const All&, const All&) = default;
  friend auto operator<=>(const All&, const All&) = default;
};

struct Any {
  bool getAny = false;
  friend bool operator==(const Any&, const Any&) = default;
  friend auto operator<=>(const Any&, const Any&) = default;
};

template <class T>
struct Sum {
  T getSum;
  friend bool operator==(const Sum&, const Sum&) = default;
  friend auto operator<=>(const Sum&, const Sum&) = default;
};

template <class T>
struct Product {
  T getProduct;
  friend bool operator==(const Product&, const Product&) = default;
  friend auto operator<=>(const Product&, const Product&) = default;
};

template <class T>
struct First {
  std::optional<T> getFirst;
  friend bool operator==(const First&, const First&) = default;
  friend auto operator<=>(const First&, const First&) = default;
};

template <class T>
struct Last {
  std::optional<T> getLast;
  friend bool operator==(const Last&, const Last&) = default;
  friend auto operator<=>(const Last&, const Last&) = default;
};

template <class T>
struct Dual {
  T getDual;
  friend bool operator==(const Dual&, const Dual&) = default;
  friend auto operator<=>(const Dual&, const Dual&) = default;
};

template <class A>
struct Endo {
  std::function<A(A)> appEndo;
};

// A number for Sum and Product: made from the integers 0 and 1, closed under + and *.
template <class T>
concept Numeric = requires(const T& a, const T& b) {
  T(0);
  T(1);
  { a + b } -> std::convertible_to<T>;
  { a* b } -> std::convertible_to<T>;
};

template <>
struct Monoid<All> {
  static All mempty() { return {true}; }
  static All mappend(const All& a, const All& b) { return {a.getAll && b.getAll}; }
  template <class MakeA, class MakeB>
  static All mappendLazy(MakeA&& a, MakeB&& b) {
    return {All(a()).getAll && All(b()).getAll};
  }
};

template <>
struct Monoid<Any> {
  static Any mempty() { return {false}; }
  static Any mappend(const Any& a, const Any& b) { return {a.getAny || b.getAny}; }
  template <class MakeA, class MakeB>
  static Any mappendLazy(MakeA&& a, MakeB&& b) {
    return {Any(a()).getAny || Any(b()).getAny};
  }
};

template <Numeric T>
struct Monoid<Sum<T>> {
  static Sum<T> mempty() { return {T(0)}; }
  static Sum<T> mappend(const Sum<T>& a, const Sum<T>& b) { return {T(a.getSum + b.getSum)}; }
};

template <Numeric T>
struct Monoid<Product<T>> {
  static Product<T> mempty() { return {T(1)}; }
  static Product<T> mappend(const Product<T>& a, const Product<T>& b) {
    return {T(a.getProduct * b.getProduct)};
  }
};

template <class T>
struct Monoid<First<T>> {
  static First<T> mempty() { return {}; }
  static First<T> mappend(const First<T>& a, const First<T>& b) { return a.getFirst ? a : b; }
  template <class MakeA, class MakeB>
  static First<T> mappendLazy(MakeA&& a, MakeB&& b) {
    First<T> left = a();
    return left.getFirst ? left : First<T>(b());
  }
};

template <class T>
struct Monoid<Last<T>> {
  static Last<T> mempty() { return {}; }
  static Last<T> mappend(const Last<T>& a, const Last<T>& b) { return b.getLast ? b : a; }
  template <class MakeA, class MakeB>
  static Last<T> mappendLazy(MakeA&& a, MakeB&& b) {
    Last<T> right = b();
    return right.getLast ? right : Last<T>(a());
  }
};

template <IsMonoid T>
struct Monoid<Dual<T>> {
  static Dual<T> mempty() { return {Monoid<T>::mempty()}; }
  static Dual<T> mappend(const Dual<T>& a, const Dual<T>& b) {
    return {Monoid<T>::mappend(b.getDual, a.getDual)};
  }
};

template <class A>
struct Monoid<Endo<A>> {
  static Endo<A> mempty() {
    return {[](A x) { return x; }};
  }
  static Endo<A> mappend(const Endo<A>& f, const Endo<A>& g) {
    return {[f = f.appEndo, g = g.appEndo](A x) { return f(g(std::move(x))); }};
  }
};

}  // namespace support
