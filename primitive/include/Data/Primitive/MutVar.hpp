// Data/Primitive/MutVar.hpp: mutable variables, MutVar<S, A>, one cell that always
// holds a value of type A, with plain reads and writes and atomic modification.
// Page: docs/primitive.md.
//
//   auto v = runIO(newMutVar<IO>(std::string("a")));
//   runIO(writeMutVar(v, std::string("b")));
//   int n = runIO(atomicModifyMutVarStrict(v, [](const std::string& s) {
//     return std::pair(s + "c", int(s.size())); }));  // v holds "bc", n == 1
//
// A cell stores its value as handed over; a deferred value is a support::Lazy<T>
// content (MutVar<S, support::Lazy<T>>), and only the operations that say so force
// it. Every access to the content is one indivisible step under the cell's own lock,
// so a reader sees the old or the new content, never a mixture.
//
// The atomic modifications run f on the content they replace while holding the
// cell: concurrent atomic modifications never lose an update, and each sees the
// content left by the one before. f must therefore not use the same variable.
// atomicModifyMutVarStrict computes f(old) and evaluates the new content before it
// stores it, so an f (or a new content) that throws leaves the old content in place;
// its result is evaluated after the store. atomicModifyMutVar (for a deferred
// content) stores a deferred new content and yields a deferred result: f runs at
// most once, when either is first forced; a long run of such updates that nobody
// forces is a chain that the first force walks recursively, so force now and then.
// modifyMutVar and modifyMutVarStrict are a
// read followed by a write, not one step.
//
// Names: a trailing prime, which marks the evaluating variant, becomes `Strict`.
// Operations on an existing variable run in its own IO / ST<S> unless a context is
// given first; an action keeps its variable alive.
#pragma once

#include <mutex>
#include <type_traits>
#include <utility>

#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/Array.hpp"
#include "support/Lazy.hpp"
#include "support/Ref.hpp"

namespace Data::Primitive::MutVar {

using namespace Control::Monad::Primitive;

namespace detail {
using Array::detail::ContextFor;

template <class A>
class Cell final : public support::RefCounted {
 public:
  explicit Cell(A x) : value_(std::move(x)) {}

  A read() const {
    std::lock_guard hold(lock_);
    return value_;
  }
  // The old content is destroyed after the lock is released.
  void write(A x) {
    {
      std::lock_guard hold(lock_);
      std::swap(value_, x);
    }
  }
  // replace(old) gives the new content; a throw leaves the old one.
  template <class Replace>
  auto exchangeWith(Replace&& replace) {
    std::lock_guard hold(lock_);
    auto [next, result] = replace(std::as_const(value_));
    value_ = std::move(next);
    return std::move(result);
  }

 private:
  mutable std::mutex lock_;
  A value_;
};

template <class T>
struct IsLazy : std::false_type {};
template <class T>
struct IsLazy<support::Lazy<T>> : std::true_type {};
}  // namespace detail

// A variable of state type S. Copies are the same cell; two are equal exactly when
// they are (contents are never compared).
template <class S, class A>
struct MutVar {
  support::Ref<detail::Cell<A>> cell;

  using state = S;
  using value_type = A;
  friend bool operator==(const MutVar& a, const MutVar& b) noexcept { return a.cell == b.cell; }
};

template <PrimMonad M, class A>
[[nodiscard]] auto newMutVar(A x) {
  using S = PrimState<M>;
  return Prim<M>::primitive([x = std::move(x)](Token<S>) {
    return MutVar<S, A>{support::Ref<detail::Cell<A>>::adopt(new detail::Cell<A>(x))};
  });
}

template <class M = void, class S, class A, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto readMutVar(const MutVar<S, A>& v) {
  return Prim<Ctx>::primitive([c = v.cell](Token<S>) { return c->read(); });
}

template <class M = void, class S, class A, class X, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx> && std::constructible_from<A, X>
[[nodiscard]] auto writeMutVar(const MutVar<S, A>& v, X&& x) {
  return Prim<Ctx>::primitive([c = v.cell, x = A(std::forward<X>(x))](Token<S>) {
    c->write(x);
    return Unit{};
  });
}

// f(old) gives the pair (new content, result); the new content is stored only once
// it is computed and evaluated, then the result is evaluated and yielded.
template <class M = void, class S, class A, class F, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto atomicModifyMutVarStrict(const MutVar<S, A>& v, F f) {
  return Prim<Ctx>::primitive([c = v.cell, f = std::move(f)](Token<S>) {
    auto r = c->exchangeWith([&f](const A& old) {
      auto p = f(old);
      A next(std::move(p.first));
      if constexpr (detail::IsLazy<A>::value) next = A(support::evaluate(next));
      return std::pair(std::move(next), std::move(p.second));
    });
    using R = support::UnlazyT<decltype(r)>;
    return R(support::evaluate(r));
  });
}

// For a deferred content: in one step, the content old is replaced by the deferred
// first component of f(old); the result is the deferred second component. Nothing
// of f runs here; f runs once, when either component is first forced, and a throw
// of f is raised there (by the content and by the result alike).
template <class M = void, class S, class T, class F, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto atomicModifyMutVar(const MutVar<S, support::Lazy<T>>& v, F f) {
  using A = support::Lazy<T>;
  using P = std::remove_cvref_t<std::invoke_result_t<F&, const A&>>;
  using R = support::UnlazyT<typename P::second_type>;
  return Prim<Ctx>::primitive([c = v.cell, f = std::move(f)](Token<S>) {
    return c->exchangeWith([&f](const A& old) {
      auto both = support::Lazy<P>::defer([f, old]() -> P { return f(old); });
      return std::pair(A::defer([both]() -> T { return T(support::evaluate(both.force().first)); }),
                       support::Lazy<R>::defer(
                           [both]() -> R { return R(support::evaluate(both.force().second)); }));
    });
  });
}

// A read, then a write of the deferred g(old): g does not run here. Not one step.
template <class M = void, class S, class T, class G, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto modifyMutVar(const MutVar<S, support::Lazy<T>>& v, G g) {
  return Prim<Ctx>::primitive([c = v.cell, g = std::move(g)](Token<S>) {
    support::Lazy<T> old = c->read();
    c->write(support::Lazy<T>::defer([g, old]() -> T { return T(support::evaluate(g(old))); }));
    return Unit{};
  });
}

// A read, then g(old) evaluated, then its write; a throw of g leaves the old
// content. Not one step.
template <class M = void, class S, class A, class G, class Ctx = detail::ContextFor<M, S>>
  requires MonadPrim<S, Ctx>
[[nodiscard]] auto modifyMutVarStrict(const MutVar<S, A>& v, G g) {
  return Prim<Ctx>::primitive([c = v.cell, g = std::move(g)](Token<S>) {
    A next(g(c->read()));
    if constexpr (detail::IsLazy<A>::value) next = A(support::evaluate(next));
    c->write(std::move(next));
    return Unit{};
  });
}

}  // namespace Data::Primitive::MutVar
