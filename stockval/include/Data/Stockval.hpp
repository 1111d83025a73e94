// Data/Stockval.hpp: a designated default value for types, derived field by field for
// aggregates. Page: docs/stockval.md.
//
//   using Data::Stockval::def;
//   struct Config { int retries; std::optional<std::string> proxy; std::vector<int> ports; };
//   Config c = def<Config>();   // {0, std::nullopt, {}}
//
// def<T>() is T's default; HasDefault<T> says whether T has one. Asking for the
// default of a type without one does not compile. A type gets its own default by
// specialising Default<T> with `static T def()`.
//
// The defaults:
//   arithmetic types (signed char, unsigned char and the wider integers, float,
//     double, long double)             0 (floating: +0.0)
//   mpz_class                          0
//   mpq_class                          0/1
//   std::complex<T>                    def<T>() for both parts
//   std::function<R(Args...)>          ignores its arguments and returns def<R>()
//                                      (with R = void: does nothing)
//   std::optional<T>                   empty
//   support::Unit                      the unit
//   std::vector, std::basic_string     empty
//   std::strong_ordering               equal
//   support::All, Any                  All{true}, Any{false}
//   support::First, Last               wrapping an empty optional
//   support::Sum<T>, Product<T>        the monoid identities: Sum{0}, Product{1}
//   support::Endo<A>                   the identity function
//   support::Dual<T>                   Dual{def<T>()}
//   support::LazyList<T>               the empty list
//   std::pair and std::tuple of 2 to 7 components
//                                      each component's default
//   an aggregate struct of at most 16 fields, all with defaults, after any number
//     of empty base classes            built from def of each field, in order (an
//                                      empty base from its own def); no fields: T{}
// bool and the character types (char, wchar_t, char8_t, char16_t, char32_t) have no
// default, nor does anything not listed. An aggregate's default is not its
// value-initialisation: an optional field is empty, an All field is All{true}, a
// Product<int> field is Product{1}, and a default member initialiser is not used
// (`struct P { int port = 8080; }` defaults to port 0). An aggregate with a base class
// that has fields, or with an array, reference or union field, has no default.
// HasDefault<T> is a plain yes or no for every T; it never fails to compile.
//
// Costs: constant defaults are compile-time constants; none allocates.
#pragma once

#include <gmpxx.h>

#include <compare>
#include <complex>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/LazyList.hpp"
#include "support/Monoid.hpp"
#include "support/Unit.hpp"

