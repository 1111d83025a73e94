// Shared helpers of the zipmesh tests: lists from literals, probe lists that count the
// cells they give and fail past a chosen cell, and reading results back as plain values.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Data/Zipmesh/Internal.hpp"
#include "support/Show.hpp"

namespace fixture {

using support::LazyList;

inline LazyList<int> list(std::vector<int> xs) { return LazyList<int>::fromVector(std::move(xs)); }

// The list from, from+1, ... (endless when `length` is empty); reading cell k counts
// one in *reads and, when k >= failAt, raises instead.
inline LazyList<int> probe(std::shared_ptr<int> reads, std::optional<int> length = std::nullopt,
                           int failAt = 1 << 30, int from = 0) {
  return LazyList<int>::unfold(0, [=](int k) -> std::optional<std::pair<int, int>> {
    if (k >= failAt) throw std::runtime_error("probe read past cell " + std::to_string(failAt));
    ++*reads;
    if (length && k >= *length) return std::nullopt;
    return std::pair(from + k, k + 1);
  });
}

// The text form of the first n elements (all when n is negative), forcing each.
template <class T>
std::string showTake(const LazyList<T>& xs, int n = -1) {
  return support::show(n < 0 ? xs : xs.take(static_cast<std::size_t>(n)));
}

template <class T>
std::size_t length(const LazyList<T>& xs) {
  std::size_t n = 0;
  for (auto it = xs.begin(); it != std::default_sentinel; ++it) ++n;
  return n;
}

}  // namespace fixture
