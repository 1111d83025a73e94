// Data/Primitive/PrimArray.hpp: typed unboxed arrays, PrimArray<T> (immutable) and
// MutablePrimArray<S, T>, holding elements of one element type T of the element-type
// table back to back in one byte array (Data/Primitive/ByteArray.hpp).
// Page: docs/primitive.md.
//
//   PrimArray<std::int32_t> a = primArrayFromList<std::int32_t>({1, 2, 3});
//   auto doubled = mapPrimArray([](std::int32_t x) { return 2 * x; }, a);
//   foldlPrimArrayStrict(std::plus<>{}, 0, doubled);       // 12
//   support::show(doubled);                                 // "fromListN 3 [2,4,6]"
//
// Every index, offset and count counts elements; the byte count n*sizeOf<T>() goes
// through the checked block arithmetic, so a negative count or one whose byte count
// does not fit raises a FatalError "Data.Primitive.PrimArray.<operation>: ..." instead
// of allocating a short block. Indices are the caller's duty and are not checked.
// The element count of an array is its byte size divided by the element size; an
// array wrapped around an arbitrary byte array may carry trailing bytes that no
// element covers. Arrays are forward ranges of their elements, read on demand.
//
// Names: a trailing prime becomes `Strict` (foldlPrimArrayStrict, foldlPrimArrayMStrict);
// the text form is support::show. Operations on an existing mutable array default
// their context to the array's own IO / ST<S>.
#pragma once

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Types.hpp"
#include "support/Capabilities.hpp"
#include "support/Either.hpp"
#include "support/Lazy.hpp"
#include "support/Show.hpp"

namespace Data::Primitive::PrimArray {

using namespace Control::Monad::Primitive;
using ByteArray::RuntimeByteArray;

// Raises the fatal error "Data.Primitive.PrimArray.<operation>: <problem>".
[[noreturn]] void die(std::string_view operation, std::string_view problem);

namespace detail {
inline constexpr std::string_view kModule = "Data.Primitive.PrimArray";
using ByteArray::detail::ContextFor;

// A fresh array of n elements of T.
template <Types::Prim T>
RuntimeByteArray freshElements(std::string_view operation, std::int64_t n) {
  return ByteArray::detail::fresh(kModule, operation,
                                  ByteArray::detail::byteCount(kModule, operation, n, sizeof(T)));
}
}  // namespace detail

// ---------------------------------------------------------------------------
// The two types
// ---------------------------------------------------------------------------

// An immutable typed array; copies share the storage. A default PrimArray is
// emptyPrimArray.
template <Types::Prim T>
struct PrimArray {
  RuntimeByteArray raw = ByteArray::emptyByteArrayRaw();

  using value_type = T;
  [[nodiscard]] std::int64_t size() const noexcept { return raw->size / Types::sizeOf<T>(); }
  [[nodiscard]] T operator[](std::int64_t i) const noexcept {
    return Types::indexOffAddrRaw<T>(raw->data(), i);
  }

  // Reads each element when it is dereferenced.
  class iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const unsigned char* at) : at_(at) {}
    T operator*() const noexcept { return Types::indexOffAddrRaw<T>(at_, 0); }
    iterator& operator++() noexcept {
      at_ += sizeof(T);
      return *this;
    }
    iterator operator++(int) noexcept {
      iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const iterator&, const iterator&) = default;

   private:
    const unsigned char* at_ = nullptr;
  };
  [[nodiscard]] iterator begin() const noexcept { return iterator(raw->data()); }
  [[nodiscard]] iterator end() const noexcept {
    return iterator(raw->data() + size() * Types::sizeOf<T>());
  }
};

// A mutable typed array of state type S; two are equal exactly when they hold the
// same byte array (contents are never compared).
template <class S, Types::Prim T>
struct MutablePrimArray {
  RuntimeByteArray raw;

  using state = S;
  using value_type = T;
  friend bool operator==(const MutablePrimArray& a, const MutablePrimArray& b) noexcept {
    return a.raw == b.raw;
  }
};

// The shared array of 0 bytes (the same storage as emptyByteArray for every T).
template <Types::Prim T>
[[nodiscard]] PrimArray<T> emptyPrimArray() noexcept {
  return PrimArray<T>{};
}

// The same byte array under the other view; nothing is copied or checked.
template <Types::Prim T>
[[nodiscard]] PrimArray<T> byteArrayToPrimArray(const ByteArray::ByteArray& b) noexcept {
  return PrimArray<T>{b.raw};
}
template <Types::Prim T>
[[nodiscard]] ByteArray::ByteArray primArrayToByteArray(const PrimArray<T>& a) noexcept {
  return ByteArray::ByteArray{a.raw};
}

// ---------------------------------------------------------------------------
// Creation, freezing, thawing, cloning
// ---------------------------------------------------------------------------

