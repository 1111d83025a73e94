// Data/Primitive/SmallArray.hpp: small boxed arrays, the immutable SmallArray<E> and
// the mutable SmallMutableArray<S, E> of the state context (state type S) that made
// it, with in-place shrinking and resizing of the mutable form.
// Page: docs/primitive.md.
//
//   SmallArray<int> a = smallArrayFromList({1, 2, 3});
//   auto m = runIO(thawSmallArray<IO>(a, 0, 3));             // a fresh mutable copy
//   runIO(shrinkSmallMutableArray(m, 2));                     // m now holds 1, 2
//   support::show(runIO(unsafeFreezeSmallArray(m)));          // "fromListN 2 [1,2]"
//
// A small array keeps its elements in the same counted storage as the boxed Array of
// Data/Primitive/Array.hpp, and follows its conventions: elements are stored as
// handed over (a deferred element is a support::Lazy, forced only by the operations
// that say so), positions, offsets and counts are the caller's duty and are not
// checked (debug builds assert them), list lengths are checked, and operations on an
// existing mutable array run in its own IO / ST<S> unless a context is given first.
// An action built from a mutable array refers to its storage: keep the array alive
// until the action has run. The operations delegate to the boxed array's wherever
// the two behave alike; the errors of this module name it:
// "Data.Primitive.SmallArray.<operation>: <problem>".
//
// Names: the field of each type is smallArrayRaw / smallMutableArrayRaw; a trailing
// `#` or `##` becomes `Raw`, a trailing prime `Strict` (mapSmallArrayStrict). The
// class instances are in Data/Primitive/SmallArray/parts/Instances.hpp, included at
// the end of this header.
#pragma once

#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/Array.hpp"
#include "support/FatalError.hpp"
#include "support/Lazy.hpp"

namespace Data::Primitive::SmallArray {

using namespace Control::Monad::Primitive;
namespace boxed = ::Data::Primitive::Array;
using boxed::RuntimeArray;

// Raises the fatal error "Data.Primitive.SmallArray.<operation>: <problem>".
[[noreturn]] void die(std::string_view operation, std::string_view problem);

// ---------------------------------------------------------------------------
// The two types
// ---------------------------------------------------------------------------

// The runtime array inside emptySmallArray (the boxed arrays' shared empty storage).
template <class E>
[[nodiscard]] RuntimeArray<E> emptySmallArrayRaw() noexcept {
  return boxed::emptyArrayRaw<E>();
}

// An immutable small array; copying shares the storage. A default SmallArray is
// emptySmallArray.
template <class E>
struct SmallArray {
  RuntimeArray<E> smallArrayRaw = emptySmallArrayRaw<E>();

  using value_type = E;
  [[nodiscard]] std::int64_t size() const noexcept { return smallArrayRaw->length; }
  const E& operator[](std::int64_t i) const noexcept {
    assert(0 <= i && i < size());
    return smallArrayRaw->slots()[i];
  }
  [[nodiscard]] const E* begin() const noexcept { return smallArrayRaw->slots(); }
  [[nodiscard]] const E* end() const noexcept { return smallArrayRaw->slots() + size(); }
};

// A mutable small array of state type S. Copies are the same storage; two are equal
// exactly when they are (contents are never compared).
template <class S, class E>
struct SmallMutableArray {
  RuntimeArray<E> smallMutableArrayRaw;

