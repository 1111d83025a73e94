// Control/Monad/Primitive.hpp: state contexts, the compile-time vocabulary in which
// mutable memory is created and changed. Page: docs/primitive.md.
//
// A state action over state type S is any callable taking a zero-width Token<S> and
// returning its result; the token proves that the caller runs in a context of state
// type S. A context is a compile-time tag type (IO, ST<S>, LazyST<S>, and the
// transformers of Control/Monad/Primitive/Transformers.hpp). Prim<M> says how M runs
// state actions; the concepts PrimMonad, PrimBase, MonadPrim and MonadPrimBase
// classify contexts. For IO and strict ST an action *is* a state action, so
// `primitive` and `internal` are the identity and cost nothing.
//
//   int r = runST([]<class S>(Token<S> s) {
//     auto act = primitive<ST<S>>([](Token<S>) { return 41; });
//     return act(s) + 1; });                         // 42
//
// A mutable object records its state type (MutableArray<S, E>); operations require
// MonadPrim<S, M>, so using it from a context of another state type does not compile.
// runST gives every call site its own fresh state type.
//
// Names keep their given spelling; a trailing prime is `Strict`, a trailing `#` is
// `Raw`. Results that must stay deferred (unsafeDupableInterleave) are support::Lazy.
#pragma once

#include <atomic>
#include <functional>
#include <type_traits>
#include <utility>
#include <variant>

#include "support/Either.hpp"
#include "support/Lazy.hpp"
#include "support/Unit.hpp"

namespace Control::Monad::Primitive {

using support::Unit;

// ---------------------------------------------------------------------------
// Tokens and state types
// ---------------------------------------------------------------------------

// The state type of IO.
struct RealWorld {};

// The state token: carries no data; handing it to an action is what orders the
// action's reads and writes after those of the code before it.
template <class S>
struct Token {};

// A state action over S: callable with Token<S>, returning a (non-void) result.
template <class F, class S>
concept StateAction =
    std::invocable<F&, Token<S>> && !std::is_void_v<std::invoke_result_t<F&, Token<S>>>;

template <class F, class S>
using StateResult = std::remove_cvref_t<std::invoke_result_t<F&, Token<S>>>;

// ---------------------------------------------------------------------------
// The classes
// ---------------------------------------------------------------------------

// ContextMonad<M>: the monad record of context M. Every context has
//
//   pure(a)              an action yielding a;
//   bind(m, k)           m, then the action k(result of m);
//   tailRecM(step, x)    step(x) yields Either<X, B>: Left x' runs step(x') next,
//                        Right b ends the loop with b. One action of fixed type
//                        however many times step runs, and no stack growth per
//                        step, so a loop over a run-time count needs no erasure;
//   Result<MA>           the type an action MA of M yields.
//
// Prim<M>: `using state = ...;`, `primitive(act)` and, for PrimBase contexts,
// `internal(action)`.
template <class M>
struct ContextMonad;
template <class M>
struct Prim;

template <class M>
using PrimState = typename Prim<M>::state;

namespace detail {
template <class S>
struct ProbeAction {
  int operator()(Token<S>) const { return 0; }
};
}  // namespace detail

template <class M>
concept PrimMonad = requires {
  typename Prim<M>::state;
}
&&requires(detail::ProbeAction<typename Prim<M>::state> act) {
  Prim<M>::primitive(act);
  ContextMonad<M>::pure(0);
};

template <class M>
concept PrimBase = PrimMonad<M> && requires {
  {
    Prim<M>::internal(ContextMonad<M>::pure(0))(Token<PrimState<M>>{})
    } -> std::convertible_to<int>;
};

template <class S, class M>
concept MonadPrim = PrimMonad<M> && std::same_as<PrimState<M>, S>;

template <class S, class M>
concept MonadPrimBase = PrimBase<M> && MonadPrim<S, M>;

namespace detail {

// The two sides of an Either type.
template <class T>
struct EitherSides;
template <class L, class R>
struct EitherSides<support::Either<L, R>> {
  using left = L;
  using right = R;
};
// The finished value of a loop step's result type Either<X, B>.
template <class E>
using LoopResult = typename EitherSides<std::remove_cvref_t<E>>::right;

// One of two actions of one context, chosen when it is built: running it runs the
// chosen one with the same arguments. Where the two alternatives give values of
// one type, so does OneOf; where they give actions of an inner context (a
// transformer's run function returns one), it gives a OneOf of those. So a branch
// of a bind may return either of two action types without erasing either.
template <class X, class Y>
class OneOf {
 public:
  [[nodiscard]] static OneOf first(X x) { return OneOf(std::in_place_index<0>, std::move(x)); }
  [[nodiscard]] static OneOf second(Y y) { return OneOf(std::in_place_index<1>, std::move(y)); }

