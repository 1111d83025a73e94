// Data/Zipmesh/Internal/parts/Sequence.hpp: the alignment instances of the finite
// sequence std::vector, whose positions are std::int64_t from 0.
//
//   align([1, 2, 3], [10, 20, 30, 40, 50]) = [These 1 10, These 2 20, These 3 30,
//                                              That 40, That 50]
//   zip([1, 2, 3], [10, 20, 30, 40, 50])   = [(1, 10), (2, 20), (3, 30)]
//
// Both lengths are known without a walk: the result is sized once, the positions both
// sides have come first, then the rest of the longer side. A function's result is a
// deferred element (std::vector<support::Lazy<C>>), computed when read; the These
// values and pairs are built during the call with the stored elements unread. There
// is no Unalign and no Repeat (a sequence is finite).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Zipmesh/Internal/parts/Classes.hpp"
#include "support/Capabilities.hpp"
#include "support/Lazy.hpp"

namespace Data::Zipmesh::Internal {

namespace detail {

// finish(i, t) for each element t of the alignment of a and b at position i.
template <class A, class B, class Finish>
[[nodiscard]] auto alignSequence(Finish finish, const std::vector<A>& a, const std::vector<B>& b) {
  using T = These<UnlazyT<A>, UnlazyT<B>>;
  using R = std::decay_t<std::invoke_result_t<Finish&, std::int64_t, T>>;
  const std::size_t na = a.size(), nb = b.size(), both = std::min(na, nb);
  std::vector<R> out;
  out.reserve(std::max(na, nb));
  for (std::size_t i = 0; i < both; ++i)
    out.push_back(finish(static_cast<std::int64_t>(i), T::These_(cellOf(a[i]), cellOf(b[i]))));
  for (std::size_t i = both; i < na; ++i)
    out.push_back(finish(static_cast<std::int64_t>(i), T::This(cellOf(a[i]))));
  for (std::size_t i = both; i < nb; ++i)
    out.push_back(finish(static_cast<std::int64_t>(i), T::That(cellOf(b[i]))));
  return out;
}

// finish(i, x, y) for the positions i both a and b have.
template <class A, class B, class Finish>
[[nodiscard]] auto zipSequence(Finish finish, const std::vector<A>& a, const std::vector<B>& b) {
  using R = std::decay_t<std::invoke_result_t<Finish&, std::int64_t, const A&, const B&>>;
  const std::size_t n = std::min(a.size(), b.size());
  std::vector<R> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    out.push_back(finish(static_cast<std::int64_t>(i), a[i], b[i]));
  return out;
}

}  // namespace detail

template <class A>
struct Zipmesh<std::vector<A>> {
  template <class B>
  static auto align(const std::vector<A>& a, const std::vector<B>& b) {
    return detail::alignSequence([](std::int64_t, auto t) { return t; }, a, b);
  }
  template <class G, class B>
  static auto alignWith(G g, const std::vector<A>& a, const std::vector<B>& b) {
    return detail::alignSequence(
        [&g](std::int64_t, const auto& t) { return detail::deferCall(g, t); }, a, b);
  }
};
template <class A>
struct Align<std::vector<A>> {
  static std::vector<A> nil() { return {}; }
};
template <class A>
struct Zip<std::vector<A>> {
  template <class B>
  static std::vector<std::pair<A, B>> zip(const std::vector<A>& a, const std::vector<B>& b) {
    return detail::zipSequence(
        [](std::int64_t, const A& x, const B& y) { return std::pair<A, B>(x, y); }, a, b);
  }
  template <class G, class B>
  static auto zipWith(G g, const std::vector<A>& a, const std::vector<B>& b) {
    return detail::zipSequence(
        [&g](std::int64_t, const A& x, const B& y) { return detail::deferCall(g, x, y); }, a, b);
  }
};
template <class A>
struct Unzip<std::vector<A>> {
  static auto unzip(const std::vector<A>& v) {
    std::pair<std::vector<detail::ComponentType<0, A>>, std::vector<detail::ComponentType<1, A>>>
        out;
    out.first.reserve(v.size());
    out.second.reserve(v.size());
    for (const A& p : v) {
      out.first.push_back(detail::component<0>(p));
      out.second.push_back(detail::component<1>(p));
    }
    return out;
  }
  // g runs at most once per element, when either side's component is first read.
  template <class G>
  static auto unzipWith(G g, const std::vector<A>& v) {
    std::vector<decltype(detail::deferCall(g, std::declval<const A&>()))> mapped;
    mapped.reserve(v.size());
    for (const A& x : v) mapped.push_back(detail::deferCall(g, x));
    return Unzip<decltype(mapped)>::unzip(mapped);
  }
};
template <class A>
struct ZipmeshWithIndex<std::vector<A>> {
  using index_type = std::int64_t;
  template <class G, class B>
  static auto ialignWith(G g, const std::vector<A>& a, const std::vector<B>& b) {
    return detail::alignSequence(
        [&g](std::int64_t i, const auto& t) { return detail::deferCallIndexed(g, i, t); }, a, b);
  }
};
template <class A>
struct ZipWithIndex<std::vector<A>> {
  using index_type = std::int64_t;
  template <class G, class B>
  static auto izipWith(G g, const std::vector<A>& a, const std::vector<B>& b) {
    return detail::zipSequence([&g](std::int64_t i, const A& x,
                                    const B& y) { return detail::deferCallIndexed(g, i, x, y); },
                               a, b);
  }
};

}  // namespace Data::Zipmesh::Internal

// The positions of a sequence from 0; the function runs during the call, as fmap's does.
template <class A>
struct support::FunctorWithIndex<std::vector<A>> {
  using index_type = std::int64_t;
  template <class F>
  static auto imap(F f, const std::vector<A>& xs) {
    std::vector<std::decay_t<std::invoke_result_t<F&, const std::int64_t&, const A&>>> out;
    out.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
      out.push_back(std::invoke(f, static_cast<std::int64_t>(i), xs[i]));
    return out;
  }
};
