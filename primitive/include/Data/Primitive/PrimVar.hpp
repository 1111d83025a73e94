// Data/Primitive/PrimVar.hpp: unboxed mutable variables, one element of any element
// type kept in a one-element typed array, and lock-free atomic counters and flag
// words on the Int (std::int64_t) form. Page: docs/primitive.md.
//
//   auto hits = runIO(newPrimVar<IO>(std::int64_t{0}));
//   runIO(fetchAddInt(hits, 1));                  // yields 0, leaves 1
//   runIO(casInt(hits, 1, 10));                   // yields 1, leaves 10
//
// Every atomic operation is sequentially consistent and yields the value the cell
// held just before it took effect (atomicWriteInt yields Unit). casInt, fetchAddInt,
// fetchSubInt, atomicReadInt and atomicWriteInt are each one machine operation on
// the cell; fetchAndInt, fetchNandInt, fetchOrInt and fetchXorInt are
// compare-and-swap retry loops. Arithmetic wraps modulo 2^64. No operation locks.
// readPrimVar, writePrimVar and modifyPrimVar are plain accesses: they give no
// ordering between threads, and modifyPrimVar racing with another update can lose it.
//
// The storage never moves (typed arrays are pinned, their data aligned to 16
// bytes), so primVarContents stays valid while the variable lives. An action built
// from a variable refers to that storage without owning it: keep the variable alive
// until the action has run (temporaries are refused at compile time). Operations on
// an existing variable run in its own IO / ST<S> unless a context is given first.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/PrimArray.hpp"

namespace Data::Primitive::PrimVar {

using namespace Control::Monad::Primitive;
using PrimArray::MutablePrimArray;

// A variable of state type S holding one T. Two are equal exactly when they are the
// same array (contents are never compared).
template <class S, Types::Prim T>
struct PrimVar {
  MutablePrimArray<S, T> array;