  template <class... Args>
  auto operator()(Args&&... args) const {
    using RX = std::invoke_result_t<const X&, Args...>;
    using RY = std::invoke_result_t<const Y&, Args...>;
    if constexpr (std::is_same_v<RX, RY>) {
      if (alt_.index() == 0) return std::get<0>(alt_)(std::forward<Args>(args)...);
      return std::get<1>(alt_)(std::forward<Args>(args)...);
    } else {
      if (alt_.index() == 0)
        return OneOf<RX, RY>::first(std::get<0>(alt_)(std::forward<Args>(args)...));
      return OneOf<RX, RY>::second(std::get<1>(alt_)(std::forward<Args>(args)...));
    }
  }

 private:
  template <std::size_t I, class Z>
  OneOf(std::in_place_index_t<I> side, Z&& z) : alt_(side, std::forward<Z>(z)) {}
  std::variant<X, Y> alt_;
};

}  // namespace detail

// ---------------------------------------------------------------------------
// IO and strict ST: an action is a state action
// ---------------------------------------------------------------------------

struct IO {};
template <class S>
struct ST {};

namespace detail {
// The monad of contexts whose actions are state actions over S.
template <class S>
struct TokenMonad {
  template <class A>
  using Erased = std::function<A(Token<S>)>;

  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return [a = std::move(a)](Token<S>) { return a; };
  }
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](Token<S> t) { return k(m(t))(t); };
  }
  // A plain loop: each step runs at once, in order, with the same token.
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    return [step = std::move(step), x = std::move(x)](Token<S> t) {
      X at = x;
      for (;;) {
        auto next = step(at)(t);
        if (next.isRight()) return next.right();
        at = next.left();
      }
    };
  }
  template <class MA>
  using Result = StateResult<MA, S>;
};
template <class S>
struct TokenPrim {
  using state = S;
  template <StateAction<S> F>
  static constexpr F&& primitive(F&& act) noexcept {
    return std::forward<F>(act);
  }
  template <StateAction<S> F>
  static constexpr F&& internal(F&& act) noexcept {
    return std::forward<F>(act);
  }
};
}  // namespace detail

template <>
struct ContextMonad<IO> : detail::TokenMonad<RealWorld> {};
template <>
struct Prim<IO> : detail::TokenPrim<RealWorld> {};
template <class S>
struct ContextMonad<ST<S>> : detail::TokenMonad<S> {};
template <class S>
struct Prim<ST<S>> : detail::TokenPrim<S> {};

// Runs an IO action.
template <StateAction<RealWorld> F>
auto runIO(F&& action) {
  return std::forward<F>(action)(Token<RealWorld>{});
}

// Runs a strict ST action on a fresh private state: `action` must accept a token of
// any state type (a generic lambda), and is given one whose type exists only inside
// this call, so nothing it makes can be used by actions of another state.
template <class F>
auto runST(F&& action) {
  struct Fresh {};
  return std::forward<F>(action)(Token<Fresh>{});
}

// ---------------------------------------------------------------------------
// Lazy ST
// ---------------------------------------------------------------------------

// An action of LazyST<S> maps a deferred incoming state to a deferred result and a
// deferred outgoing state: nothing runs until one of them is demanded, and demanding
// a state runs the actions before it.
template <class S>
struct LazyST {};

template <class S>
using LazyState = support::Lazy<Token<S>>;