template <PrimMonad M, Types::Prim T>
[[nodiscard]] auto newPrimArray(std::int64_t n) {
  using S = PrimState<M>;
  const std::int64_t bytes =
      ByteArray::detail::byteCount(detail::kModule, "newPrimArray", n, sizeof(T));
  return Prim<M>::primitive([bytes](Token<S>) {
    return MutablePrimArray<S, T>{ByteArray::detail::fresh(detail::kModule, "newPrimArray", bytes)};
  });
}
template <PrimMonad M, Types::Prim T>
[[nodiscard]] auto newPinnedPrimArray(std::int64_t n) {
  return newPrimArray<M, T>(n);
}
// The first element lies at a multiple of T's alignment.
template <PrimMonad M, Types::Prim T>
[[nodiscard]] auto newAlignedPinnedPrimArray(std::int64_t n) {
  using S = PrimState<M>;
  const std::int64_t bytes =
      ByteArray::detail::byteCount(detail::kModule, "newAlignedPinnedPrimArray", n, sizeof(T));
  return Prim<M>::primitive([bytes](Token<S>) {
    return MutablePrimArray<S, T>{ByteArray::detail::fresh(
        detail::kModule, "newAlignedPinnedPrimArray", bytes, Types::alignment<T>())};
  });
}

template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto unsafeFreezePrimArray(const MutablePrimArray<S, T>& m) {
  return Prim<Ctx>::primitive([r = m.raw](Token<S>) { return PrimArray<T>{r}; });
}
template <PrimMonad M, class T>
[[nodiscard]] auto unsafeThawPrimArray(const PrimArray<T>& a) {
  using S = PrimState<M>;
  return Prim<M>::primitive([r = a.raw](Token<S>) { return MutablePrimArray<S, T>{r}; });
}

namespace detail {
template <class T>
RuntimeByteArray copyElements(std::string_view operation, ByteArray::detail::Bytes* from,
                              std::int64_t off, std::int64_t n) {
  RuntimeByteArray b = freshElements<T>(operation, n);
  primitive_memcpy(b->data(), 0, from->data(), off * Types::sizeOf<T>(),
                   static_cast<std::size_t>(b->size));
  return b;
}
}  // namespace detail

template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto freezePrimArray(const MutablePrimArray<S, T>& m, std::int64_t off,
                                   std::int64_t n) {
  return Prim<Ctx>::primitive([r = m.raw, off, n](Token<S>) {
    return PrimArray<T>{detail::copyElements<T>("freezePrimArray", r.get(), off, n)};
  });
}
template <PrimMonad M, class T>
[[nodiscard]] auto thawPrimArray(const PrimArray<T>& a, std::int64_t off, std::int64_t n) {
  using S = PrimState<M>;
  return Prim<M>::primitive([r = a.raw, off, n](Token<S>) {
    return MutablePrimArray<S, T>{detail::copyElements<T>("thawPrimArray", r.get(), off, n)};
  });
}
template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto cloneMutablePrimArray(const MutablePrimArray<S, T>& m, std::int64_t off,
                                         std::int64_t n) {
  return Prim<Ctx>::primitive([r = m.raw, off, n](Token<S>) {
    return MutablePrimArray<S, T>{
        detail::copyElements<T>("cloneMutablePrimArray", r.get(), off, n)};
  });
}
template <class T>
[[nodiscard]] PrimArray<T> clonePrimArray(const PrimArray<T>& a, std::int64_t off, std::int64_t n) {
  return PrimArray<T>{detail::copyElements<T>("clonePrimArray", a.raw.get(), off, n)};
}

// ---------------------------------------------------------------------------
// Sizes, identity, pinning, addresses, resizing
// ---------------------------------------------------------------------------

template <class T>
[[nodiscard]] std::int64_t sizeofPrimArray(const PrimArray<T>& a) noexcept {
  return a.size();
}
template <class S, class T>
[[nodiscard]] std::int64_t sizeofMutablePrimArray(const MutablePrimArray<S, T>& m) noexcept {
  return m.raw->size / Types::sizeOf<T>();
}
template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto getSizeofMutablePrimArray(const MutablePrimArray<S, T>& m) {
  return Prim<Ctx>::primitive([r = m.raw](Token<S>) { return r->size / Types::sizeOf<T>(); });
}
template <class S, class T>
[[nodiscard]] bool sameMutablePrimArray(const MutablePrimArray<S, T>& a,
                                        const MutablePrimArray<S, T>& b) noexcept {
  return a == b;
}
// Storage never moves: every array is pinned.
template <class T>
[[nodiscard]] bool isPrimArrayPinned(const PrimArray<T>&) noexcept {
  return true;
}
template <class S, class T>
[[nodiscard]] bool isMutablePrimArrayPinned(const MutablePrimArray<S, T>&) noexcept {
  return true;
}
template <class T>
[[nodiscard]] T* primArrayContents(const PrimArray<T>& a) noexcept {
  return reinterpret_cast<T*>(a.raw->data());
}
template <class S, class T>
[[nodiscard]] T* mutablePrimArrayContents(const MutablePrimArray<S, T>& m) noexcept {
  return reinterpret_cast<T*>(m.raw->data());
}

