// Data/Functor/WithIndex/Instances/parts/Common.hpp: what the indexed folds of every
// container share. Part of module Data.Functor.WithIndex.Instances; include
// <Data/Functor/WithIndex/Instances.hpp>.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"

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