namespace detail {
// The parameter of a callable with one non-template call operator.
template <class F>
struct SoleParameter {};
template <class C, class R, class P>
struct SoleParameter<R (C::*)(P)> {
  using type = P;
};
template <class C, class R, class P>
struct SoleParameter<R (C::*)(P) const> {
  using type = P;
};
template <class C, class R, class P>
struct SoleParameter<R (C::*)(P) noexcept> {
  using type = P;
};
template <class C, class R, class P>
struct SoleParameter<R (C::*)(P) const noexcept> {
  using type = P;
};

// The declared parameter of a callable with one non-template call operator; void for
// any other callable (a generic lambda, a function pointer).
template <class K, class = void>
struct DeclaredParameter {
  using type = void;
};
template <class K>
struct DeclaredParameter<K, std::void_t<typename SoleParameter<decltype(&K::operator())>::type>> {
  using type = std::remove_cvref_t<typename SoleParameter<decltype(&K::operator())>::type>;
};

// A continuation that asks for its argument unevaluated: its parameter is declared
// support::Lazy<A> (possibly by reference), or it is a template that takes a
// support::Lazy<A> and no A.
template <class K, class A>
concept TakesDeferred =
    std::same_as<typename DeclaredParameter<K>::type, support::Lazy<A>> ||
    (std::is_void_v<typename DeclaredParameter<K>::type> && !std::is_invocable_v<const K&, A> &&
     std::is_invocable_v<const K&, support::Lazy<A>>);
}  // namespace detail

template <class S>
struct ContextMonad<LazyST<S>> {
  template <class A>
  using Outcome = std::pair<support::Lazy<A>, LazyState<S>>;
  template <class A>
  using Erased = std::function<Outcome<A>(LazyState<S>)>;

  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return [a = std::move(a)](LazyState<S> s) {
      return Outcome<A>(support::Lazy<A>(a), std::move(s));
    };
  }
  // k's action runs on m's deferred outgoing state, when the bound action's result or
  // state is demanded. A k that takes support::Lazy<A> gets m's result unevaluated,
  // so m runs only if something demands its result or a later state; any other k is
  // given the value itself, which runs m first.
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](LazyState<S> s) {
      auto first = m(std::move(s));
      auto run = [k, first] {
        using A = typename decltype(first.first)::value_type;
        if constexpr (detail::TakesDeferred<K, A>)
          return k(first.first)(first.second);
        else
          return k(first.first.force())(first.second);
      };
      using Next = decltype(run());
      auto next = support::Lazy<Next>::defer(std::move(run));
      using B = typename decltype(next.force().first)::value_type;
      return Outcome<B>(support::Lazy<B>::defer([next] { return next.force().first.force(); }),
                        LazyState<S>::defer([next] { return next.force().second.force(); }));
    };
  }
  // The whole loop runs when its result or its final state is first demanded; each
  // step's state is demanded before the next step starts, so a long loop forces no
  // long chain of deferred states.
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    return [step = std::move(step), x = std::move(x)](LazyState<S> s) {
      using B = detail::LoopResult<typename decltype(step(x)(s).first)::value_type>;
      auto whole = support::Lazy<std::pair<B, Token<S>>>::defer([step, x, s] {
        X at = x;
        LazyState<S> state = s;
        for (;;) {
          auto out = step(at)(state);
          auto next = out.first.force();
          const Token<S> t = out.second.force();
          state = LazyState<S>(t);
          if (next.isRight()) return std::pair<B, Token<S>>(next.right(), t);
          at = next.left();
        }
      });
      return Outcome<B>(support::Lazy<B>::defer([whole] { return whole.force().first; }),
                        LazyState<S>::defer([whole] { return whole.force().second; }));
    };
  }
  template <class MA>
  using Result = typename std::invoke_result_t<MA&, LazyState<S>>::first_type::value_type;
};