namespace Data::Stockval {

// The customisation point: a specialisation gives `static T def()`.
template <class T, class = void>
struct Default;

template <class T>
concept HasDefault = requires {
  { Default<std::remove_cv_t<T>>::def() } -> std::same_as<std::remove_cv_t<T>>;
};

template <class T>
  requires HasDefault<T>
[[nodiscard]] constexpr std::remove_cv_t<T> def() { return Default<std::remove_cv_t<T>>::def(); }

// ---------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------

namespace detail {

template <class T>
concept CharacterType = std::same_as<T, char> || std::same_as<T, wchar_t> ||
    std::same_as<T, char8_t> || std::same_as<T, char16_t> || std::same_as<T, char32_t>;

template <class T>
concept Number = std::is_arithmetic_v<T> && !std::same_as<T, bool> && !CharacterType<T>;

}  // namespace detail

template <detail::Number T>
struct Default<T> {
  static constexpr T def() noexcept { return T(0); }
};

template <>
struct Default<mpz_class> {
  static mpz_class def();
};

template <>
struct Default<mpq_class> {
  static mpq_class def();
};

template <HasDefault T>
struct Default<std::complex<T>> {
  static std::complex<T> def() { return {Data::Stockval::def<T>(), Data::Stockval::def<T>()}; }
};

// ---------------------------------------------------------------------------------------
// Functions
// ---------------------------------------------------------------------------------------

template <class R, class... Args>
  requires std::is_void_v<R> || HasDefault<R>
struct Default<std::function<R(Args...)>> {
  static std::function<R(Args...)> def() {
    return [](auto&&...) -> R {
      if constexpr (!std::is_void_v<R>) return Data::Stockval::def<R>();
    };
  }
};

// ---------------------------------------------------------------------------------------
// Containers and constants
// ---------------------------------------------------------------------------------------

template <class T>
struct Default<std::optional<T>> {
  static constexpr std::optional<T> def() noexcept { return std::nullopt; }
};

template <>
struct Default<support::Unit> {
  static constexpr support::Unit def() noexcept { return {}; }
};

template <class T, class Allocator>
struct Default<std::vector<T, Allocator>> {
  static std::vector<T, Allocator> def() noexcept { return {}; }
};

template <class C, class Traits, class Allocator>
struct Default<std::basic_string<C, Traits, Allocator>> {
  static std::basic_string<C, Traits, Allocator> def() noexcept { return {}; }
};

template <class T>
struct Default<support::LazyList<T>> {
  static support::LazyList<T> def() { return {}; }
};

template <>
struct Default<std::strong_ordering> {
  static constexpr std::strong_ordering def() noexcept { return std::strong_ordering::equal; }
};

// ---------------------------------------------------------------------------------------
// Monoid wrappers
//
// Sum and Product have a default only where they are monoids (over numbers); the
// constraint sits on def() so that the wrappers are not taken for aggregates.
// ---------------------------------------------------------------------------------------

template <>
struct Default<support::All> {
  static constexpr support::All def() noexcept { return {true}; }
};

template <>
struct Default<support::Any> {
  static constexpr support::Any def() noexcept { return {false}; }
};

template <class T>
struct Default<support::First<T>> {
  static constexpr support::First<T> def() noexcept { return {std::nullopt}; }
};

template <class T>
struct Default<support::Last<T>> {
  static constexpr support::Last<T> def() noexcept { return {std::nullopt}; }
};

template <class T>
struct Default<support::Sum<T>> {
  static support::Sum<T> def() requires support::IsMonoid<support::Sum<T>> {
    return support::Monoid<support::Sum<T>>::mempty();
  }
};

template <class T>
struct Default<support::Product<T>> {
  static support::Product<T> def() requires support::IsMonoid<support::Product<T>> {
    return support::Monoid<support::Product<T>>::mempty();
  }
};

template <class A>
struct Default<support::Endo<A>> {
  static support::Endo<A> def() { return support::Monoid<support::Endo<A>>::mempty(); }
};

template <HasDefault T>
struct Default<support::Dual<T>> {
  static support::Dual<T> def() { return {Data::Stockval::def<T>()}; }
};

// ---------------------------------------------------------------------------------------
// Tuples
// ---------------------------------------------------------------------------------------

template <HasDefault A, HasDefault B>
struct Default<std::pair<A, B>> {
  static std::pair<A, B> def() { return {Data::Stockval::def<A>(), Data::Stockval::def<B>()}; }
};

template <HasDefault... Ts>
  requires(sizeof...(Ts) >= 2 && sizeof...(Ts) <= 7)
struct Default<std::tuple<Ts...>> {
  static std::tuple<Ts...> def() { return {Data::Stockval::def<Ts>()...}; }
};

// ---------------------------------------------------------------------------------------
// Aggregates
//
// C++ cannot list a class's fields, so the derivation finds them by probing which
// brace lists initialise the type, reads the declared field types off a structured
// binding, and builds the default as T{def of each field...}. A structured binding of
// the wrong arity is a hard error, so the binding is taken only once the probes agree
// on the shape; every shape they cannot vouch for has no default (HasDefault is false):
//
//   supported   leading empty base classes (each its own def<Base>()), then direct
//               fields of the type itself, at most maxFields of them
//   refused     a base class with fields, an array field, a reference field, a union
//               (anonymous or named) field, a field that `{}` cannot initialise
//
// std::array and other aggregates with a tuple protocol bind through it instead.
// A default member initialiser is not consulted: def gives def of the field's type.
// ---------------------------------------------------------------------------------------

namespace detail {

inline constexpr std::size_t maxFields = 16;

// Converts to anything, for counting fields; never called. Brace elision lets a run
// of these fill an array field element by element; it binds no lvalue reference.
struct AnyField {
  template <class U>
  operator U() const;
};
// Bind to any lvalue or rvalue reference, for finding reference fields.
struct AnyLvalueRef {
  template <class U>
  operator U&() const;
};
struct AnyRvalueRef {
  template <class U>
  operator U&&() const;
};
// Converts only to a union type (a named or an anonymous union field).
struct UnionOnly {
  template <class U>
    requires std::is_union_v<U>
  operator U() const;
};
// Convert only to a base class of T with fields, or only to an empty one. An empty
// base is built from its own default.
template <class T>
struct BaseWithFields {
  template <class U>
    requires(std::is_base_of_v<U, T> && !std::is_same_v<U, T> && !std::is_empty_v<U>)
  operator U() const;
};
template <class T>
struct EmptyBase {
  template <class U>
    requires(std::is_base_of_v<U, T> && !std::is_same_v<U, T> && std::is_empty_v<U>)
  operator U() const {
    if constexpr (HasDefault<U>)
      return Data::Stockval::def<U>();
    else
      return U{};
  }
};

template <class P, std::size_t>
using Repeated = P;

// Whether T{Bases{}..., N times `{}`, Tail{}...} is valid. A `{}` initialises exactly
// one element, whatever its type (no brace elision), so a run of them counts fields.
template <class T, std::size_t N, class Bases, class... Tail>
struct BracesThen;
template <class T, std::size_t N, class... Bases, class... Tail>
struct BracesThen<T, N, std::tuple<Bases...>, Tail...> {
  static constexpr bool valid() {
    if constexpr (N == 0) {
      return requires { T{Bases{}..., Tail{}...}; };
    } else if constexpr (N == 1) {
      return requires { T{Bases{}..., {}, Tail{}...}; };
    } else if constexpr (N == 2) {
      return requires { T{Bases{}..., {}, {}, Tail{}...}; };
    } else if constexpr (N == 3) {
      return requires { T{Bases{}..., {}, {}, {}, Tail{}...}; };
    } else if constexpr (N == 4) {
      return requires { T{Bases{}..., {}, {}, {}, {}, Tail{}...}; };
    } else if constexpr (N == 5) {
      return requires { T{Bases{}..., {}, {}, {}, {}, {}, Tail{}...}; };
    } else if constexpr (N == 6) {
      return requires { T{Bases{}..., {}, {}, {}, {}, {}, {}, Tail{}...}; };
    } else if constexpr (N == 7) {
      return requires { T{Bases{}..., {}, {}, {}, {}, {}, {}, {}, Tail{}...}; };
    } else if constexpr (N == 8) {
      return requires { T{Bases{}..., {}, {}, {}, {}, {}, {}, {}, {}, Tail{}...}; };
    } else if constexpr (N == 9) {
      return requires { T{Bases{}..., {}, {}, {}, {}, {}, {}, {}, {}, {}, Tail{}...}; };
    } else if constexpr (N == 10) {
      return requires { T{Bases{}..., {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, Tail{}...}; };
    } else if constexpr (N == 11) {
      return requires { T{Bases{}..., {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, Tail{}...}; };
    } else if constexpr (N == 12) {
      return requires { T{Bases{}..., {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, Tail{}...}; };
    } else if constexpr (N == 13) {
      return requires {
        T{Bases{}..., {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, Tail{}...};
      };
    } else if constexpr (N == 14) {
      return requires {
        T{Bases{}..., {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, Tail{}...};
      };
    } else if constexpr (N == 15) {
      return requires {
        T{Bases{}..., {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, Tail{}...};
      };
    } else if constexpr (N == 16) {
      return requires {
        T{Bases{}..., {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, Tail{}...};
      };
    } else if constexpr (N == 17) {
      return requires {
        T{Bases{}..., {}, {}, {}, {}, {}, {}, {}, {},       {},
          {},         {}, {}, {}, {}, {}, {}, {}, Tail{}...};
      };
    } else {
      return false;
    }
  }
};

template <class T, std::size_t K>
struct EmptyBasesOf {
  template <std::size_t... I>
  static std::tuple<Repeated<EmptyBase<T>, I>...> make(std::index_sequence<I...>);
  using type = decltype(make(std::make_index_sequence<K>{}));
};
template <class T, std::size_t K, std::size_t N, class... Tail>
constexpr bool bracesThen() {
  return BracesThen<T, N, typename EmptyBasesOf<T, K>::type, Tail...>::valid();
}

// The number of leading empty base classes, or more than maxFields when a base with
// fields comes first (checked at each position, so that an empty base is never reached
// by brace elision into a base with fields).
template <class T, std::size_t K = 0>
constexpr std::size_t emptyBases() {
  if constexpr (K > maxFields || bracesThen<T, K, 0, BaseWithFields<T>>())
    return maxFields + 1;
  else if constexpr (bracesThen<T, K, 0, EmptyBase<T>>())
    return emptyBases<T, K + 1>();
  else
    return K;
}

// The longest run of `{}` after K empty bases (capped just past maxFields).
template <class T, std::size_t K, std::size_t N = 0>
constexpr std::size_t bracedFields() {
  if constexpr (N <= maxFields && bracesThen<T, K, N + 1>())
    return bracedFields<T, K, N + 1>();
  else
    return N;
}

template <class T, std::size_t K, std::size_t... J>
constexpr bool anyUnionField(std::index_sequence<J...>) {
  return (bracesThen<T, K, J, UnionOnly>() || ...);
}

// How the derivation may read T: `bindable` when a structured binding of `fields`
// names is sure to be valid after `bases` leading empty bases.
struct Shape {
  bool bindable = false;
  std::size_t bases = 0;
  std::size_t fields = 0;
};

template <class T>
constexpr Shape shapeOf() {
  if constexpr (requires { std::tuple_size<T>::value; }) {
    // A tuple protocol (std::array): the binding goes through it.
    return {std::tuple_size<T>::value <= maxFields, 0, std::tuple_size<T>::value};
  } else {
    constexpr std::size_t k = emptyBases<T>();
    if constexpr (k > maxFields) {
      return {};  // a base class with fields, which a binding cannot reach
    } else {
      constexpr std::size_t n = bracedFields<T, k>();
      // A field `{}` cannot initialise (a reference, say) ends the run early when it has
      // a default member initialiser; the probes find it past the run.
      if constexpr (n > maxFields || bracesThen<T, k, n, AnyField>() ||
                    bracesThen<T, k, n, AnyLvalueRef>() || bracesThen<T, k, n, AnyRvalueRef>() ||
                    anyUnionField<T, k>(std::make_index_sequence<n>{}))
        return {};
      else
        return {true, k, n};
    }
  }
}

// The declared types of the N fields of x, as std::tuple<...>; only its type is used.
template <std::size_t N, class T>
auto fieldTypesOf(T& x) {
  if constexpr (N == 1) {
    [[maybe_unused]] auto& [f1] = x;
    return std::type_identity<std::tuple<decltype(f1)>>{};
  } else if constexpr (N == 2) {
    [[maybe_unused]] auto& [f1, f2] = x;
    return std::type_identity<std::tuple<decltype(f1), decltype(f2)>>{};
  } else if constexpr (N == 3) {
    [[maybe_unused]] auto& [f1, f2, f3] = x;
    return std::type_identity<std::tuple<decltype(f1), decltype(f2), decltype(f3)>>{};
  } else if constexpr (N == 4) {
    [[maybe_unused]] auto& [f1, f2, f3, f4] = x;
    return std::type_identity<std::tuple<decltype(f1), decltype(f2), decltype(f3), decltype(f4)>>{};
  } else if constexpr (N == 5) {
    [[maybe_unused]] auto& [f1, f2, f3, f4, f5] = x;
    return std::type_identity<
        std::tuple<decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5)>>{};
  } else if constexpr (N == 6) {
    [[maybe_unused]] auto& [f1, f2, f3, f4, f5, f6] = x;
    return std::type_identity<std::tuple<decltype(f1), decltype(f2), decltype(f3), decltype(f4),
                                         decltype(f5), decltype(f6)>>{};
  } else if constexpr (N == 7) {
    [[maybe_unused]] auto& [f1, f2, f3, f4, f5, f6, f7] = x;
    return std::type_identity<std::tuple<decltype(f1), decltype(f2), decltype(f3), decltype(f4),
                                         decltype(f5), decltype(f6), decltype(f7)>>{};
  } else if constexpr (N == 8) {
    [[maybe_unused]] auto& [f1, f2, f3, f4, f5, f6, f7, f8] = x;
    return std::type_identity<std::tuple<decltype(f1), decltype(f2), decltype(f3), decltype(f4),
                                         decltype(f5), decltype(f6), decltype(f7), decltype(f8)>>{};
  } else if constexpr (N == 9) {
    [[maybe_unused]] auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9] = x;
    return std::type_identity<
        std::tuple<decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5),
                   decltype(f6), decltype(f7), decltype(f8), decltype(f9)>>{};
  } else if constexpr (N == 10) {
    [[maybe_unused]] auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10] = x;
    return std::type_identity<
        std::tuple<decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5),
                   decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10)>>{};
  } else if constexpr (N == 11) {
    [[maybe_unused]] auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11] = x;
    return std::type_identity<std::tuple<decltype(f1), decltype(f2), decltype(f3), decltype(f4),
                                         decltype(f5), decltype(f6), decltype(f7), decltype(f8),
                                         decltype(f9), decltype(f10), decltype(f11)>>{};
  } else if constexpr (N == 12) {
    [[maybe_unused]] auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12] = x;
    return std::type_identity<std::tuple<
        decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6),
        decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12)>>{};
  } else if constexpr (N == 13) {
    [[maybe_unused]] auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13] = x;
    return std::type_identity<
        std::tuple<decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5),
                   decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10),
                   decltype(f11), decltype(f12), decltype(f13)>>{};
  } else if constexpr (N == 14) {
    [[maybe_unused]] auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14] = x;
    return std::type_identity<
        std::tuple<decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5),
                   decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10),
                   decltype(f11), decltype(f12), decltype(f13), decltype(f14)>>{};
  } else if constexpr (N == 15) {
    [[maybe_unused]] auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15] = x;
    return std::type_identity<
        std::tuple<decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5),
                   decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10),
                   decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15)>>{};
  } else if constexpr (N == 16) {
    [[maybe_unused]] auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16] =
        x;
    return std::type_identity<std::tuple<
        decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6),
        decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12),
        decltype(f13), decltype(f14), decltype(f15), decltype(f16)>>{};
  } else {
    return std::type_identity<std::tuple<>>{};
  }
}