// The array at n elements; only the result is used afterwards (it may be m itself,
// changed in place). Its first min(old count, n) elements are m's.
template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto resizeMutablePrimArray(const MutablePrimArray<S, T>& m, std::int64_t n) {
  const std::int64_t bytes =
      ByteArray::detail::byteCount(detail::kModule, "resizeMutablePrimArray", n, sizeof(T));
  return Prim<Ctx>::primitive([r = m.raw, bytes](Token<S>) {
    return MutablePrimArray<S, T>{
        ByteArray::detail::resized(detail::kModule, "resizeMutablePrimArray", r, bytes)};
  });
}
// Cuts m to n elements in place (seen through every handle); n above the current
// count raises a FatalError.
template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto shrinkMutablePrimArray(const MutablePrimArray<S, T>& m, std::int64_t n) {
  const std::int64_t bytes =
      ByteArray::detail::byteCount(detail::kModule, "shrinkMutablePrimArray", n, sizeof(T));
  return Prim<Ctx>::primitive([r = m.raw, bytes](Token<S>) {
    ByteArray::detail::shrink(detail::kModule, "shrinkMutablePrimArray", *r, bytes);
    return Unit{};
  });
}

// ---------------------------------------------------------------------------
// Element access and filling
// ---------------------------------------------------------------------------

template <class T>
[[nodiscard]] T indexPrimArray(const PrimArray<T>& a, std::int64_t i) noexcept {
  return a[i];
}
template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto readPrimArray(const MutablePrimArray<S, T>& m, std::int64_t i) {
  return Prim<Ctx>::primitive(
      [r = m.raw, i](Token<S>) { return Types::indexOffAddrRaw<T>(r->data(), i); });
}
template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto writePrimArray(const MutablePrimArray<S, T>& m, std::int64_t i,
                                  std::type_identity_t<T> x) {
  return Prim<Ctx>::primitive([r = m.raw, i, x](Token<S>) {
    Types::writeOffAddrRaw<T>(r->data(), i, x);
    return Unit{};
  });
}
template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto setPrimArray(const MutablePrimArray<S, T>& m, std::int64_t off, std::int64_t n,
                                std::type_identity_t<T> x) {
  return Prim<Ctx>::primitive([r = m.raw, off, n, x](Token<S>) {
    Types::setOffAddrRaw<T>(r->data(), off, n, x);
    return Unit{};
  });
}

// ---------------------------------------------------------------------------
// Copying (plain copies between different arrays; within one array, a move)
// ---------------------------------------------------------------------------

template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto copyPrimArray(const MutablePrimArray<S, T>& dst, std::int64_t doff,
                                 const PrimArray<T>& src, std::int64_t soff, std::int64_t n) {
  const std::int64_t bytes =
      ByteArray::detail::byteCount(detail::kModule, "copyPrimArray", n, sizeof(T));
  return Prim<Ctx>::primitive([d = dst.raw, doff, s = src.raw, soff, bytes](Token<S>) {
    // The source may be a frozen view of the destination: moved, not copied.
    primitive_memmove(d->data(), doff * Types::sizeOf<T>(), s->data(), soff * Types::sizeOf<T>(),
                      static_cast<std::size_t>(bytes));
    return Unit{};
  });
}
template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto copyMutablePrimArray(const MutablePrimArray<S, T>& dst, std::int64_t doff,
                                        const MutablePrimArray<S, T>& src, std::int64_t soff,
                                        std::int64_t n) {
  const std::int64_t bytes =
      ByteArray::detail::byteCount(detail::kModule, "copyMutablePrimArray", n, sizeof(T));
  return Prim<Ctx>::primitive([d = dst.raw, doff, s = src.raw, soff, bytes](Token<S>) {
    const auto size = static_cast<std::size_t>(bytes);
    if (d == s)
      primitive_memmove(d->data(), doff * Types::sizeOf<T>(), s->data(), soff * Types::sizeOf<T>(),
                        size);
    else
      primitive_memcpy(d->data(), doff * Types::sizeOf<T>(), s->data(), soff * Types::sizeOf<T>(),
                       size);
    return Unit{};
  });
}
template <PrimMonad M, class T>
[[nodiscard]] auto copyPrimArrayToPtr(T* dst, const PrimArray<T>& src, std::int64_t soff,
                                      std::int64_t n) {
  const std::int64_t bytes =
      ByteArray::detail::byteCount(detail::kModule, "copyPrimArrayToPtr", n, sizeof(T));
  return Prim<M>::primitive([dst, s = src.raw, soff, bytes](Token<PrimState<M>>) {
    primitive_memcpy(dst, 0, s->data(), soff * Types::sizeOf<T>(), static_cast<std::size_t>(bytes));
    return Unit{};
  });
}
template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto copyMutablePrimArrayToPtr(T* dst, const MutablePrimArray<S, T>& src,
                                             std::int64_t soff, std::int64_t n) {
  const std::int64_t bytes =
      ByteArray::detail::byteCount(detail::kModule, "copyMutablePrimArrayToPtr", n, sizeof(T));
  return Prim<Ctx>::primitive([dst, s = src.raw, soff, bytes](Token<S>) {
    primitive_memcpy(dst, 0, s->data(), soff * Types::sizeOf<T>(), static_cast<std::size_t>(bytes));
    return Unit{};
  });
}
template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto copyPtrToMutablePrimArray(const MutablePrimArray<S, T>& dst, std::int64_t doff,
                                             const T* src, std::int64_t n) {
  const std::int64_t bytes =
      ByteArray::detail::byteCount(detail::kModule, "copyPtrToMutablePrimArray", n, sizeof(T));
  return Prim<Ctx>::primitive([d = dst.raw, doff, src, bytes](Token<S>) {
    primitive_memcpy(d->data(), doff * Types::sizeOf<T>(), src, 0, static_cast<std::size_t>(bytes));
    return Unit{};
  });
}