template <class S>
struct Prim<LazyST<S>> {
  using state = S;
  // Demands the incoming state first, then runs act on it at once.
  template <StateAction<S> F>
  [[nodiscard]] static auto primitive(F act) {
    return [act = std::move(act)](LazyState<S> s) {
      using A = StateResult<F, S>;
      auto step = support::Lazy<std::pair<A, Token<S>>>::defer([act, s] {
        Token<S> t = s.force();
        A a = act(t);
        return std::pair<A, Token<S>>(std::move(a), t);
      });
      return std::pair<support::Lazy<A>, LazyState<S>>(
          support::Lazy<A>::defer([step] { return step.force().first; }),
          LazyState<S>::defer([step] { return step.force().second; }));
    };
  }
  // Lazy-to-strict: runs the action from the given state; its final state is
  // demanded first, so every action in it has run when the result is handed back.
  template <class MA>
  [[nodiscard]] static auto internal(MA action) {
    return [action = std::move(action)](Token<S> t) {
      auto out = action(LazyState<S>(t));
      (void)out.second.force();
      return out.first.force();
    };
  }
};

template <class F>
auto runLazyST(F&& action) {
  struct Fresh {};
  auto out = std::forward<F>(action)(LazyState<Fresh>(Token<Fresh>{}));
  return out.first.force();
}

template <class S, StateAction<S> F>
[[nodiscard]] auto strictToLazyST(F act) {
  return Prim<LazyST<S>>::primitive(std::move(act));
}
template <class S, class MA>
[[nodiscard]] auto lazyToStrictST(MA action) {
  return Prim<LazyST<S>>::internal(std::move(action));
}

// ---------------------------------------------------------------------------
// Running state actions in a context, and turning actions back
// ---------------------------------------------------------------------------

template <PrimMonad M, StateAction<PrimState<M>> F>
decltype(auto) primitive(F&& act) {
  return Prim<M>::primitive(std::forward<F>(act));
}
template <PrimBase M, class MA>
decltype(auto) internal(MA&& action) {
  return Prim<M>::internal(std::forward<MA>(action));
}

// Runs a state action that yields nothing of interest; the action yields unit.
template <PrimMonad M, class F>
[[nodiscard]] auto primitive_(F act) {
  return Prim<M>::primitive([act = std::move(act)](Token<PrimState<M>> t) {
    act(t);
    return Unit{};
  });
}

// ---------------------------------------------------------------------------
// Conversions between contexts (compile-time checks only; no run-time work)
// ---------------------------------------------------------------------------

template <PrimBase M1, PrimMonad M2, class MA>
  requires std::same_as<PrimState<M1>, PrimState<M2>>
decltype(auto) primToPrim(MA&& action) {
  return Prim<M2>::primitive(Prim<M1>::internal(std::forward<MA>(action)));
}
template <PrimBase M1, PrimMonad M2, class MA>
  requires std::same_as<PrimState<M1>, PrimState<M2>>
decltype(auto) liftPrim(MA&& action) { return primToPrim<M1, M2>(std::forward<MA>(action)); }
template <PrimBase M, class MA>
  requires std::same_as<PrimState<M>, RealWorld>
decltype(auto) primToIO(MA&& action) { return Prim<M>::internal(std::forward<MA>(action)); }
template <PrimBase M, class MA>
decltype(auto) primToST(MA&& action) {
  return Prim<M>::internal(std::forward<MA>(action));
}
template <PrimMonad M, StateAction<RealWorld> F>
  requires std::same_as<PrimState<M>, RealWorld>
decltype(auto) ioToPrim(F&& action) { return Prim<M>::primitive(std::forward<F>(action)); }
template <PrimMonad M, StateAction<PrimState<M>> F>
decltype(auto) stToPrim(F&& action) {
  return Prim<M>::primitive(std::forward<F>(action));
}

namespace detail {
// A state action of one state type seen as one of another: the token carries no
// data, so only the type changes.
template <class From, class To, class F>
[[nodiscard]] auto retoken(F act) {
  return [act = std::move(act)](Token<To>) { return act(Token<From>{}); };
}
}  // namespace detail

