// Data/Primitive/Array.hpp: boxed arrays, the immutable Array<E> and the mutable
// MutableArray<S, E> that belongs to the state context (state type S) that made it.
// Page: docs/primitive.md.
//
//   Array<int> a = arrayFromListN(3, std::vector{1, 2, 3});
//   auto m = runIO(thawArray<IO>(a, 0, 3));        // a fresh mutable copy
//   runIO(writeArray(m, 0, 9));                    // a is still [1,2,3]
//
// Element storage: a slot holds an E. Deferred elements are support::Lazy<T>
// elements; operations store them as handed over, and the operations that evaluate
// what they store (the `Strict` variants, maximum, minimum, munzip) force them
// through support::evaluate. Positions, offsets and counts are the caller's duty
// and are not checked (debug builds assert them); list lengths are checked.
//
// Operations that run in a context take the context M as their first template
// argument and return M's action (for IO and ST<S>, a state action: call it with
// the token). readArray, writeArray and the other operations on an existing mutable
// array default M to the array's own IO / ST<S>. An action built from a mutable
// array refers to that array's storage: keep the array alive until the action has
// run (temporaries are refused at compile time).
//
// Names: `array#` and `marray#` are the fields arrayRaw and marrayRaw; a trailing
// `#` or `##` becomes `Raw` (emptyArrayRaw, indexArrayRaw); a trailing prime, which
// marks the variant that evaluates, becomes `Strict` (mapArrayStrict,
// unsafeArrayFromListNStrict). The class instances are in
// Data/Primitive/Array/parts/Instances.hpp, included at the end of this header.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <ranges>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Control/Monad/Primitive.hpp"
#include "support/BlockLayout.hpp"
#include "support/Capabilities.hpp"
#include "support/Either.hpp"
#include "support/FatalError.hpp"
#include "support/Lazy.hpp"
#include "support/Ref.hpp"

namespace Data::Primitive::Array {

using namespace Control::Monad::Primitive;

// Raises the fatal error "Data.Primitive.Array.<operation>: <problem>".
[[noreturn]] void die(std::string_view operation, std::string_view problem);

// ---------------------------------------------------------------------------
// Storage
// ---------------------------------------------------------------------------

namespace detail {

// A counted header followed by `length` slots, in one allocation.
template <class E>
class Boxed final : public support::RefCounted {
 public:
  constexpr explicit Boxed(std::int64_t n) noexcept : length(n) {}

  // Room for n slots; none is constructed yet. A count whose size cannot be
  // allocated throws std::bad_array_new_length.
  [[nodiscard]] static Boxed* allocate(std::int64_t n) {
    const std::size_t bytes = Layout::bytes(n);
    // The plain allocator is faster; the aligned one only for over-aligned elements.
    void* raw =
        overAligned ? ::operator new(bytes, std::align_val_t(alignment)) : ::operator new(bytes);
    return new (raw) Boxed(n);
  }
  static void destroyRef(const Boxed* b) noexcept {
    Boxed* self = const_cast<Boxed*>(b);
    std::destroy_n(self->slots(), self->length);
    release(self);
  }
  // Frees the allocation without destroying slots (the caller has done that).
  static void release(Boxed* self) noexcept {
    self->~Boxed();
    if constexpr (overAligned)
      ::operator delete(self, std::align_val_t(alignment));
    else
      ::operator delete(self);
  }

  E* slots() noexcept { return Layout::of(this); }

  std::int64_t length;