// ---------------------------------------------------------------------------
// Builders and consumers
// ---------------------------------------------------------------------------

// Runs a strict ST action (a generic callable on Token<S>) that yields a mutable
// typed array, and freezes that array in place.
template <class F>
[[nodiscard]] auto runPrimArray(F&& action) {
  return runST([&](auto t) {
    auto m = action(t);
    return PrimArray<typename decltype(m)::value_type>{std::move(m.raw)};
  });
}

// Element i is f(i), computed in ascending order; f is not called for n <= 0.
template <class F>
[[nodiscard]] auto generatePrimArray(std::int64_t n, F&& f) {
  using T = std::remove_cvref_t<std::invoke_result_t<F&, std::int64_t>>;
  RuntimeByteArray b = detail::freshElements<T>("generatePrimArray", n < 0 ? 0 : n);
  for (std::int64_t i = 0; i < n; ++i) Types::writeOffAddrRaw<T>(b->data(), i, f(i));
  return PrimArray<T>{std::move(b)};
}
template <Types::Prim T>
[[nodiscard]] PrimArray<T> replicatePrimArray(std::int64_t n, T x) {
  RuntimeByteArray b = detail::freshElements<T>("replicatePrimArray", n < 0 ? 0 : n);
  Types::setOffAddrRaw<T>(b->data(), 0, n < 0 ? 0 : n, x);
  return PrimArray<T>{std::move(b)};
}

namespace detail {
// A loop of context M: x(i+1) = result of step(i, x(i)) for i = 0 .. n-1, each
// step's action running after the one before; yields x(n). Built on the context's
// own tailRecM, so a transformer's effects take part.
template <class M, class X, class Step>
auto foldIndicesM(std::int64_t n, X x0, Step step) {
  using Mon = ContextMonad<M>;
  using Next = support::Either<std::pair<std::int64_t, X>, X>;
  using At = std::pair<std::int64_t, X>;
  return Mon::tailRecM(
      [n, step](const At& at) {
        const std::int64_t i = at.first;
        auto advance = [i](X x) { return Mon::pure(Next::Left(At(i + 1, std::move(x)))); };
        using Run = decltype(Mon::bind(step(i, at.second), advance));
        using Done = decltype(Mon::pure(Next::Right(at.second)));
        using Branch = Control::Monad::Primitive::detail::OneOf<Run, Done>;
        if (i >= n) return Branch::second(Mon::pure(Next::Right(at.second)));
        return Branch::first(Mon::bind(step(i, at.second), advance));
      },
      At(0, std::move(x0)));
}
}  // namespace detail

// Runs f(0), ..., f(n-1) in order and stores their results; for n <= 0 nothing runs.
template <PrimMonad M, class F>
[[nodiscard]] auto generatePrimArrayP(std::int64_t n, F f) {
  using T = typename ContextMonad<M>::template Result<std::invoke_result_t<F&, std::int64_t>>;
  using S = PrimState<M>;
  using Mon = ContextMonad<M>;
  return Mon::bind(newPrimArray<M, T>(n < 0 ? 0 : n), [n, f](MutablePrimArray<S, T> m) {
    auto loop = detail::foldIndicesM<M>(n, Unit{}, [f, m](std::int64_t i, Unit) {
      return Mon::bind(f(i), [m, i](T x) { return writePrimArray<M>(m, i, x); });
    });
    return Mon::bind(loop, [m](Unit) { return unsafeFreezePrimArray<M>(m); });
  });
}
template <PrimMonad M, class Act>
[[nodiscard]] auto replicatePrimArrayP(std::int64_t n, Act act) {
  return generatePrimArrayP<M>(n, [act](std::int64_t) { return act; });
}

namespace detail {
template <class Range>
using RangeElement = std::remove_cvref_t<decltype(*std::begin(std::declval<Range&>()))>;
}

