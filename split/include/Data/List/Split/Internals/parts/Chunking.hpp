// Data/List/Split/Internals/parts/Chunking.hpp: cutting lists by position, apart from
// splitters: pieces of one size, pieces of given sizes, pieces taken by a caller's
// function, and sliding windows. The lazy-list forms build each piece when it is
// reached and work on endless input. The eager forms (vector, string) refuse, with a
// support::FatalError, the arguments whose result would be endless. Included through
// Data/List/Split/Internals.hpp.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/List/Split/Internals/parts/Forms.hpp"
#include "Data/List/Split/Internals/parts/Model.hpp"
#include "support/FatalError.hpp"

namespace Data::List::Split::Internals {

namespace detail {
// A count as a number of elements: 0 for 0 or less.
template <std::integral I>
std::size_t countOf(I c) {
  return c <= I{0} ? 0 : static_cast<std::size_t>(c);
}

// The eager inputs as a view with size() and operator[], and a piece of one.
template <class T>
const std::vector<T>& viewOf(const std::vector<T>& xs) {
  return xs;
}
inline std::string_view viewOf(std::string_view xs) { return xs; }
template <class T>
std::vector<T> piece(const std::vector<T>& xs, std::size_t b, std::size_t e) {
  return std::vector<T>(xs.begin() + static_cast<std::ptrdiff_t>(b),
                        xs.begin() + static_cast<std::ptrdiff_t>(e));
}
inline std::string piece(std::string_view xs, std::size_t b, std::size_t e) {
  return std::string(xs.substr(b, e - b));
}
template <EagerInput In>
using EagerView = std::remove_cvref_t<decltype(viewOf(std::declval<const In&>()))>;
template <EagerInput In>
using PieceOf = decltype(piece(std::declval<const EagerView<In>&>(), 0, 0));

[[noreturn]] inline void endless(const char* what) {
  throw support::FatalError(std::string(what) +
                            ": the result is endless; only the lazy-list form can return it");
}
}  // namespace detail

// ---------------------------------------------------------------------------------------
// build: the list a producer makes from list prepend and the empty list.
//   build<int>([](auto cons, auto nil) { return cons(1, cons(2, nil)); })  // [1, 2]
// ---------------------------------------------------------------------------------------

template <class T, class G>
[[nodiscard]] LazyList<T> build(G producer) {
  return producer(
      [](T x, LazyList<T> rest) { return LazyList<T>::cons(std::move(x), std::move(rest)); },
      LazyList<T>());
}

// ---------------------------------------------------------------------------------------
// chunksOf n: pieces of n elements (the last may be shorter). For n <= 0 a non-empty
// list gives endless empty pieces; an empty list gives none. chunk and splitEvery are
// other names for it.
// ---------------------------------------------------------------------------------------

template <class T>
[[nodiscard]] LazyList<LazyList<T>> chunksOf(std::ptrdiff_t n, const LazyList<T>& xs) {
  using Pieces = LazyList<LazyList<T>>;
  return Pieces::defer([n, xs]() -> Pieces {
    if (xs.null()) return Pieces();
    const std::size_t k = detail::countOf(n);
    return Pieces::cons(xs.take(k), Pieces::defer([n, k, xs] { return chunksOf(n, xs.drop(k)); }));
  });
}

template <EagerInput In>
[[nodiscard]] std::vector<detail::PieceOf<In>> chunksOf(std::ptrdiff_t n, const In& input) {
  const auto& xs = detail::viewOf(input);
  std::vector<detail::PieceOf<In>> out;
  if (xs.size() == 0) return out;
  if (n <= 0) detail::endless("chunksOf");
  const std::size_t k = static_cast<std::size_t>(n);
  for (std::size_t b = 0; b < xs.size(); b += k)
    out.push_back(detail::piece(xs, b, std::min(xs.size(), b + k)));
  return out;
}

template <class In>
[[nodiscard]] auto chunk(std::ptrdiff_t n, const In& xs) -> decltype(chunksOf(n, xs)) {
  return chunksOf(n, xs);
}
template <class In>
[[nodiscard]] auto splitEvery(std::ptrdiff_t n, const In& xs) -> decltype(chunksOf(n, xs)) {
  return chunksOf(n, xs);
}

// ---------------------------------------------------------------------------------------
// splitPlaces counts: a piece of each count's size (fewer at the end, none for a count
// of 0 or less), ending when the counts or the list run out; elements past the last
// count are not returned. splitPlacesBlanks ends only when the counts run out, giving
// empty pieces once the list is exhausted.
// ---------------------------------------------------------------------------------------

namespace detail {
template <std::integral I, class T>
LazyList<LazyList<T>> places(bool blanks, const LazyList<I>& counts, const LazyList<T>& xs) {
  using Pieces = LazyList<LazyList<T>>;
  return Pieces::defer([blanks, counts, xs]() -> Pieces {
    const auto* c = counts.step();
    if (!c || (!blanks && xs.null())) return Pieces();
    const std::size_t k = countOf(c->head);
    return Pieces::cons(xs.take(k), Pieces::defer([blanks, rest = c->tail, xs, k] {
                          return places(blanks, rest, xs.drop(k));
                        }));
  });
}

template <std::integral I, EagerInput In>
std::vector<PieceOf<In>> places(bool blanks, const std::vector<I>& counts, const In& input) {
  const auto& xs = viewOf(input);
  std::vector<PieceOf<In>> out;
  std::size_t at = 0;
  for (I c : counts) {
    if (!blanks && at == xs.size()) break;
    const std::size_t e = at + std::min(countOf(c), xs.size() - at);
    out.push_back(piece(xs, at, e));
    at = e;
  }
  return out;
}
}  // namespace detail

template <std::integral I, class T>
[[nodiscard]] LazyList<LazyList<T>> splitPlaces(const LazyList<I>& counts, const LazyList<T>& xs) {
  return detail::places(false, counts, xs);
}
template <std::integral I, class T>
[[nodiscard]] LazyList<LazyList<T>> splitPlaces(const std::vector<I>& counts,
                                                const LazyList<T>& xs) {
  return detail::places(false, LazyList<I>::fromVector(counts), xs);
}
template <std::integral I, EagerInput In>
[[nodiscard]] auto splitPlaces(const std::vector<I>& counts, const In& xs) {
  return detail::places(false, counts, xs);
}

template <std::integral I, class T>
[[nodiscard]] LazyList<LazyList<T>> splitPlacesBlanks(const LazyList<I>& counts,
                                                      const LazyList<T>& xs) {
  return detail::places(true, counts, xs);
}
template <std::integral I, class T>
[[nodiscard]] LazyList<LazyList<T>> splitPlacesBlanks(const std::vector<I>& counts,
                                                      const LazyList<T>& xs) {
  return detail::places(true, LazyList<I>::fromVector(counts), xs);
}
template <std::integral I, EagerInput In>
[[nodiscard]] auto splitPlacesBlanks(const std::vector<I>& counts, const In& xs) {
  return detail::places(true, counts, xs);
}

// ---------------------------------------------------------------------------------------
// chop f: f gives (piece, rest) for a non-empty list; the pieces until a rest is empty.
// The lazy form calls f once per piece, when the piece is reached. The eager form gives
// f a view (std::span or std::string_view) and refuses a rest that is not shorter than
// what f was given, since its result would be endless.
// ---------------------------------------------------------------------------------------

template <class T, class F>
  requires std::invocable < F&, const LazyList<T>
& > [[nodiscard]] auto chop(F f, const LazyList<T>& xs) {
  using Piece = std::remove_cvref_t<decltype(std::get<0>(f(xs)))>;
  using Pieces = LazyList<Piece>;
  struct Go {
    static Pieces from(F f, LazyList<T> at) {
      return Pieces::defer([f = std::move(f), at = std::move(at)]() mutable -> Pieces {
        if (at.null()) return Pieces();
        auto [p, rest] = f(at);
        return Pieces::cons(std::move(p), from(f, LazyList<T>(std::move(rest))));
      });
    }
  };
  return Go::from(std::move(f), xs);
}

template <EagerInput In, class F>
  requires std::invocable<F&, typename InputForm<In>::View>
[[nodiscard]] auto chop(F f, const In& input) {
  using View = typename InputForm<In>::View;
  using Piece = std::remove_cvref_t<decltype(std::get<0>(f(std::declval<View>())))>;
  std::vector<Piece> out;
  for (View at(detail::viewOf(input)); !at.empty();) {
    auto [p, rest] = f(at);
    if (View(rest).size() >= at.size()) detail::endless("chop");
    out.push_back(std::move(p));
    at = View(rest);
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// divvy n m: windows of exactly n elements starting at every m-th position; shorter
// windows near the end are dropped. n = 0 gives one empty window per step, n < 0 none.
// A step of 0 or less repeats the first window without end when the list holds at least
// n elements; when it holds fewer (and at least one) no window could ever be complete,
// and the result is empty instead of a search that never ends.
// ---------------------------------------------------------------------------------------

template <class T>
[[nodiscard]] LazyList<LazyList<T>> divvy(std::ptrdiff_t n, std::ptrdiff_t m,
                                          const LazyList<T>& xs) {
  using Windows = LazyList<LazyList<T>>;
  return Windows::defer([n, m, xs]() -> Windows {
    if (n < 0 || xs.null()) return Windows();
    const std::size_t k = detail::countOf(n);
    // Later candidates start later, so once one is short every later one is too.
    if (xs.drop(k == 0 ? 0 : k - 1).null() && k > 0) return Windows();
    return Windows::cons(xs.take(k), Windows::defer([n, m, xs] {
                           return divvy(n, m, xs.drop(detail::countOf(m)));
                         }));
  });
}

template <EagerInput In>
[[nodiscard]] std::vector<detail::PieceOf<In>> divvy(std::ptrdiff_t n, std::ptrdiff_t m,
                                                     const In& input) {
  const auto& xs = detail::viewOf(input);
  std::vector<detail::PieceOf<In>> out;
  if (n < 0 || xs.size() == 0 || static_cast<std::size_t>(n) > xs.size()) return out;
  if (m <= 0) detail::endless("divvy");
  const std::size_t k = static_cast<std::size_t>(n), step = static_cast<std::size_t>(m);
  for (std::size_t b = 0; b < xs.size() && xs.size() - b >= k; b += step)
    out.push_back(detail::piece(xs, b, b + k));
  return out;
}

}  // namespace Data::List::Split::Internals