  using state = S;
  using value_type = E;
  friend bool operator==(const SmallMutableArray& a, const SmallMutableArray& b) noexcept {
    return a.smallMutableArrayRaw == b.smallMutableArrayRaw;
  }
};

// The shared empty array: every SmallArray of count 0 made by a building operation
// (unless it says otherwise) holds this one storage.
template <class E>
[[nodiscard]] SmallArray<E> emptySmallArray() noexcept {
  return SmallArray<E>{};
}

namespace detail {
using boxed::detail::ContextFor;

// The boxed views of the same storage, and back: nothing is copied.
template <class E>
boxed::Array<E> asArray(const SmallArray<E>& a) noexcept {
  return boxed::Array<E>{a.smallArrayRaw};
}
template <class E>
SmallArray<E> small(boxed::Array<E>&& a) noexcept {
  return SmallArray<E>{std::move(a.arrayRaw)};
}
template <class S, class E>
boxed::MutableArray<S, E> asMutableArray(const SmallMutableArray<S, E>& m) noexcept {
  return boxed::MutableArray<S, E>{m.smallMutableArrayRaw};
}

// The state action `act` (of the array's own IO / ST<S>) run as an action of Ctx,
// its result passed through `wrap`.
template <class Ctx, class S, class Act, class Wrap>
auto wrapped(Act act, Wrap wrap) {
  return Prim<Ctx>::primitive(
      [act = std::move(act), wrap = std::move(wrap)](Token<S> t) { return wrap(act(t)); });
}
template <class S>
using Base = ContextFor<void, S>;

inline constexpr auto toSmall = [](auto a) { return small(std::move(a)); };
inline constexpr auto toSmallMutable = []<class S, class E>(boxed::MutableArray<S, E> m) {
  return SmallMutableArray<S, E>{std::move(m.marrayRaw)};
};

template <class Range>
using RangeElement = boxed::detail::RangeElement<Range>;
}  // namespace detail

// ---------------------------------------------------------------------------
// Creating, reading and writing (in a context)
// ---------------------------------------------------------------------------

// n fresh slots (also for n = 0), each holding x as handed over.
template <PrimMonad M, class E>
[[nodiscard]] auto newSmallArray(std::int64_t n, E x) {
  using S = PrimState<M>;
  return detail::wrapped<M, S>(boxed::newArray<detail::Base<S>>(n, std::move(x)),
                               detail::toSmallMutable);
}

template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto readSmallArray(const SmallMutableArray<S, E>& ma, std::int64_t i) {
  const auto view = detail::asMutableArray(ma);  // the action refers to ma's storage
  return boxed::readArray<Ctx>(view, i);
}
template <class M = void, class S, class E>
void readSmallArray(SmallMutableArray<S, E>&&, std::int64_t) = delete;

template <class M = void, class S, class E, class X, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx> && std::constructible_from<E, X>
[[nodiscard]] auto writeSmallArray(const SmallMutableArray<S, E>& ma, std::int64_t i, X&& x) {
  const auto view = detail::asMutableArray(ma);
  return boxed::writeArray<Ctx>(view, i, std::forward<X>(x));
}
template <class M = void, class S, class E, class X>
void writeSmallArray(SmallMutableArray<S, E>&&, std::int64_t, X&&) = delete;

// ---------------------------------------------------------------------------
// Indexing and sizes (pure)
// ---------------------------------------------------------------------------

// The element at i, evaluated (a support::Lazy element is forced).
template <class E>
decltype(auto) indexSmallArray(const SmallArray<E>& a, std::int64_t i) {
  return support::evaluate(a[i]);
}
// The element at i as stored, not evaluated (the one-field box is the reference).
template <class E>
[[nodiscard]] const E& indexSmallArrayRaw(const SmallArray<E>& a, std::int64_t i) noexcept {
  return a[i];
}
// Fetches at once and yields the element as stored through M's pure.
template <class M, class E>
[[nodiscard]] auto indexSmallArrayM(const SmallArray<E>& a, std::int64_t i) {
  return ContextMonad<M>::pure(E(a[i]));
}
template <class E>
[[nodiscard]] std::int64_t sizeofSmallArray(const SmallArray<E>& a) noexcept {
  return a.size();
}
// The current count, lowered in place by a shrink.
template <class S, class E>
[[nodiscard]] std::int64_t sizeofSmallMutableArray(const SmallMutableArray<S, E>& ma) noexcept {
  return ma.smallMutableArrayRaw->length;
}

// ---------------------------------------------------------------------------
// Freezing, thawing, copying, cloning
// ---------------------------------------------------------------------------
//
// The copying forms give independent storage (even for a length of 0); the unsafe
// forms share it. Copies within one storage behave like memmove.

template <class E>
[[nodiscard]] SmallArray<E> cloneSmallArray(const SmallArray<E>& a, std::int64_t offset,
                                            std::int64_t length) {
  return detail::small(boxed::cloneArray(detail::asArray(a), offset, length));
}
template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto cloneSmallMutableArray(const SmallMutableArray<S, E>& ma, std::int64_t offset,
                                          std::int64_t length) {
  const auto view = detail::asMutableArray(ma);
  return detail::wrapped<Ctx, S>(boxed::cloneMutableArray(view, offset, length),
                                 detail::toSmallMutable);
}
template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto freezeSmallArray(const SmallMutableArray<S, E>& ma, std::int64_t offset,
                                    std::int64_t length) {
  const auto view = detail::asMutableArray(ma);
  return detail::wrapped<Ctx, S>(boxed::freezeArray(view, offset, length), detail::toSmall);
}
template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto unsafeFreezeSmallArray(const SmallMutableArray<S, E>& ma) {
  return Prim<Ctx>::primitive([r = ma.smallMutableArrayRaw](Token<S>) { return SmallArray<E>{r}; });
}
template <PrimMonad M, class E>
[[nodiscard]] auto thawSmallArray(const SmallArray<E>& a, std::int64_t offset,
                                  std::int64_t length) {
  using S = PrimState<M>;
  return detail::wrapped<M, S>(
      boxed::thawArray<detail::Base<S>>(detail::asArray(a), offset, length),
      detail::toSmallMutable);
}
template <PrimMonad M, class E>
[[nodiscard]] auto unsafeThawSmallArray(const SmallArray<E>& a) {
  using S = PrimState<M>;
  return Prim<M>::primitive([r = a.smallArrayRaw](Token<S>) { return SmallMutableArray<S, E>{r}; });
}
template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto copySmallArray(const SmallMutableArray<S, E>& dst, std::int64_t dstOffset,
                                  const SmallArray<E>& src, std::int64_t srcOffset,
                                  std::int64_t length) {
  const auto to = detail::asMutableArray(dst);
  const auto from = detail::asArray(src);
  return boxed::copyArray<Ctx>(to, dstOffset, from, srcOffset, length);
}
template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto copySmallMutableArray(const SmallMutableArray<S, E>& dst, std::int64_t dstOffset,
                                         const SmallMutableArray<S, E>& src, std::int64_t srcOffset,
                                         std::int64_t length) {
  const auto to = detail::asMutableArray(dst);
  const auto from = detail::asMutableArray(src);
  return boxed::copyMutableArray<Ctx>(to, dstOffset, from, srcOffset, length);
}

// ---------------------------------------------------------------------------
// Shrinking and resizing in place
// ---------------------------------------------------------------------------

namespace detail {
// Refuses a count that no array can have, in every build.
inline void checkCount(std::string_view operation, std::int64_t n) {
  if (n < 0) die(operation, "negative count " + std::to_string(n));
}
}  // namespace detail

// Lowers the count of the array itself to n: every holder of the storage sees the new
// count, and the elements past it are destroyed. A negative n, or one above the count
// when the action runs, raises die("shrinkSmallMutableArray", ...) and changes nothing.
template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto shrinkSmallMutableArray(const SmallMutableArray<S, E>& ma, std::int64_t n) {
  return Prim<Ctx>::primitive([p = ma.smallMutableArrayRaw.get(), n](Token<S>) {
    detail::checkCount("shrinkSmallMutableArray", n);
    if (n > p->length)
      die("shrinkSmallMutableArray",
          "count " + std::to_string(n) + " above the current count " + std::to_string(p->length));
    if (n < p->length) {
      std::destroy(p->slots() + n, p->slots() + p->length);
      p->length = n;
    }
    return Unit{};
  });
}
template <class M = void, class S, class E>
void shrinkSmallMutableArray(SmallMutableArray<S, E>&&, std::int64_t) = delete;

// The array at count n: shrunk in place below the current count (the same array),
// a new array of n slots holding the old elements and then x above it (the old
// array is unchanged), the same array at the same count. A negative n, or one whose
// storage size does not fit, raises die("resizeSmallMutableArray", ...) and leaves
// the array as it was.
template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto resizeSmallMutableArray(const SmallMutableArray<S, E>& ma, std::int64_t n, E x) {
  return Prim<Ctx>::primitive([ma, n, x = std::move(x)](Token<S> t) {
    detail::checkCount("resizeSmallMutableArray", n);
    const std::int64_t k = sizeofSmallMutableArray(ma);
    if (n < k) (void)shrinkSmallMutableArray<detail::Base<S>>(ma, n)(t);
    if (n <= k) return ma;
    SmallMutableArray<S, E> grown;
    try {
      grown = newSmallArray<detail::Base<S>>(n, x)(t);
    } catch (const std::bad_array_new_length&) {
      die("resizeSmallMutableArray", "count " + std::to_string(n) + " does not fit");
    }
    (void)copySmallMutableArray<detail::Base<S>>(grown, 0, ma, 0, k)(t);
    return grown;
  });
}

// ---------------------------------------------------------------------------
// Pure builders (their writes run in a private strict ST state)
// ---------------------------------------------------------------------------

// Runs a strict ST action (a generic callable on Token<S>) yielding a mutable small
// array, and freezes that array in place.
template <class F>
[[nodiscard]] auto runSmallArray(F&& action) {
  return runST([&](auto t) {
    auto ma = action(t);
    return SmallArray<typename decltype(ma)::value_type>{std::move(ma.smallMutableArrayRaw)};
  });
}

// n slots holding x, then fill(ma) (a strict ST action) run on them, then frozen.
// For n = 0, the shared empty array: fill does not run.
template <class E, class F>
[[nodiscard]] SmallArray<E> createSmallArray(std::int64_t n, E x, F&& fill) {
  if (n == 0) return SmallArray<E>{};
  return runST([&]<class S>(Token<S> t) {
    SmallMutableArray<S, E> ma = newSmallArray<ST<S>>(n, std::move(x))(t);
    (void)fill(ma)(t);
    return unsafeFreezeSmallArray(ma)(t);
  });
}

// An array of the elements of `list`, which must hold exactly n; no element is
// evaluated. For n = 0 the list is not looked at and the shared empty array is
// returned; a negative n is refused as a list longer than its count. A list that is
// not sized is walked one cell at a time, at most n + 1 cells.
template <class Range>
[[nodiscard]] auto smallArrayFromListN(std::int64_t n, Range&& list) {
  using E = detail::RangeElement<Range>;
  constexpr std::string_view name = "smallArrayFromListN";
  if (n == 0) return SmallArray<E>{};
  if (n < 0) die(name, "list length greater than specified size");
  if constexpr (std::ranges::sized_range<Range>) {
    const auto length = static_cast<std::uint64_t>(std::ranges::size(list));
    if (length < static_cast<std::uint64_t>(n)) die(name, "list length less than specified size");
    if (length > static_cast<std::uint64_t>(n))
      die(name, "list length greater than specified size");
    return detail::small(boxed::arrayFromListN(n, std::forward<Range>(list)));
  } else {
    std::vector<E> taken;
    for (auto it = std::begin(list), end = std::end(list); it != end; ++it) {
      if (static_cast<std::int64_t>(taken.size()) == n)
        die(name, "list length greater than specified size");
      taken.push_back(*it);
    }
    if (static_cast<std::int64_t>(taken.size()) < n)
      die(name, "list length less than specified size");
    return detail::small(boxed::arrayFromListN(n, std::move(taken)));
  }
}
template <class E>
[[nodiscard]] SmallArray<E> smallArrayFromListN(std::int64_t n, std::initializer_list<E> list) {
  return smallArrayFromListN(n, std::vector<E>(list));
}

// The list's elements, counted first (a single-pass range is gathered first).
template <class Range>
[[nodiscard]] auto smallArrayFromList(Range&& list) {
  return detail::small(boxed::arrayFromList(std::forward<Range>(list)));
}
template <class E>
[[nodiscard]] SmallArray<E> smallArrayFromList(std::initializer_list<E> list) {
  return detail::small(boxed::arrayFromList(list));
}

// n slots holding y, then the elements of `rest` at positions 1, 2, ..., each
// evaluated before it is stored; positions that rest does not reach keep y. A rest
// of n or more elements is refused with die("unsafeSmallArrayFromListN'", "list
// length greater than specified size") before anything is written past the end.
template <class E, class Range>
[[nodiscard]] SmallArray<E> unsafeSmallArrayFromListNStrict(std::int64_t n, E y, Range&& rest) {
  if constexpr (std::ranges::sized_range<Range>) {
    if (n != 0 &&
        static_cast<std::uint64_t>(std::ranges::size(rest)) >= static_cast<std::uint64_t>(n))
      die("unsafeSmallArrayFromListN'", "list length greater than specified size");
    return detail::small(
        boxed::unsafeArrayFromListNStrict(n, std::move(y), std::forward<Range>(rest)));
  } else {
    std::vector<E> gathered(std::begin(rest), std::end(rest));
    return unsafeSmallArrayFromListNStrict(n, std::move(y), std::move(gathered));
  }
}

// f applied to each element in position order, each result evaluated before the
// next position is reached; the shared empty array for an empty a (f not called).
template <class E, class F>
[[nodiscard]] auto mapSmallArrayStrict(F&& f, const SmallArray<E>& a) {
  return detail::small(boxed::mapArrayStrict(std::forward<F>(f), detail::asArray(a)));
}

// The traversal placeholder: raises die("traverse", "bad indexing") when evaluated.
template <class E>
E badTraverseValue() {
  if constexpr (requires {
                  E::defer([]() -> typename E::value_type { die("traverse", "bad indexing"); });
                })
    return E::defer([]() -> typename E::value_type { die("traverse", "bad indexing"); });
  else
    die("traverse", "bad indexing");
}

// Runs f's action on each element in position order into a fresh array (also for a
// count of 0), frozen after the last action; an action that fails midway leaves no
// partly written array behind. A PrimBase context runs it as one state action; any
// other context as a loop of its own, so a transformer's effects take part.
template <PrimMonad M, class E, class F>
[[nodiscard]] auto traverseSmallArrayP(F f, const SmallArray<E>& a) {
  using Mon = ContextMonad<M>;
  return Mon::bind(boxed::traverseArrayP<M>(std::move(f), detail::asArray(a)),
                   [](auto r) { return Mon::pure(detail::small(std::move(r))); });
}

}  // namespace Data::Primitive::SmallArray

#include "Data/Primitive/SmallArray/parts/Instances.hpp"