template <class T>
using FieldTypes = typename decltype(fieldTypesOf<shapeOf<T>().fields>(std::declval<T&>()))::type;

template <class T>
concept Aggregate = std::is_class_v<T> && std::is_aggregate_v<T>;

// Each a separate concept, so that a shape found unreadable stops the check before a
// binding is attempted.
template <class T>
concept Bindable = shapeOf<T>()
.bindable;

template <class T, class Fields = FieldTypes<T>>
struct Build;
template <class T, class... Fs>
struct Build<T, std::tuple<Fs...>> {
  using Bases = typename EmptyBasesOf<T, shapeOf<T>().bases>::type;
  template <class... Bs>
  static constexpr bool validWith(std::tuple<Bs...>*) {
    return (HasDefault<Fs> && ...) && requires { T{Bs{}..., Data::Stockval::def<Fs>()...}; };
  }
  static constexpr bool valid = validWith(static_cast<Bases*>(nullptr));
  template <class... Bs>
  static T make(std::tuple<Bs...>*) {
    return T{Bs{}..., Data::Stockval::def<Fs>()...};
  }
  static T make() { return make(static_cast<Bases*>(nullptr)); }
};

template <class T>
concept Derivable = Aggregate<T> && Bindable<T> && Build<T>::valid;

}  // namespace detail

template <detail::Derivable T>
struct Default<T> {
  static T def() { return detail::Build<T>::make(); }
};

}  // namespace Data::Stockval