// An array of n elements from `list`, which must hold exactly n (at most n+1 cells
// are looked at, and a count above the list's length allocates nothing before it is
// refused); otherwise die("fromListN", ...).
template <class T = void, class Range>
[[nodiscard]] auto primArrayFromListN(std::int64_t n, Range&& list) {
  using E = std::conditional_t<std::is_void_v<T>, detail::RangeElement<Range>, T>;
  return PrimArray<E>{ByteArray::detail::fromListN<E>(detail::kModule, "fromListN", n, list, die)};
}
template <Types::Prim T>
[[nodiscard]] PrimArray<T> primArrayFromListN(std::int64_t n, std::initializer_list<T> list) {
  return primArrayFromListN<T>(n, std::vector<T>(list));
}
// The elements of `list`, walked once (a single-pass range too).
template <class T = void, class Range>
[[nodiscard]] auto primArrayFromList(Range&& list) {
  using E = std::conditional_t<std::is_void_v<T>, detail::RangeElement<Range>, T>;
  return PrimArray<E>{ByteArray::detail::fromList<E>(detail::kModule, "fromList", list)};
}
template <Types::Prim T>
[[nodiscard]] PrimArray<T> primArrayFromList(std::initializer_list<T> list) {
  return primArrayFromList<T>(std::vector<T>(list));
}

// The elements in index order, each read when it is reached: the array as a range.
template <class T>
[[nodiscard]] const PrimArray<T>& primArrayToList(const PrimArray<T>& a) noexcept {
  return a;
}

namespace detail {
template <class T, class B, class F>
B foldrFrom(const std::shared_ptr<F>& f, const support::Lazy<B>& z, const PrimArray<T>& a,
            std::int64_t i) {
  if (i >= a.size()) return z.force();
  auto rest = support::Lazy<B>::defer([f, z, a, i] { return foldrFrom<T, B, F>(f, z, a, i + 1); });
  return (*f)(a[i], rest);
}
template <class T, class B, class F>
B foldlUpTo(const std::shared_ptr<F>& f, const support::Lazy<B>& z, const PrimArray<T>& a,
            std::int64_t n) {
  if (n == 0) return z.force();
  auto acc = support::Lazy<B>::defer([f, z, a, n] { return foldlUpTo<T, B, F>(f, z, a, n - 1); });
  return (*f)(acc, a[n - 1]);
}
}  // namespace detail

// f(a[0], rest), rest (a support::Lazy<B>) being the deferred fold of the later
// elements: a prefix of the array is read only as far as f demands.
template <class T, class B, class F>
[[nodiscard]] B foldrPrimArray(F f, B z, const PrimArray<T>& a) {
  return detail::foldrFrom<T, B, F>(std::make_shared<F>(std::move(f)),
                                    support::Lazy<B>(std::move(z)), a, 0);
}

// ---------------------------------------------------------------------------
// Folds
// ---------------------------------------------------------------------------

// f(a[n-1], acc) first, down to a[0].
template <class T, class B, class F>
[[nodiscard]] B foldrPrimArrayStrict(F&& f, B z, const PrimArray<T>& a) {
  for (std::int64_t i = a.size(); i-- > 0;) z = f(a[i], std::move(z));
  return z;
}
// f(acc, a[n-1]) where acc (a support::Lazy<B>) is the deferred fold of the earlier
// elements.
template <class T, class B, class F>
[[nodiscard]] B foldlPrimArray(F f, B z, const PrimArray<T>& a) {
  return detail::foldlUpTo<T, B, F>(std::make_shared<F>(std::move(f)),
                                    support::Lazy<B>(std::move(z)), a, a.size());
}
template <class T, class B, class F>
[[nodiscard]] B foldlPrimArrayStrict(F&& f, B z, const PrimArray<T>& a) {
  const unsigned char* p = a.raw->data();
  const std::int64_t n = a.size();
  for (std::int64_t i = 0; i < n; ++i) z = f(std::move(z), Types::indexOffAddrRaw<T>(p, i));
  return z;
}
// The strict left fold in context M: f(acc, a[i]) is an action of M; the actions run
// in index order.
template <class M, class T, class B, class F>
[[nodiscard]] auto foldlPrimArrayMStrict(F f, B z, const PrimArray<T>& a) {
  return detail::foldIndicesM<M>(a.size(), std::move(z),
                                 [f, a](std::int64_t i, B acc) { return f(std::move(acc), a[i]); });
}

// ---------------------------------------------------------------------------
// Traversals that discard their results (any support::Applicative)
// ---------------------------------------------------------------------------

template <class T, class F>
[[nodiscard]] auto itraversePrimArray_(F f, const PrimArray<T>& a) {
  using GX = std::remove_cvref_t<std::invoke_result_t<F&, std::int64_t, T>>;
  using GUnit = typename support::Applicative<GX>::template rebind<Unit>;
  GUnit acc = support::Applicative<GX>::pure(Unit{});
  for (std::int64_t i = 0; i < a.size(); ++i)
    acc = support::liftA2Lazy([](const Unit&, const auto&) { return Unit{}; }, acc,
                              [&] { return f(i, a[i]); });
  return acc;
}
template <class T, class F>
[[nodiscard]] auto traversePrimArray_(F f, const PrimArray<T>& a) {
  return itraversePrimArray_([&f](std::int64_t, T x) { return f(x); }, a);
}

