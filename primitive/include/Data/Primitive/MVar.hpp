// Data/Primitive/MVar.hpp: synchronising variables, MVar<S, A>, one slot that is
// either empty or holds a value of type A; take waits for a value, put for room.
// Page: docs/primitive.md.
//
//   auto box = runIO(newEmptyMVar<IO, int>());
//   std::thread producer([&] { runIO(putMVar(box, 42)); });
//   int x = runIO(takeMVar(box));                 // waits for the put: 42, box empty
//   producer.join();
//
// Every operation is atomic on its variable and safe from any thread. Waiting
// threads block on condition variables of the variable (no spinning) and are woken
// when the state they wait for arrives: a put wakes one taker and every reader, a
// take wakes one putter; which of several waiters proceeds is the scheduler's. A
// read waits for a value and leaves it in place, in one step. The try forms never
// wait. Values are stored as handed over (a support::Lazy content stays deferred).
//
// Operations on an existing variable run in its own IO / ST<S> unless a context is
// given first; an action keeps its variable alive.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/Array.hpp"
#include "support/Ref.hpp"

namespace Data::Primitive::MVar {

using namespace Control::Monad::Primitive;

namespace detail {
using Array::detail::ContextFor;

template <class A>
class Slot final : public support::RefCounted {
 public:
  A take() {
    std::unique_lock hold(lock_);
    filled_.wait(hold, [this] { return value_.has_value(); });
    return takeLocked(hold);
  }
  A read() {
    std::unique_lock hold(lock_);
    readable_.wait(hold, [this] { return value_.has_value(); });
    return *value_;
  }
  void put(A x) {
    std::unique_lock hold(lock_);
    emptied_.wait(hold, [this] { return !value_.has_value(); });
    putLocked(hold, std::move(x));
  }
  std::optional<A> tryTake() {
    std::unique_lock hold(lock_);
    if (!value_) return std::nullopt;
    return takeLocked(hold);
  }
  bool tryPut(A x) {
    std::unique_lock hold(lock_);
    if (value_) return false;
    putLocked(hold, std::move(x));
    return true;
  }
  std::optional<A> tryRead() const {
    std::lock_guard hold(lock_);
    return value_;
  }
  bool isEmpty() const {
    std::lock_guard hold(lock_);
    return !value_.has_value();
  }

 private:
  // The waiters are woken after the lock is released, so they do not wake into it.
  A takeLocked(std::unique_lock<std::mutex>& hold) {
    A x = std::move(*value_);
    value_.reset();
    hold.unlock();
    emptied_.notify_one();
    return x;
  }
  void putLocked(std::unique_lock<std::mutex>& hold, A x) {
    value_.emplace(std::move(x));
    hold.unlock();
    filled_.notify_one();
    readable_.notify_all();
  }

  mutable std::mutex lock_;
  std::condition_variable filled_;    // takers wait here for a value
  std::condition_variable readable_;  // readers wait here for a value
  std::condition_variable emptied_;   // putters wait here for room
  std::optional<A> value_;
};
}  // namespace detail

// A variable of state type S. Copies are the same slot; two are equal exactly when
// they are (contents are never compared).
template <class S, class A>
struct MVar {
  support::Ref<detail::Slot<A>> slot;

  using state = S;
  using value_type = A;
  friend bool operator==(const MVar& a, const MVar& b) noexcept { return a.slot == b.slot; }
};

template <PrimMonad M, class A>
[[nodiscard]] auto newEmptyMVar() {
  using S = PrimState<M>;
  return Prim<M>::primitive([](Token<S>) {
    return MVar<S, A>{support::Ref<detail::Slot<A>>::adopt(new detail::Slot<A>())};
  });
}
// An empty variable, then a put of x into it.
template <PrimMonad M, class A>
[[nodiscard]] auto newMVar(A x) {
  using S = PrimState<M>;
  return Prim<M>::primitive([x = std::move(x)](Token<S> t) {
    auto v = newEmptyMVar<detail::ContextFor<void, S>, A>()(t);
    v.slot->put(x);
    return v;
  });
}

template <class M = void, class S, class A, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto takeMVar(const MVar<S, A>& v) {
  return Prim<Ctx>::primitive([s = v.slot](Token<S>) { return s->take(); });
}
template <class M = void, class S, class A, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto readMVar(const MVar<S, A>& v) {
  return Prim<Ctx>::primitive([s = v.slot](Token<S>) { return s->read(); });
}
template <class M = void, class S, class A, class X, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx> && std::constructible_from<A, X>
[[nodiscard]] auto putMVar(const MVar<S, A>& v, X&& x) {
  return Prim<Ctx>::primitive([s = v.slot, x = A(std::forward<X>(x))](Token<S>) {
    s->put(x);
    return Unit{};
  });
}
template <class M = void, class S, class A, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto tryTakeMVar(const MVar<S, A>& v) {
  return Prim<Ctx>::primitive([s = v.slot](Token<S>) { return s->tryTake(); });
}
template <class M = void, class S, class A, class X, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx> && std::constructible_from<A, X>
[[nodiscard]] auto tryPutMVar(const MVar<S, A>& v, X&& x) {
  return Prim<Ctx>::primitive(
      [s = v.slot, x = A(std::forward<X>(x))](Token<S>) { return s->tryPut(x); });
}
template <class M = void, class S, class A, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto tryReadMVar(const MVar<S, A>& v) {
  return Prim<Ctx>::primitive([s = v.slot](Token<S>) { return s->tryRead(); });
}
template <class M = void, class S, class A, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto isEmptyMVar(const MVar<S, A>& v) {
  return Prim<Ctx>::primitive([s = v.slot](Token<S>) { return s->isEmpty(); });
}

}  // namespace Data::Primitive::MVar