 private:
  static constexpr std::size_t alignment = alignof(E) > alignof(std::max_align_t)
                                               ? alignof(E)
                                               : alignof(std::max_align_t);
  static constexpr bool overAligned = alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
  using Layout = support::SlotsAfter<Boxed, E>;
};

// The storage of the shared empty array: constant-initialised with a count that is
// never released, so it is never freed and loading runs nothing.
template <class E>
inline constinit Boxed<E> emptyBoxed{0};

}  // namespace detail

// The runtime's boxed array: counted storage shared by every Array that holds it.
template <class E>
using RuntimeArray = support::Ref<detail::Boxed<E>>;

// The runtime array inside emptyArray.
template <class E>
[[nodiscard]] RuntimeArray<E> emptyArrayRaw() noexcept {
  return RuntimeArray<E>::share(&detail::emptyBoxed<E>);
}

// ---------------------------------------------------------------------------
// The two types
// ---------------------------------------------------------------------------

// An immutable array; copying shares the storage. A default Array is emptyArray.
template <class E>
struct Array {
  RuntimeArray<E> arrayRaw = emptyArrayRaw<E>();

  using value_type = E;
  [[nodiscard]] std::int64_t size() const noexcept { return arrayRaw->length; }
  const E& operator[](std::int64_t i) const noexcept {
    assert(0 <= i && i < size());
    return arrayRaw->slots()[i];
  }
  [[nodiscard]] const E* begin() const noexcept { return arrayRaw->slots(); }
  [[nodiscard]] const E* end() const noexcept { return arrayRaw->slots() + size(); }
};

// A mutable array of state type S. Copies are the same storage; two are equal
// exactly when they are (contents are never compared).
template <class S, class E>
struct MutableArray {
  RuntimeArray<E> marrayRaw;

  using state = S;
  using value_type = E;
  friend bool operator==(const MutableArray& a, const MutableArray& b) noexcept {
    return a.marrayRaw == b.marrayRaw;
  }
};

// The shared empty array: every Array of count 0 made by a building operation holds
// this one storage.
template <class E>
[[nodiscard]] Array<E> emptyArray() noexcept {
  return Array<E>{};
}

namespace detail {

// Builds an array slot by slot, in position order. If building stops early (an
// exception), the slots made so far are destroyed and the storage freed.
template <class E>
class Filling {
 public:
  // `fresh`: a count of 0 allocates its own storage instead of the shared empty one.
  explicit Filling(std::int64_t n, bool fresh = false) : n_(n) {
    if (n != 0 || fresh) {
      s_ = Boxed<E>::allocate(n);
      s_->length = 0;  // counts constructed slots until finish()
    }
  }
  Filling(const Filling&) = delete;
  Filling& operator=(const Filling&) = delete;
  ~Filling() {
    if (s_) Boxed<E>::destroyRef(s_);
  }

  [[nodiscard]] std::int64_t made() const noexcept { return s_ ? s_->length : 0; }
  template <class X>
  void push(X&& x) {
    assert(made() < n_);
    new (s_->slots() + s_->length) E(std::forward<X>(x));
    ++s_->length;
  }
  // Block forms: a throw part-way destroys the slots of the block made so far, and
  // the count covers only the earlier ones.
  void pushCopies(const E* from, std::int64_t k) {
    assert(made() + k <= n_);
    if (k == 0) return;
    std::uninitialized_copy_n(from, k, s_->slots() + s_->length);
    s_->length += k;
  }
  void pushFill(const E& x, std::int64_t k) {
    assert(made() + k <= n_);
    if (k == 0) return;
    std::uninitialized_fill_n(s_->slots() + s_->length, k, x);
    s_->length += k;
  }
  // Every slot is written: hand out the array (frozen in place).
  RuntimeArray<E> finish() noexcept {
    assert(made() == n_);
    if (!s_) return emptyArrayRaw<E>();
    return RuntimeArray<E>::adopt(std::exchange(s_, nullptr));
  }