// ---------------------------------------------------------------------------
// Pure builders: one array of the input's length, cut to the kept count by the
// filters
// ---------------------------------------------------------------------------

template <class T, class F>
[[nodiscard]] auto imapPrimArray(F&& f, const PrimArray<T>& a) {
  using B = std::remove_cvref_t<std::invoke_result_t<F&, std::int64_t, T>>;
  const std::int64_t n = a.size();
  RuntimeByteArray b = detail::freshElements<B>("imapPrimArray", n);
  const unsigned char* from = a.raw->data();
  unsigned char* to = b->data();
  for (std::int64_t i = 0; i < n; ++i)
    Types::writeOffAddrRaw<B>(to, i, f(i, Types::indexOffAddrRaw<T>(from, i)));
  return PrimArray<B>{std::move(b)};
}
template <class T, class F>
[[nodiscard]] auto mapPrimArray(F&& f, const PrimArray<T>& a) {
  using B = std::remove_cvref_t<std::invoke_result_t<F&, T>>;
  const std::int64_t n = a.size();
  RuntimeByteArray b = detail::freshElements<B>("mapPrimArray", n);
  const unsigned char* from = a.raw->data();
  unsigned char* to = b->data();
  for (std::int64_t i = 0; i < n; ++i)
    Types::writeOffAddrRaw<B>(to, i, f(Types::indexOffAddrRaw<T>(from, i)));
  return PrimArray<B>{std::move(b)};
}
template <class T, class F>
[[nodiscard]] auto mapMaybePrimArray(F&& f, const PrimArray<T>& a) {
  using B = typename std::remove_cvref_t<std::invoke_result_t<F&, T>>::value_type;
  RuntimeByteArray b = detail::freshElements<B>("mapMaybePrimArray", a.size());
  std::int64_t d = 0;
  for (const T x : a)
    if (std::optional<B> y = f(x)) Types::writeOffAddrRaw<B>(b->data(), d++, *y);
  return PrimArray<B>{
      ByteArray::detail::resized(detail::kModule, "mapMaybePrimArray", b, d * Types::sizeOf<B>())};
}
template <class T, class F>
[[nodiscard]] PrimArray<T> filterPrimArray(F&& p, const PrimArray<T>& a) {
  RuntimeByteArray b = detail::freshElements<T>("filterPrimArray", a.size());
  std::int64_t d = 0;
  for (const T x : a)
    if (p(x)) Types::writeOffAddrRaw<T>(b->data(), d++, x);
  return PrimArray<T>{
      ByteArray::detail::resized(detail::kModule, "filterPrimArray", b, d * Types::sizeOf<T>())};
}

// ---------------------------------------------------------------------------
// In a state context: each result stored as soon as its action has run
// ---------------------------------------------------------------------------

template <PrimMonad M, class T, class F>
[[nodiscard]] auto itraversePrimArrayP(F f, const PrimArray<T>& a) {
  return generatePrimArrayP<M>(a.size(), [f, a](std::int64_t i) { return f(i, a[i]); });
}
template <PrimMonad M, class T, class F>
[[nodiscard]] auto traversePrimArrayP(F f, const PrimArray<T>& a) {
  return generatePrimArrayP<M>(a.size(), [f, a](std::int64_t i) { return f(a[i]); });
}

namespace detail {
// The kept results of step(i) (an action yielding an optional B) in a fresh array of
// the input's length, cut to the kept count and frozen.
template <PrimMonad M, class B, class Step>
auto keptP(std::int64_t n, Step step) {
  using S = PrimState<M>;
  using Mon = ContextMonad<M>;
  return Mon::bind(newPrimArray<M, B>(n), [n, step](MutablePrimArray<S, B> m) {
    auto loop = foldIndicesM<M>(n, std::int64_t{0}, [step, m](std::int64_t i, std::int64_t d) {
      return Mon::bind(step(i), [m, d](std::optional<B> y) {
        return Prim<M>::primitive([m, d, y](Token<S>) {
          if (!y) return d;
          Types::writeOffAddrRaw<B>(m.raw->data(), d, *y);
          return d + 1;
        });
      });
    });
    return Mon::bind(loop, [m](std::int64_t d) {
      return Mon::bind(resizeMutablePrimArray<M>(m, d),
                       [](MutablePrimArray<S, B> r) { return unsafeFreezePrimArray<M>(r); });
    });
  });
}
}  // namespace detail

