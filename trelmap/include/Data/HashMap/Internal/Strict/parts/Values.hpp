// Data/HashMap/Internal/Strict/parts/Values.hpp: how the value-strict operations
// call the caller's functions and evaluate what they store, and the module's three
// internal sentinels. Part of module Data.HashMap.Internal.Strict; include
// <Data/HashMap/Internal/Strict.hpp>.
#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Data/HashMap/Internal.hpp"

namespace Data::HashMap::Internal::Strict {

// "Data.HashMap.alterF internal error: hit test_bottom"
[[noreturn]] void test_bottom();
// "Data.HashMap.alterF internal error: hit bogus#"
[[noreturn]] void bogusRaw();
// "Data.HashMap.alterF internal error: impossible adjust"
[[noreturn]] void impossibleAdjust();

namespace detail {

// A function with one fixed signature (a function, a function pointer, or an object
// with a single non-template call operator): asking whether it accepts stored
// values instantiates nothing of its body.
template <class F>
concept FixedSignature = std::is_function_v<std::remove_pointer_t<std::decay_t<F>>> || requires {
  &std::remove_cvref_t<F>::operator();
};

// Whether f asks for the stored values (support::Lazy) rather than plain ones.
template <class F, class... Args>
concept TakesStored = FixedSignature<F> && std::is_invocable_v<F&, const Args&...>;

template <class T>
[[nodiscard]] const T& plain(const T& x) noexcept {
  return x;
}
template <class T>
[[nodiscard]] const T& plain(const support::Lazy<T>& x) {
  return x.force();
}

// f applied to keys and stored values. A function that takes support::Lazy
// parameters receives the stored values and evaluates only what it uses; any other
// function receives the values themselves, evaluated left to right before it runs.
template <class F, class... Args>
decltype(auto) call(F& f, const Args&... args) {
  if constexpr (TakesStored<F, Args...>) {
    return std::invoke(f, args...);
  } else {
    std::tuple<decltype(plain(args))...> values{plain(args)...};  // braces: left to right
    return std::apply(f, values);
  }
}

// A value to store (a V or a support::Lazy<V>), evaluated first. A pending cell is
// kept, now evaluated, so it stays the same object.
template <class V, class R>
[[nodiscard]] support::Lazy<V> evaluated(R&& r) {
  support::Lazy<V> x(std::forward<R>(r));
  (void)x.force();
  return x;
}

// An optional result (of V or of support::Lazy<V>) as an optional stored value,
// evaluated.
template <class V, class R>
[[nodiscard]] std::optional<support::Lazy<V>> evaluatedOptional(R&& r) {
  if (!r) return std::nullopt;
  return evaluated<V>(std::move(*r));
}

}  // namespace detail

}  // namespace Data::HashMap::Internal::Strict
