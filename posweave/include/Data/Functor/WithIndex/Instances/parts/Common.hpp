// Data/Functor/WithIndex/Instances/parts/Common.hpp: what the indexed folds of every
// container share. Part of module Data.Functor.WithIndex.Instances; include
// <Data/Functor/WithIndex/Instances.hpp>.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"
#include "support/Ref.hpp"

namespace Data::Functor::WithIndex::Instances::detail {

// The accumulator type of a fold started from z, whether z is a plain B or a Lazy<B>.
template <class Z>
using AccOf = support::UnlazyT<std::remove_cvref_t<Z>>;

// A step's result as a Lazy<B>: a Lazy<B> as delivered, anything else converted to B
// and stored ready.
template <class B, class R>
support::Lazy<B> toLazy(R&& r) {
  if constexpr (std::is_same_v<std::remove_cvref_t<R>, support::Lazy<B>>)
    return std::forward<R>(r);
  else
    return support::Lazy<B>(B(std::forward<R>(r)));
}

// A step's result as a B, forcing it when the step delivered a Lazy<B>.
template <class B, class R>
B toValue(R&& r) {
  if constexpr (std::is_same_v<std::remove_cvref_t<R>, support::Lazy<B>>)
    return r.force();
  else
    return B(std::forward<R>(r));
}

// The function of a deferred map, as each pending element keeps it. A function that is
// trivially copyable, at most two pointers wide and called as const (a function
// pointer, a lambda without captures or with one or two references) is copied into
// every element: cheaper than the two count updates a shared copy costs per element,
// and an empty one takes no room. Any other is one counted copy that every element
// points to, so a function with state of its own has one state for all elements.
template <class F, class... Args>
class MappedFunction {
  static constexpr bool copied = std::is_trivially_copyable_v<F> &&
                                 sizeof(F) <= 2 * sizeof(void*) &&
                                 std::is_invocable_v<const F&, Args...>;
  struct Shared : support::RefCounted {
    explicit Shared(F&& g) : f(std::move(g)) {}
    F f;
  };
  using Held = std::conditional_t<copied, F, support::Ref<Shared>>;

 public:
  explicit MappedFunction(F f) : held_(make(std::move(f))) {}

  template <class... Xs>
  decltype(auto) operator()(Xs&&... xs) const {
    if constexpr (copied)
      return std::invoke(held_, std::forward<Xs>(xs)...);
    else
      return std::invoke(held_->f, std::forward<Xs>(xs)...);
  }

 private:
  static Held make(F&& f) {
    if constexpr (copied)
      return Held(std::move(f));
    else
      return support::Ref<Shared>::adopt(new Shared(std::move(f)));
  }

  [[no_unique_address]] Held held_;
};

// The monoidal combination of at(lo), ..., at(hi - 1), in that order, each operand
// handed to mappendLazy unevaluated. Halving the range keeps the nesting, and so the
// stack, at log2(hi - lo) levels; by associativity the value is that of nesting to the
// right, and at(i) still runs in ascending i, stopping where the monoid stops reading.
template <class M, class At>
M foldMapRange(std::int64_t lo, std::int64_t hi, At& at) {
  if (hi - lo == 0) return support::Monoid<M>::mempty();
  if (hi - lo == 1) return M(at(lo));
  const std::int64_t mid = lo + (hi - lo) / 2;
  return support::mappendLazy<M>([&] { return foldMapRange<M>(lo, mid, at); },
                                 [&] { return foldMapRange<M>(mid, hi, at); });
}

// acc <> next(), the strict fold's step: acc handed over by move, next computed only if
// the monoid reads it.
template <class M, class Next>
M mappendStep(M& acc, Next&& next) {
  return support::mappendLazy<M>([&acc]() -> M { return std::move(acc); },
                                 [&next]() -> M { return M(next()); });
}

}  // namespace Data::Functor::WithIndex::Instances::detail