template <PrimMonad M, class T, class F>
[[nodiscard]] auto filterPrimArrayP(F p, const PrimArray<T>& a) {
  using Mon = ContextMonad<M>;
  return detail::keptP<M, T>(a.size(), [p, a](std::int64_t i) {
    const T x = a[i];
    return Mon::bind(
        p(x), [x](bool keep) { return Mon::pure(keep ? std::optional<T>(x) : std::nullopt); });
  });
}
template <PrimMonad M, class T, class F>
[[nodiscard]] auto mapMaybePrimArrayP(F f, const PrimArray<T>& a) {
  using B = typename ContextMonad<M>::template Result<std::invoke_result_t<F&, T>>::value_type;
  return detail::keptP<M, B>(a.size(), [f, a](std::int64_t i) { return f(a[i]); });
}

// ---------------------------------------------------------------------------
// Applicative traversals and generation (any support::Applicative): the effects are
// combined first, in index order; the array is made and filled only when the
// combined result is built, one fresh array per result of the context. An empty
// input, or a length <= 0, gives pure(emptyPrimArray) without calling f.
// ---------------------------------------------------------------------------

namespace detail {
// pure(empty) or the results of mk(i), i = 0 .. n-1, combined in order and built by
// build(list of results).
template <class GX, class MakeAt, class Build>
auto combineThen(std::int64_t n, MakeAt mk, Build build) {
  using G = support::Applicative<GX>;
  using X = typename G::value_type;
  using Out = std::invoke_result_t<Build&, const support::SnocList<X>&>;
  using GOut = typename G::template rebind<Out>;
  if (n <= 0) return GOut(G::pure(Out{}));
  using GList = typename G::template rebind<support::SnocList<X>>;
  GList acc = G::pure(support::SnocList<X>{});
  for (std::int64_t i = 0; i < n; ++i)
    acc = support::liftA2Lazy([](const support::SnocList<X>& s, const X& x) { return s.snoc(x); },
                              acc, [&] { return mk(i); });
  return GOut(support::Applicative<GList>::fmap(build, acc));
}
template <class B>
PrimArray<B> buildFrom(const support::SnocList<B>& results) {
  RuntimeByteArray b =
      freshElements<B>("traversePrimArray", static_cast<std::int64_t>(results.size()));
  std::int64_t i = 0;
  results.forEach([&](const B& x) { Types::writeOffAddrRaw<B>(b->data(), i++, x); });
  return PrimArray<B>{std::move(b)};
}
}  // namespace detail

template <class T, class F>
[[nodiscard]] auto itraversePrimArray(F f, const PrimArray<T>& a) {
  using GB = std::remove_cvref_t<std::invoke_result_t<F&, std::int64_t, T>>;
  using B = typename support::Applicative<GB>::value_type;
  return detail::combineThen<GB>(
      a.size(), [&](std::int64_t i) { return f(i, a[i]); }, detail::buildFrom<B>);
}
template <class T, class F>
[[nodiscard]] auto traversePrimArray(F f, const PrimArray<T>& a) {
  using GB = std::remove_cvref_t<std::invoke_result_t<F&, T>>;
  using B = typename support::Applicative<GB>::value_type;
  return detail::combineThen<GB>(
      a.size(), [&](std::int64_t i) { return f(a[i]); }, detail::buildFrom<B>);
}
template <class F>
[[nodiscard]] auto generatePrimArrayA(std::int64_t len, F f) {
  using GB = std::remove_cvref_t<std::invoke_result_t<F&, std::int64_t>>;
  using B = typename support::Applicative<GB>::value_type;
  return detail::combineThen<GB>(
      len, [&](std::int64_t i) { return f(i); }, detail::buildFrom<B>);
}
template <class GB>
[[nodiscard]] auto replicatePrimArrayA(std::int64_t len, const GB& act) {
  using B = typename support::Applicative<GB>::value_type;
  return detail::combineThen<GB>(
      len, [&](std::int64_t) { return act; }, detail::buildFrom<B>);
}
namespace detail {
// The values of the results that are present, in order: one array of the full count,
// cut to the kept count.
template <class B>
PrimArray<B> buildKept(const support::SnocList<std::optional<B>>& results) {
  RuntimeByteArray b =
      freshElements<B>("mapMaybePrimArrayA", static_cast<std::int64_t>(results.size()));
  std::int64_t d = 0;
  results.forEach([&](const std::optional<B>& y) {
    if (y) Types::writeOffAddrRaw<B>(b->data(), d++, *y);
  });
  return PrimArray<B>{
      ByteArray::detail::resized(kModule, "mapMaybePrimArrayA", b, d * Types::sizeOf<B>())};
}
}  // namespace detail

template <class T, class F>
[[nodiscard]] auto mapMaybePrimArrayA(F f, const PrimArray<T>& a) {
  using GB = std::remove_cvref_t<std::invoke_result_t<F&, T>>;
  using B = typename support::Applicative<GB>::value_type::value_type;
  return detail::combineThen<GB>(
      a.size(), [&](std::int64_t i) { return f(a[i]); }, detail::buildKept<B>);
}
template <class T, class F>
[[nodiscard]] auto filterPrimArrayA(F p, const PrimArray<T>& a) {
  return mapMaybePrimArrayA(
      [&p](T x) {
        return support::Applicative<std::remove_cvref_t<std::invoke_result_t<F&, T>>>::fmap(
            [x](bool keep) { return keep ? std::optional<T>(x) : std::nullopt; }, p(x));
      },
      a);
}

