// Shared helpers of the zipmesh tests: lists from literals, probe lists that count the
// cells they give and fail past a chosen cell, and reading results back as plain values
// (lists, and maps as "{k: v, ...}").
#pragma once

#include <cstdint>
#include <map>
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

// The text form of a value, deferred cells and pairs of them read through.
template <class T>
std::string showValue(const support::Lazy<T>& x);
template <class A, class B>
std::string showValue(const std::pair<A, B>& p);
template <class T>
std::string showValue(const T& x) {
  return support::show(x);
}
template <class T>
std::string showValue(const support::Lazy<T>& x) {
  return showValue(x.force());
}
template <class A, class B>
std::string showValue(const std::pair<A, B>& p) {
  return "(" + showValue(p.first) + "," + showValue(p.second) + ")";
}

// "{k1: v1, k2: v2}" of the entries of a std::map, an IntMap or a HashMap, in their
// own order, each value forced and shown.
template <class K, class V, class C>
std::string showMap(const std::map<K, V, C>& m) {
  std::string out = "{";
  for (const auto& [k, v] : m) {
    if (out.size() > 1) out += ", ";
    out += support::show(k) + ": " + showValue(v);
  }
  return out + "}";
}
template <class V>
std::string showMap(const Data::Zipmesh::Internal::IntMap<V>& m) {
  return showMap(m.entries);
}
template <class K, class V>
std::string showMap(const Data::HashMap::Internal::HashMap<K, V>& m) {
  std::string out = "{";
  for (const auto& e : Data::HashMap::Internal::toList(m)) {
    if (out.size() > 1) out += ", ";
    out += support::show(e.key) + ": " + showValue(e.value);
  }
  return out + "}";
}

}  // namespace fixture