// The unsafe conversions skip the state-type check.
template <PrimBase M1, PrimMonad M2, class MA>
[[nodiscard]] auto unsafePrimToPrim(MA action) {
  return Prim<M2>::primitive(
      detail::retoken<PrimState<M1>, PrimState<M2>>(Prim<M1>::internal(std::move(action))));
}
template <class S, PrimBase M, class MA>
[[nodiscard]] auto unsafePrimToST(MA action) {
  return detail::retoken<PrimState<M>, S>(Prim<M>::internal(std::move(action)));
}
template <PrimBase M, class MA>
[[nodiscard]] auto unsafePrimToIO(MA action) {
  return unsafePrimToST<RealWorld, M>(std::move(action));
}
template <PrimMonad M, class S, class F>
[[nodiscard]] auto unsafeSTToPrim(F act) {
  return Prim<M>::primitive(detail::retoken<S, PrimState<M>>(std::move(act)));
}
template <PrimMonad M, class F>
[[nodiscard]] auto unsafeIOToPrim(F act) {
  return unsafeSTToPrim<M, RealWorld>(std::move(act));
}

// ---------------------------------------------------------------------------
// Reachability and evaluation
// ---------------------------------------------------------------------------

// An optimisation barrier naming x: the compiler must assume x is used here.
template <class X>
void touchRaw(const X& x) noexcept {
  asm volatile("" : : "g"(&x) : "memory");
}

// Runs k(x) with x held by the action itself, so x lives at least until k's action
// has finished; yields k's result.
template <PrimBase M, class X, class K>
[[nodiscard]] auto keepAlive(X x, K k) {
  return Prim<M>::primitive([x = std::move(x), k = std::move(k)](Token<PrimState<M>> t) {
    auto result = Prim<M>::internal(k(x))(t);
    touchRaw(x);
    return result;
  });
}

// Counts as a use of x at this point of the action sequence; yields unit.
template <PrimMonad M, class X>
[[nodiscard]] auto touch(const X& x) {
  return Prim<M>::primitive([&x](Token<PrimState<M>>) {
    touchRaw(x);
    return Unit{};
  });
}

// When the action runs (not when it is built), evaluates x (forces it when it is a
// support::Lazy) and yields it.
template <PrimMonad M, class X>
[[nodiscard]] auto evalPrim(X x) {
  return Prim<M>::primitive([x = std::move(x)](Token<PrimState<M>>) {
    (void)support::evaluate(x);
    return x;
  });
}

// Runs an action outside any context and hands back its result, with no ordering
// against other actions.
template <StateAction<RealWorld> F>
auto unsafeInlineIO(F&& action) {
  return std::forward<F>(action)(Token<RealWorld>{});
}
template <class F>
auto unsafeInlineST(F&& action) {
  struct Outside {};
  return std::forward<F>(action)(Token<Outside>{});
}
template <PrimBase M, class MA>
auto unsafeInlinePrim(MA&& action) {
  return Prim<M>::internal(std::forward<MA>(action))(Token<PrimState<M>>{});
}

// ---------------------------------------------------------------------------
// Deferred actions
// ---------------------------------------------------------------------------

// support::Lazy runs its computation at most once even when several threads demand
// it together, so there is no duplicate evaluation to stop: noDuplicate only yields
// unit, and both interleaves give the same guarantee.
template <PrimMonad M>
[[nodiscard]] auto noDuplicate() {
  return Prim<M>::primitive([](Token<PrimState<M>>) { return Unit{}; });
}

// An action that does no work at once and yields a deferred result; the first
// demand runs `action` (on the state the deferred action received) and its result
// is shared from then on. If the result is never demanded, `action` never runs.
template <PrimBase M, class MA>
[[nodiscard]] auto unsafeDupableInterleave(MA action) {
  using S = PrimState<M>;
  auto run = Prim<M>::internal(std::move(action));
  using A = StateResult<decltype(run), S>;
  return Prim<M>::primitive([run = std::move(run)](Token<S> t) {
    return support::Lazy<A>::defer([run, t] { return run(t); });
  });
}
template <PrimBase M, class MA>
[[nodiscard]] auto unsafeInterleave(MA action) {
  return unsafeDupableInterleave<M>(std::move(action));
}

}  // namespace Control::Monad::Primitive

#include "Control/Monad/Primitive/Transformers.hpp"