// ---------------------------------------------------------------------------
// Instances: equality, order, concatenation
// ---------------------------------------------------------------------------

// The same byte array, or equal byte sizes (trailing bytes included in the size, not
// compared) and equal elements, compared from the last element down.
template <class T>
  requires std::equality_comparable<T>
[[nodiscard]] bool operator==(const PrimArray<T>& x, const PrimArray<T>& y) {
  if (x.raw == y.raw) return true;
  if (x.raw->size != y.raw->size) return false;
  for (std::int64_t i = x.size(); i-- > 0;)
    if (!(x[i] == y[i])) return false;
  return true;
}
// Element by element from index 0, then by byte size; the same byte array is equal
// without reading an element.
template <class T>
  requires std::three_way_comparable<T>
[[nodiscard]] auto operator<=>(const PrimArray<T>& x, const PrimArray<T>& y)
    -> std::compare_three_way_result_t<T> {
  if (x.raw == y.raw) return std::strong_ordering::equal;
  const std::int64_t m = std::min(x.raw->size, y.raw->size) / Types::sizeOf<T>();
  for (std::int64_t i = 0; i < m; ++i)
    if (auto c = x[i] <=> y[i]; c != 0) return c;
  return x.raw->size <=> y.raw->size;
}

// x's bytes followed by y's, in a new array (also when either is empty).
template <class T>
[[nodiscard]] PrimArray<T> operator+(const PrimArray<T>& x, const PrimArray<T>& y) {
  return PrimArray<T>{ByteArray::detail::concatenated({x.raw.get(), y.raw.get()})};
}
template <class Range>
[[nodiscard]] auto mconcat(const Range& arrays) {
  using A = std::remove_cvref_t<decltype(*std::begin(arrays))>;
  std::vector<const ByteArray::detail::Bytes*> parts;
  for (const A& a : arrays) parts.push_back(a.raw.get());
  return A{ByteArray::detail::concatenated(parts)};
}
template <class T, class Range>
[[nodiscard]] PrimArray<T> sconcat(const PrimArray<T>& first, const Range& rest) {
  std::vector<const ByteArray::detail::Bytes*> parts{first.raw.get()};
  for (const PrimArray<T>& a : rest) parts.push_back(a.raw.get());
  return PrimArray<T>{ByteArray::detail::concatenated(parts)};
}
// x's bytes k times in a row; k = 0 gives a new empty array. A negative k raises
// die("stimes", "negative multiplier"), a total that does not fit
// die("stimes", "size overflow").
template <std::integral K, class T>
[[nodiscard]] PrimArray<T> stimes(K k, const PrimArray<T>& x) {
  if (k < K(0)) die("stimes", "negative multiplier");
  const std::int64_t size = x.raw->size;
  if (size != 0 && static_cast<std::uint64_t>(k) > static_cast<std::uint64_t>(PTRDIFF_MAX / size))
    die("stimes", "size overflow");
  const auto times = static_cast<std::int64_t>(k);
  RuntimeByteArray b = ByteArray::detail::fresh(detail::kModule, "stimes", times * size);
  for (std::int64_t i = 0; i < times; ++i)
    primitive_memcpy(b->data(), i * size, x.raw->data(), 0, static_cast<std::size_t>(size));
  return PrimArray<T>{std::move(b)};
}

}  // namespace Data::Primitive::PrimArray

// "fromListN <count> <elements>", the elements in their type's list form (characters
// as one string literal, anything else "[e0,e1,...]"), in parentheses above
// precedence 10. Only arrays of an element type with a text form have one.
template <class T>
  requires Data::Primitive::Types::ElementShowable<T>
struct support::Show<Data::Primitive::PrimArray::PrimArray<T>> {
  static void showsPrec(std::string& out, int prec,
                        const Data::Primitive::PrimArray::PrimArray<T>& a) {
    support::showParen(out, prec > support::appPrec, [&](std::string& o) {
      o.append("fromListN ");
      support::showsPrec(o, 0, a.size());
      o.push_back(' ');
      if constexpr (std::is_same_v<T, char32_t>) {
        support::showList<char32_t>(o, a);
      } else {
        support::showListWith(o, a, [](std::string& w, const T& x) {
          Data::Primitive::Types::showsPrecElement(w, 0, x);
        });
      }
    });
  }
};
template <class T>
struct support::Monoid<Data::Primitive::PrimArray::PrimArray<T>> {
  static Data::Primitive::PrimArray::PrimArray<T> mempty() { return {}; }
  static Data::Primitive::PrimArray::PrimArray<T> mappend(
      const Data::Primitive::PrimArray::PrimArray<T>& a,
      const Data::Primitive::PrimArray::PrimArray<T>& b) {
    return a + b;
  }
};