 private:
  std::int64_t n_;
  Boxed<E>* s_ = nullptr;
};

template <class E>
[[nodiscard]] RuntimeArray<E> filled(std::int64_t n, const E& x, bool fresh) {
  Filling<E> out(n, fresh);
  out.pushFill(x, n);
  return out.finish();
}
template <class E>
[[nodiscard]] RuntimeArray<E> copied(const E* from, std::int64_t n) {
  Filling<E> out(n, true);
  out.pushCopies(from, n);
  return out.finish();
}

// Copies n slots between arrays that may be the same storage: as memmove, the
// result is as if the source range were first copied aside.
template <class E>
void moveSlots(E* to, const E* from, std::int64_t n) {
  if (to == from || n == 0) return;
  if (to < from || to >= from + n) {
    for (std::int64_t i = 0; i < n; ++i) to[i] = from[i];
  } else {
    for (std::int64_t i = n; i-- > 0;) to[i] = from[i];
  }
}

template <class S>
struct DefaultContextOf {
  using type = ST<S>;
};
template <>
struct DefaultContextOf<RealWorld> {
  using type = IO;
};
// The context an operation on an existing mutable array runs in: M, or the array's
// own IO / ST<S> when M is void.
template <class M, class S>
using ContextFor = std::conditional_t<std::is_void_v<M>, typename DefaultContextOf<S>::type, M>;

}  // namespace detail

// ---------------------------------------------------------------------------
// Creating, reading and writing (in a context)
// ---------------------------------------------------------------------------
//
// Every slot of a new array holds x as handed over; reads hand back the slot's
// content as stored, writes store x as handed over.

template <PrimMonad M, class E>
[[nodiscard]] auto newArray(std::int64_t n, E x) {
  using S = PrimState<M>;
  return Prim<M>::primitive(
      [n, x = std::move(x)](Token<S>) { return MutableArray<S, E>{detail::filled(n, x, true)}; });
}

template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto readArray(const MutableArray<S, E>& ma, std::int64_t i) {
  assert(0 <= i && i < ma.marrayRaw->length);
  return Prim<Ctx>::primitive([p = ma.marrayRaw.get(), i](Token<S>) -> E { return p->slots()[i]; });
}
template <class M = void, class S, class E>
void readArray(MutableArray<S, E>&&, std::int64_t) = delete;

template <class M = void, class S, class E, class X, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx> && std::constructible_from<E, X>
[[nodiscard]] auto writeArray(const MutableArray<S, E>& ma, std::int64_t i, X&& x) {
  assert(0 <= i && i < ma.marrayRaw->length);
  return Prim<Ctx>::primitive([p = ma.marrayRaw.get(), i, x = E(std::forward<X>(x))](Token<S>) {
    p->slots()[i] = x;
    return Unit{};
  });
}
template <class M = void, class S, class E, class X>
void writeArray(MutableArray<S, E>&&, std::int64_t, X&&) = delete;

// ---------------------------------------------------------------------------
// Indexing and sizes (pure)
// ---------------------------------------------------------------------------

// The element at i, evaluated (a support::Lazy element is forced).
template <class E>
decltype(auto) indexArray(const Array<E>& a, std::int64_t i) {
  return support::evaluate(a[i]);
}
// The element at i as stored, not evaluated.
template <class E>
[[nodiscard]] const E& indexArrayRaw(const Array<E>& a, std::int64_t i) noexcept {
  return a[i];
}
// Fetches at once (when the action is formed) and yields the element as stored, so
// the action does not keep the array reachable.
template <class M, class E>
[[nodiscard]] auto indexArrayM(const Array<E>& a, std::int64_t i) {
  return ContextMonad<M>::pure(E(a[i]));
}

template <class E>
[[nodiscard]] std::int64_t sizeofArray(const Array<E>& a) noexcept {
  return a.size();
}
template <class S, class E>
[[nodiscard]] std::int64_t sizeofMutableArray(const MutableArray<S, E>& ma) noexcept {
  return ma.marrayRaw->length;
}
template <class S, class E>
[[nodiscard]] bool sameMutableArray(const MutableArray<S, E>& a,
                                    const MutableArray<S, E>& b) noexcept {
  return a == b;
}

// ---------------------------------------------------------------------------
// Freezing and thawing
// ---------------------------------------------------------------------------
//
// The copying forms give independent storage (even for a length of 0); the unsafe
// forms share the storage, so writes through the mutable view show in the Array.

template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto freezeArray(const MutableArray<S, E>& ma, std::int64_t offset,
                               std::int64_t length) {
  assert(0 <= offset && 0 <= length && offset + length <= ma.marrayRaw->length);
  return Prim<Ctx>::primitive([p = ma.marrayRaw.get(), offset, length](Token<S>) {
    return Array<E>{detail::copied(p->slots() + offset, length)};
  });
}
template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto unsafeFreezeArray(const MutableArray<S, E>& ma) {
  return Prim<Ctx>::primitive([r = ma.marrayRaw](Token<S>) { return Array<E>{r}; });
}
template <PrimMonad M, class E>
[[nodiscard]] auto thawArray(const Array<E>& a, std::int64_t offset, std::int64_t length) {
  assert(0 <= offset && 0 <= length && offset + length <= a.size());
  using S = PrimState<M>;
  return Prim<M>::primitive([a, offset, length](Token<S>) {
    return MutableArray<S, E>{detail::copied(a.arrayRaw->slots() + offset, length)};
  });
}
template <PrimMonad M, class E>
[[nodiscard]] auto unsafeThawArray(const Array<E>& a) {
  using S = PrimState<M>;
  return Prim<M>::primitive([r = a.arrayRaw](Token<S>) { return MutableArray<S, E>{r}; });
}

// ---------------------------------------------------------------------------
// Copying and cloning
// ---------------------------------------------------------------------------
//
// Copies into an array from itself (the same storage, also through unsafeThawArray)
// behave like memmove when the ranges overlap.

template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto copyArray(const MutableArray<S, E>& dst, std::int64_t dstOffset,
                             const Array<E>& src, std::int64_t srcOffset, std::int64_t length) {
  assert(0 <= length && dstOffset + length <= dst.marrayRaw->length &&
         srcOffset + length <= src.size());
  return Prim<Ctx>::primitive(
      [d = dst.marrayRaw.get(), dstOffset, s = src.arrayRaw.get(), srcOffset, length](Token<S>) {
        detail::moveSlots(d->slots() + dstOffset, s->slots() + srcOffset, length);
        return Unit{};
      });
}
template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto copyMutableArray(const MutableArray<S, E>& dst, std::int64_t dstOffset,
                                    const MutableArray<S, E>& src, std::int64_t srcOffset,
                                    std::int64_t length) {
  assert(0 <= length && dstOffset + length <= dst.marrayRaw->length &&
         srcOffset + length <= src.marrayRaw->length);
  return Prim<Ctx>::primitive(
      [d = dst.marrayRaw.get(), dstOffset, s = src.marrayRaw.get(), srcOffset, length](Token<S>) {
        detail::moveSlots(d->slots() + dstOffset, s->slots() + srcOffset, length);
        return Unit{};
      });
}
template <class M = void, class S, class E, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto cloneMutableArray(const MutableArray<S, E>& ma, std::int64_t offset,
                                     std::int64_t length) {
  assert(0 <= offset && 0 <= length && offset + length <= ma.marrayRaw->length);
  return Prim<Ctx>::primitive([p = ma.marrayRaw.get(), offset, length](Token<S>) {
    return MutableArray<S, E>{detail::copied(p->slots() + offset, length)};
  });
}
template <class E>
[[nodiscard]] Array<E> cloneArray(const Array<E>& a, std::int64_t offset, std::int64_t length) {
  assert(0 <= offset && 0 <= length && offset + length <= a.size());
  return Array<E>{detail::copied(a.arrayRaw->slots() + offset, length)};
}

// ---------------------------------------------------------------------------
// Pure builders (their writes run in a private strict ST state)
// ---------------------------------------------------------------------------

// Runs a strict ST action (a generic callable on Token<S>) yielding a mutable
// array, and freezes that array in place.
template <class F>
[[nodiscard]] auto runArray(F&& action) {
  return runST([&](auto t) {
    auto ma = action(t);
    return Array<typename decltype(ma)::value_type>{std::move(ma.marrayRaw)};
  });
}

// n slots holding x, then fill(ma) (a strict ST action) run on them, then frozen.
// For n = 0, the shared empty array: fill does not run.
template <class E, class F>
[[nodiscard]] Array<E> createArray(std::int64_t n, E x, F&& fill) {
  if (n == 0) return Array<E>{};
  return runST([&]<class S>(Token<S> t) {
    MutableArray<S, E> ma{detail::filled(n, x, false)};
    fill(ma)(t);
    return Array<E>{std::move(ma.marrayRaw)};
  });
}

namespace detail {
template <class Range>
using RangeElement = std::remove_cvref_t<decltype(*std::begin(std::declval<Range&>()))>;
}  // namespace detail

// An array of the first n elements of `list`, which must hold exactly n; no element
// is evaluated. For n = 0 the list is not looked at and the shared empty array is
// returned. A negative n is refused as a list longer than its count. The count is
// never trusted for memory: a list whose length is known is measured against n
// before anything is allocated, and any other list is walked one cell at a time (at
// most n + 1 cells) into storage that grows with what it actually gives.
template <class Range>
[[nodiscard]] auto arrayFromListN(std::int64_t n, Range&& list) {
  using E = detail::RangeElement<Range>;
  if (n == 0) return Array<E>{};
  if (n < 0) die("fromListN", "list length greater than specified size");
  if constexpr (std::ranges::sized_range<Range>) {
    const auto length = static_cast<std::uint64_t>(std::ranges::size(list));
    if (length < static_cast<std::uint64_t>(n))
      die("fromListN", "list length less than specified size");
    if (length > static_cast<std::uint64_t>(n))
      die("fromListN", "list length greater than specified size");
    detail::Filling<E> out(n);
    for (auto&& x : list) out.push(std::forward<decltype(x)>(x));
    return Array<E>{out.finish()};
  } else {
    std::vector<E> taken;
    auto it = std::begin(list);
    const auto end = std::end(list);
    for (; it != end; ++it) {
      if (static_cast<std::int64_t>(taken.size()) == n)
        die("fromListN", "list length greater than specified size");
      taken.push_back(*it);
    }
    if (static_cast<std::int64_t>(taken.size()) < n)
      die("fromListN", "list length less than specified size");
    detail::Filling<E> out(n);
    for (E& x : taken) out.push(std::move(x));
    return Array<E>{out.finish()};
  }
}
template <class E>
[[nodiscard]] Array<E> arrayFromListN(std::int64_t n, std::initializer_list<E> list) {
  return arrayFromListN(n, std::vector<E>(list));
}

// The list's elements: counted by one walk, then stored by a second (a single-pass
// range is gathered first).
template <class Range>
[[nodiscard]] auto arrayFromList(Range&& list) {
  if constexpr (std::forward_iterator<decltype(std::begin(list))>) {
    const auto n = static_cast<std::int64_t>(std::distance(std::begin(list), std::end(list)));
    return arrayFromListN(n, list);
  } else {
    std::vector<detail::RangeElement<Range>> gathered(std::begin(list), std::end(list));
    return arrayFromListN(static_cast<std::int64_t>(gathered.size()), gathered);
  }
}
template <class E>
[[nodiscard]] Array<E> arrayFromList(std::initializer_list<E> list) {
  return arrayFromList(std::vector<E>(list));
}

// n slots holding y, then the elements of `rest` at positions 1, 2, ..., each
// evaluated before it is stored. Positions that rest does not reach keep y. A rest
// of n or more elements is refused with die("unsafeArrayFromListN'", "list length
// greater than specified size") before anything is written past the end.
template <class E, class Range>
[[nodiscard]] Array<E> unsafeArrayFromListNStrict(std::int64_t n, E y, Range&& rest) {
  if (n == 0) return Array<E>{};
  RuntimeArray<E> r = detail::filled(n, y, false);
  std::int64_t i = 1;
  for (auto it = std::begin(rest), end = std::end(rest); it != end; ++it, ++i) {
    if (i >= n) die("unsafeArrayFromListN'", "list length greater than specified size");
    E x = *it;
    (void)support::evaluate(x);
    r->slots()[i] = std::move(x);
  }
  return Array<E>{std::move(r)};
}

// f applied to each element in position order, each result evaluated before the
// next position is reached.
template <class E, class F>
[[nodiscard]] auto mapArrayStrict(F&& f, const Array<E>& a) {
  using U = std::remove_cvref_t<std::invoke_result_t<F&, const E&>>;
  detail::Filling<U> out(a.size());
  for (const E& x : a) {
    U y = std::invoke(f, x);
    (void)support::evaluate(y);
    out.push(std::move(y));
  }
  return Array<U>{out.finish()};
}

// The traversal placeholder: raises die("traverse", "bad indexing") when evaluated.
// For a deferred element type (support::Lazy) it is a deferred error.
template <class E>
E badTraverseValue() {
  if constexpr (requires {
                  E::defer([]() -> typename E::value_type { die("traverse", "bad indexing"); });
                })
    return E::defer([]() -> typename E::value_type { die("traverse", "bad indexing"); });
  else
    die("traverse", "bad indexing");
}

// ---------------------------------------------------------------------------
// Traversal in a state context
// ---------------------------------------------------------------------------

namespace detail {

// One step of traverseArrayP outside a PrimBase context: the position reached and
// the results so far, kept in a persistent list so that a context which resumes a
// step more than once (ListT) gives every run its own results.
template <class B>
using TraversalAt = std::pair<std::int64_t, support::SnocList<B>>;

template <class M, class B>
struct TraversalStep {
  using Next = support::Either<TraversalAt<B>, Array<B>>;
  // After f's action at position p.first: its result joins the others.
  struct Store {
    TraversalAt<B> at;
    template <class X>
    auto operator()(X b) const {
      return ContextMonad<M>::pure(
          Next::Left(TraversalAt<B>(at.first + 1, at.second.snoc(B(std::move(b))))));
    }
  };
  // Past the last position: the results go into a fresh array, frozen.
  [[nodiscard]] static auto finish(const TraversalAt<B>& at) {
    Filling<B> out(at.first, true);
    at.second.forEach([&out](const B& b) { out.push(b); });
    return ContextMonad<M>::pure(Next::Right(Array<B>{out.finish()}));
  }
};

}  // namespace detail

// Runs f's action on each element in position order and stores each result, in a
// fresh array (also for a count of 0) that is frozen after the last action and
// reaches nothing before that: an action that fails midway (an exception, or a
// Nothing or Left of the context) leaves no partly written array behind. f is not
// called for an empty array.
//
// In a PrimBase context (IO, strict and lazy ST, IdentityT over them) the whole
// traversal is one state action that writes each result into the array as it
// comes. In any other context it is a loop of the context's own (tailRecM), one
// step per position, so a transformer's state, output and early exit take part.
template <PrimMonad M, class E, class F>
[[nodiscard]] auto traverseArrayP(F f, const Array<E>& a) {
  using Mon = ContextMonad<M>;
  using B = typename Mon::template Result<std::invoke_result_t<F&, const E&>>;
  if constexpr (PrimBase<M>) {
    using S = PrimState<M>;
    return Prim<M>::primitive([f = std::move(f), a](Token<S> t) {
      detail::Filling<B> out(a.size(), true);
      for (const E& x : a) out.push(Prim<M>::internal(f(x))(t));
      return Array<B>{out.finish()};
    });
  } else {
    using Step = detail::TraversalStep<M, B>;
    using At = detail::TraversalAt<B>;
    return Mon::tailRecM(
        [f = std::move(f), a](const At& at) {
          using Run = decltype(Mon::bind(f(a[0]), typename Step::Store{at}));
          using Branch = Control::Monad::Primitive::detail::OneOf<Run, decltype(Step::finish(at))>;
          if (at.first == a.size()) return Branch::second(Step::finish(at));
          return Branch::first(Mon::bind(f(a[at.first]), typename Step::Store{at}));
        },
        At(0, {}));
  }
}

}  // namespace Data::Primitive::Array

#include "Data/Primitive/Array/parts/Instances.hpp"