  using state = S;
  using value_type = T;
  friend bool operator==(const PrimVar& a, const PrimVar& b) noexcept { return a.array == b.array; }
};

namespace detail {
using PrimArray::detail::ContextFor;

template <class S, class T>
T* cell(const PrimVar<S, T>& v) noexcept {
  return PrimArray::mutablePrimArrayContents(v.array);
}
// The Int cell as an atomic object; its data is 16-byte aligned.
inline std::atomic_ref<std::int64_t> atomicCell(std::int64_t* p) noexcept {
  return std::atomic_ref<std::int64_t>(*p);
}
// One action on the Int cell of v: op(atomic cell).
template <class M, class S, class Op>
auto intAction(const PrimVar<S, std::int64_t>& v, Op op) {
  return Prim<ContextFor<M, S>>::primitive(
      [p = cell(v), op](Token<S>) { return op(atomicCell(p)); });
}
// The compare-and-swap retry loop: the old value c, combine(c) stored only if the
// cell still holds c, else again from the value the comparison found.
template <class Combine>
std::int64_t casLoop(std::atomic_ref<std::int64_t> a, Combine combine) {
  std::int64_t c = a.load(std::memory_order_relaxed);
  while (!a.compare_exchange_weak(c, combine(c), std::memory_order_seq_cst,
                                  std::memory_order_relaxed)) {
  }
  return c;
}
}  // namespace detail

// ---------------------------------------------------------------------------
// Creating (the three allocations differ only in their guarantees: every typed
// array is pinned and its data aligned beyond any element's alignment)
// ---------------------------------------------------------------------------

template <PrimMonad M, Types::Prim T>
[[nodiscard]] auto newPrimVar(T x) {
  using S = PrimState<M>;
  return Prim<M>::primitive([x](Token<S> t) {
    auto m = PrimArray::newPrimArray<detail::ContextFor<void, S>, T>(1)(t);
    (void)PrimArray::writePrimArray(m, 0, x)(t);
    return PrimVar<S, T>{m};
  });
}
template <PrimMonad M, Types::Prim T>
[[nodiscard]] auto newPinnedPrimVar(T x) {
  using S = PrimState<M>;
  return Prim<M>::primitive([x](Token<S> t) {
    auto m = PrimArray::newPinnedPrimArray<detail::ContextFor<void, S>, T>(1)(t);
    (void)PrimArray::writePrimArray(m, 0, x)(t);
    return PrimVar<S, T>{m};
  });
}
template <PrimMonad M, Types::Prim T>
[[nodiscard]] auto newAlignedPinnedPrimVar(T x) {
  using S = PrimState<M>;
  return Prim<M>::primitive([x](Token<S> t) {
    auto m = PrimArray::newAlignedPinnedPrimArray<detail::ContextFor<void, S>, T>(1)(t);
    (void)PrimArray::writePrimArray(m, 0, x)(t);
    return PrimVar<S, T>{m};
  });
}

// ---------------------------------------------------------------------------
// Plain access
// ---------------------------------------------------------------------------

template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto readPrimVar(const PrimVar<S, T>& v) {
  return Prim<Ctx>::primitive(
      [p = detail::cell(v)](Token<S>) { return Types::indexOffAddrRaw<T>(p, 0); });
}
template <class M = void, class S, class T>
void readPrimVar(PrimVar<S, T>&&) = delete;

template <class M = void, class S, class T, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto writePrimVar(const PrimVar<S, T>& v, std::type_identity_t<T> x) {
  return Prim<Ctx>::primitive([p = detail::cell(v), x](Token<S>) {
    Types::writeOffAddrRaw<T>(p, 0, x);
    return Unit{};
  });
}
template <class M = void, class S, class T>
void writePrimVar(PrimVar<S, T>&&, std::type_identity_t<T>) = delete;

// A read, then a write of f(value): two accesses, not one atomic step.
template <class M = void, class S, class T, class F, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto modifyPrimVar(const PrimVar<S, T>& v, F f) {
  return Prim<Ctx>::primitive([p = detail::cell(v), f = std::move(f)](Token<S>) {
    Types::writeOffAddrRaw<T>(p, 0, T(f(Types::indexOffAddrRaw<T>(p, 0))));
    return Unit{};
  });
}
template <class M = void, class S, class T, class F>
void modifyPrimVar(PrimVar<S, T>&&, F) = delete;

// The address of the value; valid while the variable lives.
template <class S, class T>
[[nodiscard]] T* primVarContents(const PrimVar<S, T>& v) noexcept {
  return detail::cell(v);
}
// The one-element array itself, not a copy.
template <class S, class T>
[[nodiscard]] MutablePrimArray<S, T> primVarToMutablePrimArray(const PrimVar<S, T>& v) noexcept {
  return v.array;
}

// ---------------------------------------------------------------------------
// Atomic operations on an Int variable
// ---------------------------------------------------------------------------

// Stores desired if the cell holds expected; yields the value found, which equals
// expected exactly when desired was stored.
template <class M = void, class S>
[[nodiscard]] auto casInt(const PrimVar<S, std::int64_t>& v, std::int64_t expected,
                          std::int64_t desired) {
  return detail::intAction<M>(v, [expected, desired](std::atomic_ref<std::int64_t> a) {
    std::int64_t found = expected;
    a.compare_exchange_strong(found, desired, std::memory_order_seq_cst);
    return found;
  });
}
template <class M = void, class S>
[[nodiscard]] auto fetchAddInt(const PrimVar<S, std::int64_t>& v, std::int64_t x) {
  return detail::intAction<M>(v, [x](std::atomic_ref<std::int64_t> a) {
    return a.fetch_add(x, std::memory_order_seq_cst);
  });
}
// Adds the two's-complement negation of x (the smallest Int negates to itself).
template <class M = void, class S>
[[nodiscard]] auto fetchSubInt(const PrimVar<S, std::int64_t>& v, std::int64_t x) {
  const auto negated = static_cast<std::int64_t>(std::uint64_t{0} - static_cast<std::uint64_t>(x));
  return detail::intAction<M>(v, [negated](std::atomic_ref<std::int64_t> a) {
    return a.fetch_add(negated, std::memory_order_seq_cst);
  });
}
template <class M = void, class S>
[[nodiscard]] auto fetchAndInt(const PrimVar<S, std::int64_t>& v, std::int64_t x) {
  return detail::intAction<M>(v, [x](std::atomic_ref<std::int64_t> a) {
    return detail::casLoop(a, [x](std::int64_t c) { return c & x; });
  });
}
template <class M = void, class S>
[[nodiscard]] auto fetchNandInt(const PrimVar<S, std::int64_t>& v, std::int64_t x) {
  return detail::intAction<M>(v, [x](std::atomic_ref<std::int64_t> a) {
    return detail::casLoop(a, [x](std::int64_t c) { return ~(c & x); });
  });
}
template <class M = void, class S>
[[nodiscard]] auto fetchOrInt(const PrimVar<S, std::int64_t>& v, std::int64_t x) {
  return detail::intAction<M>(v, [x](std::atomic_ref<std::int64_t> a) {
    return detail::casLoop(a, [x](std::int64_t c) { return c | x; });
  });
}
template <class M = void, class S>
[[nodiscard]] auto fetchXorInt(const PrimVar<S, std::int64_t>& v, std::int64_t x) {
  return detail::intAction<M>(v, [x](std::atomic_ref<std::int64_t> a) {
    return detail::casLoop(a, [x](std::int64_t c) { return c ^ x; });
  });
}
template <class M = void, class S>
[[nodiscard]] auto atomicReadInt(const PrimVar<S, std::int64_t>& v) {
  return detail::intAction<M>(
      v, [](std::atomic_ref<std::int64_t> a) { return a.load(std::memory_order_seq_cst); });
}
// A store followed by a full fence (a sequentially consistent store).
template <class M = void, class S>
[[nodiscard]] auto atomicWriteInt(const PrimVar<S, std::int64_t>& v, std::int64_t x) {
  return detail::intAction<M>(v, [x](std::atomic_ref<std::int64_t> a) {
    a.store(x, std::memory_order_seq_cst);
    return Unit{};
  });
}

// Actions on a temporary would outlive its storage.
#define PRIMVAR_REFUSE_TEMPORARY(name, ...) \
  template <class M = void, class S>        \
  void name(PrimVar<S, std::int64_t>&& __VA_OPT__(, ) __VA_ARGS__) = delete;
PRIMVAR_REFUSE_TEMPORARY(casInt, std::int64_t, std::int64_t)
PRIMVAR_REFUSE_TEMPORARY(fetchAddInt, std::int64_t)
PRIMVAR_REFUSE_TEMPORARY(fetchSubInt, std::int64_t)
PRIMVAR_REFUSE_TEMPORARY(fetchAndInt, std::int64_t)
PRIMVAR_REFUSE_TEMPORARY(fetchNandInt, std::int64_t)
PRIMVAR_REFUSE_TEMPORARY(fetchOrInt, std::int64_t)
PRIMVAR_REFUSE_TEMPORARY(fetchXorInt, std::int64_t)
PRIMVAR_REFUSE_TEMPORARY(atomicReadInt)
PRIMVAR_REFUSE_TEMPORARY(atomicWriteInt, std::int64_t)
#undef PRIMVAR_REFUSE_TEMPORARY

}  // namespace Data::Primitive::PrimVar
