// Data/HashMap/Internal/List.hpp: comparing lists without regard to their order.
//
// Two collision buckets hold the same entries in whatever order they were inserted;
// these helpers compare such lists as multisets.
//
//   using namespace Data::HashMap::Internal::List;
//   isPermutationBy(std::equal_to<>{}, std::vector{1, 2, 3}, std::vector{3, 1, 2});  // true
//   unorderedCompare(std::compare_three_way{}, std::vector{2, 1}, std::vector{1, 2}); // equal
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Data::HashMap::Internal::List {

// The list without its first element y for which e(x, y) holds, the others in
// order; nothing when no element matches.
template <class E, class T, class U>
[[nodiscard]] std::optional<std::vector<U>> deleteBy(E&& e, const T& x,
                                                     const std::vector<U>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (std::invoke(e, x, list[i])) {
      std::vector<U> rest;
      rest.reserve(list.size() - 1);
      rest.insert(rest.end(), list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i));
      rest.insert(rest.end(), list.begin() + static_cast<std::ptrdiff_t>(i) + 1, list.end());
      return rest;
    }
  }
  return std::nullopt;
}

// Whether the lists pair up one to one under f (f(element of list 1, element of
// list 2)): heads that match are taken together; otherwise each head is matched with
// the first partner it has in the other list's tail. For an equivalence relation this
// is "one list is a rearrangement of the other".
template <class F, class T, class U>
[[nodiscard]] bool isPermutationBy(F&& f, std::vector<T> xs, std::vector<U> ys) {
  std::size_t i = 0, j = 0;  // the heads; earlier elements are paired off
  while (true) {
    if (i == xs.size() || j == ys.size()) return i == xs.size() && j == ys.size();
    const T& x = xs[i];
    const U& y = ys[j];
    if (std::invoke(f, x, y)) {
      ++i, ++j;
      continue;
    }
    // Partners for y in xs's tail and for x in ys's tail, each the first one.
    std::size_t px = i + 1, py = j + 1;
    while (px < xs.size() && !std::invoke(f, xs[px], y)) ++px;
    while (py < ys.size() && !std::invoke(f, x, ys[py])) ++py;
    if (px == xs.size() || py == ys.size()) return false;
    xs.erase(xs.begin() + static_cast<std::ptrdiff_t>(px));
    ys.erase(ys.begin() + static_cast<std::ptrdiff_t>(py));
    ++i, ++j;
  }
}

namespace detail {
[[nodiscard]] inline std::strong_ordering toOrdering(auto r) {
  return r < 0   ? std::strong_ordering::less
         : r > 0 ? std::strong_ordering::greater
                 : std::strong_ordering::equal;
}
}  // namespace detail

// An ordering of two lists that, for a comparison c that orders the elements
// totally, does not depend on the order within either list. Each element is keyed by
// how many elements of the other list it exceeds, ties going to the element that
// falls short of more of them; both lists are stably sorted by their keys and then
// compared element by element, a shorter list being less.
template <class C, class T, class U>
[[nodiscard]] std::strong_ordering unorderedCompare(C&& c, const std::vector<T>& xs,
                                                    const std::vector<U>& ys) {
  using Key = std::pair<std::int64_t, std::int64_t>;
  // An element of xs: (how many of ys it exceeds, -how many it falls short of).
  // An element of ys: (how many of xs fall short of it, -how many exceed it).
  std::vector<Key> keyX(xs.size()), keyY(ys.size());
  for (std::size_t i = 0; i < xs.size(); ++i)
    for (std::size_t j = 0; j < ys.size(); ++j) {
      auto r = detail::toOrdering(std::invoke(c, xs[i], ys[j]));
      if (r > 0) ++keyX[i].first, --keyY[j].second;
      if (r < 0) --keyX[i].second, ++keyY[j].first;
    }
  auto sortedBy = [](const auto& list, const std::vector<Key>& keys) {
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
  };
  auto ox = sortedBy(xs, keyX), oy = sortedBy(ys, keyY);
  for (std::size_t n = 0; n < ox.size() && n < oy.size(); ++n)
    if (auto r = detail::toOrdering(std::invoke(c, xs[ox[n]], ys[oy[n]])); r != 0) return r;
  return ox.size() <=> oy.size();
}

}  // namespace Data::HashMap::Internal::List
