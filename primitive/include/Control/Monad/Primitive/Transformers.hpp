// Control/Monad/Primitive/Transformers.hpp: the transformer contexts and how each
// lifts a state action of the context inside it. Included by
// Control/Monad/Primitive.hpp; include that header, not this one.
//
// An action of a transformer is its run function: ReaderT's takes the environment,
// StateT's the state, WriterTCPS's the output so far, and each returns an action of
// the inner context; MaybeT, ExceptT, ErrorT, ListT and WriterT actions are inner
// actions yielding the wrapped result.
//
//   using M = StateT<int, IO>;
//   auto act = primitive<M>([](Token<RealWorld>) { return 'x'; });
//   auto [result, state] = runIO(act(7));           // ('x', 7): state unchanged
//
// Lifting runs the inner state action exactly once per run and passes the
// transformer's state, environment or output on unchanged, or sets the output to
// mempty where the row says so.
//
// Every context chains: ContextMonad<T> has pure, bind, tailRecM and Result (see
// Control/Monad/Primitive.hpp). The binds that branch on the inner result stop
// there: in MaybeT a Nothing, in ExceptT and ErrorT a Left, is the result of the
// whole chain and no later action runs. ListT runs the rest of the chain once per
// result of the first action, in the order of the results, and concatenates.
//
// One type per transformer where the lazy and strict forms behave alike in C++:
// pairs and tuples are built eagerly, so lazy and strict StateT, WriterT and RWST
// give the same results in the same order (their difference, whether a pair is
// taken apart before it is needed, only shows for a computation that never
// finishes). The continuation-passing forms of WriterT and RWST, which lift
// differently, are WriterTCPS and RWSTCPS. ErrorT is ExceptT under another name:
// the two differ only in what `fail` makes of a message, and neither offers fail.
//
// Loops (tailRecM) in ContT and SelectT run each step to its own result first:
// ContT hands a step the continuation that returns its result, and SelectT a
// selection function that raises a FatalError if consulted. Actions built from
// pure, bind and lifted state actions call their continuation once and never
// consult the selection, and run exactly as the chain of binds would.
#pragma once

#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "Control/Monad/Primitive.hpp"
#include "support/Capabilities.hpp"
#include "support/Either.hpp"
#include "support/FatalError.hpp"

namespace Control::Monad::Primitive {

// ExceptT and ErrorT yield the suite's two-way result.
using support::Either;

namespace detail {
template <class M, class A>
[[nodiscard]] auto innerPure(A a) {
  return ContextMonad<M>::pure(std::move(a));
}
// The inner action m, then `after` applied to its result.
template <class M, class MA, class After>
[[nodiscard]] auto innerMap(MA m, After after) {
  return ContextMonad<M>::bind(std::move(m), [after = std::move(after)](auto a) {
    return ContextMonad<M>::pure(after(std::move(a)));
  });
}
// The inner state action, lifted into M, then `after` applied to its result.
template <class M, class F, class After>
[[nodiscard]] auto liftThen(const F& act, After after) {
  return innerMap<M>(Prim<M>::primitive(act), std::move(after));
}
// A loop step's result with the transformer's own part beside it: Left (x, part...)
// to go on, Right (b, part...) when finished.
template <template <class...> class Box, class X, class B, class... Part>
[[nodiscard]] Either<Box<X, Part...>, Box<B, Part...>> carry(const Either<X, B>& next,
                                                             Part... part) {
  using Out = Either<Box<X, Part...>, Box<B, Part...>>;
  if (next.isRight()) return Out::Right(Box<B, Part...>(next.right(), std::move(part)...));
  return Out::Left(Box<X, Part...>(next.left(), std::move(part)...));
}
}  // namespace detail

// ---------------------------------------------------------------------------
// IdentityT: inner, unwrapped (an action is the inner action)
// ---------------------------------------------------------------------------

template <class M>
struct IdentityT {};
template <class M>
struct ContextMonad<IdentityT<M>> : ContextMonad<M> {};
template <PrimMonad M>
struct Prim<IdentityT<M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  [[nodiscard]] static auto primitive(F act) {
    return Prim<M>::primitive(std::move(act));
  }
  template <class MA>
    requires PrimBase<M>
  [[nodiscard]] static auto internal(MA action) { return Prim<M>::internal(std::move(action)); }
};

// ---------------------------------------------------------------------------
// ReaderT r: ignores the environment
// ---------------------------------------------------------------------------

template <class R, class M>
struct ReaderT {};
template <class R, class M>
struct ContextMonad<ReaderT<R, M>> {
  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return [a = std::move(a)](const R&) { return ContextMonad<M>::pure(a); };
  }
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](const R& r) {
      return ContextMonad<M>::bind(m(r), [k, r](auto a) { return k(std::move(a))(r); });
    };
  }
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    return [step = std::move(step), x = std::move(x)](const R& r) {
      return ContextMonad<M>::tailRecM([step, r](const X& at) { return step(at)(r); }, x);
    };
  }
  template <class MA>
  using Result = typename ContextMonad<M>::template Result<std::invoke_result_t<MA&, const R&>>;
};
template <class R, PrimMonad M>
struct Prim<ReaderT<R, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  [[nodiscard]] static auto primitive(F act) {
    return [inner = Prim<M>::primitive(std::move(act))](const R&) { return inner; };
  }
};

// ---------------------------------------------------------------------------
// StateT s: yields (result, s) with the state unchanged
// ---------------------------------------------------------------------------

template <class S2, class M>
struct StateT {};
template <class S2, class M>
struct ContextMonad<StateT<S2, M>> {
  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return [a = std::move(a)](S2 s) {
      return ContextMonad<M>::pure(std::pair<A, S2>(a, std::move(s)));
    };
  }
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](S2 s) {
      return ContextMonad<M>::bind(
          m(std::move(s)), [k](auto p) { return k(std::move(p.first))(std::move(p.second)); });
    };
  }
  // The loop carries the state beside the step's value.
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    return [step = std::move(step), x = std::move(x)](S2 s) {
      using P = std::pair<X, S2>;
      return ContextMonad<M>::tailRecM(
          [step](const P& p) {
            return detail::innerMap<M>(step(p.first)(p.second), [](auto out) {
              return detail::carry<std::pair>(out.first, std::move(out.second));
            });
          },
          P(x, std::move(s)));
    };
  }
  template <class MA>
  using Result =
      typename ContextMonad<M>::template Result<std::invoke_result_t<MA&, S2>>::first_type;
};
template <class S2, PrimMonad M>
struct Prim<StateT<S2, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  [[nodiscard]] static auto primitive(F act) {
    return [act = std::move(act)](S2 s) {
      return detail::liftThen<M>(
          act, [s](auto a) { return std::pair<decltype(a), S2>(std::move(a), s); });
    };
  }
};

// ---------------------------------------------------------------------------
// WriterT w: yields (result, mempty)
// ---------------------------------------------------------------------------

template <class W, class M>
struct WriterT {};
template <class W, class M>
struct ContextMonad<WriterT<W, M>> {
  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return ContextMonad<M>::pure(std::pair<A, W>(std::move(a), support::mempty<W>()));
  }
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K k) {
    return ContextMonad<M>::bind(std::move(m), [k = std::move(k)](auto p) {
      return ContextMonad<M>::bind(k(std::move(p.first)), [w = std::move(p.second)](auto q) {
        return ContextMonad<M>::pure(std::pair(std::move(q.first), support::mappend(w, q.second)));
      });
    });
  }
  // The loop carries the output so far, appending each step's output to it.
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    using P = std::pair<X, W>;
    return ContextMonad<M>::tailRecM(
        [step = std::move(step)](const P& p) {
          return detail::innerMap<M>(step(p.first), [w = p.second](auto out) {
            return detail::carry<std::pair>(out.first, support::mappend(w, out.second));
          });
        },
        P(std::move(x), support::mempty<W>()));
  }
  template <class MA>
  using Result = typename ContextMonad<M>::template Result<MA>::first_type;
};
template <support::IsMonoid W, PrimMonad M>
struct Prim<WriterT<W, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  [[nodiscard]] static auto primitive(F act) {
    return detail::liftThen<M>(
        act, [](auto a) { return std::pair<decltype(a), W>(std::move(a), support::mempty<W>()); });
  }
};

// The continuation-passing writer: an action takes the output so far, which a lifted
// action passes on unchanged.
template <class W, class M>
struct WriterTCPS {};
template <class W, class M>
struct ContextMonad<WriterTCPS<W, M>> {
  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return
        [a = std::move(a)](W w) { return ContextMonad<M>::pure(std::pair<A, W>(a, std::move(w))); };
  }
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](W w) {
      return ContextMonad<M>::bind(
          m(std::move(w)), [k](auto p) { return k(std::move(p.first))(std::move(p.second)); });
    };
  }
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    return [step = std::move(step), x = std::move(x)](W w) {
      using P = std::pair<X, W>;
      return ContextMonad<M>::tailRecM(
          [step](const P& p) {
            return detail::innerMap<M>(step(p.first)(p.second), [](auto out) {
              return detail::carry<std::pair>(out.first, std::move(out.second));
            });
          },
          P(x, std::move(w)));
    };
  }
  template <class MA>
  using Result =
      typename ContextMonad<M>::template Result<std::invoke_result_t<MA&, W>>::first_type;
};
template <class W, PrimMonad M>
struct Prim<WriterTCPS<W, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  [[nodiscard]] static auto primitive(F act) {
    return [act = std::move(act)](W w) {
      return detail::liftThen<M>(
          act, [w](auto a) { return std::pair<decltype(a), W>(std::move(a), w); });
    };
  }
};

// ---------------------------------------------------------------------------
// RWST r w s: environment ignored, state unchanged, output mempty (RWSTCPS: the
// output so far passed on)
// ---------------------------------------------------------------------------

template <class R, class W, class S2, class M>
struct RWST {};
template <class R, class W, class S2, class M>
struct ContextMonad<RWST<R, W, S2, M>> {
  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return [a = std::move(a)](const R&, S2 s) {
      return ContextMonad<M>::pure(std::tuple<A, S2, W>(a, std::move(s), support::mempty<W>()));
    };
  }
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](const R& r, S2 s) {
      return ContextMonad<M>::bind(m(r, std::move(s)), [k, r](auto t) {
        return ContextMonad<M>::bind(k(std::move(std::get<0>(t)))(r, std::move(std::get<1>(t))),
                                     [w = std::move(std::get<2>(t))](auto u) {
                                       return ContextMonad<M>::pure(std::tuple(
                                           std::move(std::get<0>(u)), std::move(std::get<1>(u)),
                                           support::mappend(w, std::get<2>(u))));
                                     });
      });
    };
  }
  // The loop carries the state and the output so far.
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    return [step = std::move(step), x = std::move(x)](const R& r, S2 s) {
      using P = std::tuple<X, S2, W>;
      return ContextMonad<M>::tailRecM(
          [step, r](const P& p) {
            return detail::innerMap<M>(
                step(std::get<0>(p))(r, std::get<1>(p)), [w = std::get<2>(p)](auto out) {
                  return detail::carry<std::tuple>(std::get<0>(out), std::move(std::get<1>(out)),
                                                   support::mappend(w, std::get<2>(out)));
                });
          },
          P(x, std::move(s), support::mempty<W>()));
    };
  }
  template <class MA>
  using Result = std::tuple_element_t<
      0, typename ContextMonad<M>::template Result<std::invoke_result_t<MA&, const R&, S2>>>;
};
template <class R, support::IsMonoid W, class S2, PrimMonad M>
struct Prim<RWST<R, W, S2, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  [[nodiscard]] static auto primitive(F act) {
    return [act = std::move(act)](const R&, S2 s) {
      return detail::liftThen<M>(act, [s](auto a) {
        return std::tuple<decltype(a), S2, W>(std::move(a), s, support::mempty<W>());
      });
    };
  }
};

template <class R, class W, class S2, class M>
struct RWSTCPS {};
template <class R, class W, class S2, class M>
struct ContextMonad<RWSTCPS<R, W, S2, M>> {
  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return [a = std::move(a)](const R&, S2 s, W w) {
      return ContextMonad<M>::pure(std::tuple<A, S2, W>(a, std::move(s), std::move(w)));
    };
  }
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](const R& r, S2 s, W w) {
      return ContextMonad<M>::bind(m(r, std::move(s), std::move(w)), [k, r](auto t) {
        return k(std::move(std::get<0>(t)))(r, std::move(std::get<1>(t)),
                                            std::move(std::get<2>(t)));
      });
    };
  }
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    return [step = std::move(step), x = std::move(x)](const R& r, S2 s, W w) {
      using P = std::tuple<X, S2, W>;
      return ContextMonad<M>::tailRecM(
          [step, r](const P& p) {
            return detail::innerMap<M>(
                step(std::get<0>(p))(r, std::get<1>(p), std::get<2>(p)), [](auto out) {
                  return detail::carry<std::tuple>(std::get<0>(out), std::move(std::get<1>(out)),
                                                   std::move(std::get<2>(out)));
                });
          },
          P(x, std::move(s), std::move(w)));
    };
  }
  template <class MA>
  using Result = std::tuple_element_t<
      0, typename ContextMonad<M>::template Result<std::invoke_result_t<MA&, const R&, S2, W>>>;
};
template <class R, class W, class S2, PrimMonad M>
struct Prim<RWSTCPS<R, W, S2, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  [[nodiscard]] static auto primitive(F act) {
    return [act = std::move(act)](const R&, S2 s, W w) {
      return detail::liftThen<M>(
          act, [s, w](auto a) { return std::tuple<decltype(a), S2, W>(std::move(a), s, w); });
    };
  }
};

// ---------------------------------------------------------------------------
// AccumT w: ignores the accumulated input, yields (result, mempty)
// ---------------------------------------------------------------------------

template <class W, class M>
struct AccumT {};
template <class W, class M>
struct ContextMonad<AccumT<W, M>> {
  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return [a = std::move(a)](const W&) {
      return ContextMonad<M>::pure(std::pair<A, W>(a, support::mempty<W>()));
    };
  }
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](const W& w) {
      return ContextMonad<M>::bind(m(w), [k, w](auto p) {
        return ContextMonad<M>::bind(
            k(std::move(p.first))(support::mappend(w, p.second)), [w1 = p.second](auto q) {
              return ContextMonad<M>::pure(
                  std::pair(std::move(q.first), support::mappend(w1, q.second)));
            });
      });
    };
  }
  // The loop carries the output so far; each step sees the input followed by it.
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    return [step = std::move(step), x = std::move(x)](const W& w0) {
      using P = std::pair<X, W>;
      return ContextMonad<M>::tailRecM(
          [step, w0](const P& p) {
            return detail::innerMap<M>(
                step(p.first)(support::mappend(w0, p.second)), [w = p.second](auto out) {
                  return detail::carry<std::pair>(out.first, support::mappend(w, out.second));
                });
          },
          P(x, support::mempty<W>()));
    };
  }
  template <class MA>
  using Result =
      typename ContextMonad<M>::template Result<std::invoke_result_t<MA&, const W&>>::first_type;
};
template <support::IsMonoid W, PrimMonad M>
struct Prim<AccumT<W, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  [[nodiscard]] static auto primitive(F act) {
    return [act = std::move(act)](const W&) {
      return detail::liftThen<M>(act, [](auto a) {
        return std::pair<decltype(a), W>(std::move(a), support::mempty<W>());
      });
    };
  }
};

// ---------------------------------------------------------------------------
// ContT r: inner, then the continuation applied to its result (once)
// ---------------------------------------------------------------------------

template <class R, class M>
struct ContT {};
template <class R, class M>
struct ContextMonad<ContT<R, M>> {
  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return [a = std::move(a)](auto k) { return k(a); };
  }
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K f) {
    return [m = std::move(m), f = std::move(f)](auto k) {
      return m([f, k](auto a) { return f(std::move(a))(k); });
    };
  }
  // The continuation that hands its argument back as the inner action's result.
  struct ReturnK {
    template <class A>
    auto operator()(A a) const {
      return ContextMonad<M>::pure(std::move(a));
    }
  };
  // Each step runs to its own result (given ReturnK), then the caller's continuation
  // gets the loop's result.
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    return [step = std::move(step), x = std::move(x)](auto k) {
      return ContextMonad<M>::bind(
          ContextMonad<M>::tailRecM([step](const X& at) { return step(at)(ReturnK{}); }, x), k);
    };
  }
  template <class MA>
  using Result = typename ContextMonad<M>::template Result<std::invoke_result_t<MA&, ReturnK>>;
};
template <class R, PrimMonad M>
struct Prim<ContT<R, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  [[nodiscard]] static auto primitive(F act) {
    return [act = std::move(act)](auto k) {
      return ContextMonad<M>::bind(Prim<M>::primitive(act), std::move(k));
    };
  }
};

// ---------------------------------------------------------------------------
// SelectT r: ignores the selection function
// ---------------------------------------------------------------------------

template <class R, class M>
struct SelectT {};
template <class R, class M>
struct ContextMonad<SelectT<R, M>> {
  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return [a = std::move(a)](const auto&) { return ContextMonad<M>::pure(a); };
  }
  // m is given the selection that scores a candidate by running the rest of the
  // chain on it and then the caller's selection; the rest then runs on m's choice.
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K f) {
    return [m = std::move(m), f = std::move(f)](auto select) {
      auto rest = [f, select](auto a) { return f(std::move(a))(select); };
      return ContextMonad<M>::bind(
          m([rest, select](auto a) { return ContextMonad<M>::bind(rest(std::move(a)), select); }),
          rest);
    };
  }
  // The selection a loop step is given: a step that consults it raises.
  struct RefusingSelection {
    template <class A>
    auto operator()(const A&) const -> decltype(ContextMonad<M>::pure(std::declval<R>())) {
      throw support::FatalError(
          "Control.Monad.Primitive.SelectT: a loop step consulted its selection function");
    }
  };
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    return [step = std::move(step), x = std::move(x)](const auto&) {
      return ContextMonad<M>::tailRecM(
          [step](const X& at) { return step(at)(RefusingSelection{}); }, x);
    };
  }
  template <class MA>
  using Result =
      typename ContextMonad<M>::template Result<std::invoke_result_t<MA&, RefusingSelection>>;
};
template <class R, PrimMonad M>
struct Prim<SelectT<R, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  [[nodiscard]] static auto primitive(F act) {
    return [inner = Prim<M>::primitive(std::move(act))](const auto&) { return inner; };
  }
};

// ---------------------------------------------------------------------------
// MaybeT, ExceptT e, ErrorT e, ListT: inner, then Just / Right / a one-element list
// ---------------------------------------------------------------------------

template <class M>
struct MaybeT {};
template <class M>
struct ContextMonad<MaybeT<M>> {
  template <class MA>
  using Result = typename ContextMonad<M>::template Result<MA>::value_type;

  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return ContextMonad<M>::pure(std::optional<A>(std::move(a)));
  }
  // Nothing stops the chain: k is not called and Nothing is the result.
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K k) {
    return ContextMonad<M>::bind(std::move(m), [k = std::move(k)](auto a) {
      using MB = decltype(k(std::move(*a)));
      auto stop = [] { return ContextMonad<M>::pure(std::optional<Result<MB>>()); };
      using Branch = detail::OneOf<MB, decltype(stop())>;
      if (!a) return Branch::second(stop());
      return Branch::first(k(std::move(*a)));
    });
  }
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    return ContextMonad<M>::tailRecM(
        [step = std::move(step)](const X& at) {
          return detail::innerMap<M>(step(at), [](auto next) {
            using B = detail::LoopResult<typename decltype(next)::value_type>;
            using Out = Either<X, std::optional<B>>;
            if (!next) return Out::Right(std::nullopt);
            if (next->isRight()) return Out::Right(next->right());
            return Out::Left(next->left());
          });
        },
        std::move(x));
  }
};
template <PrimMonad M>
struct Prim<MaybeT<M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  [[nodiscard]] static auto primitive(F act) {
    return detail::liftThen<M>(act,
                               [](auto a) { return std::optional<decltype(a)>(std::move(a)); });
  }
};

template <class E, class M>
struct ExceptT {};
template <class E, class M>
struct ErrorT {};
template <class E, class M>
struct ContextMonad<ExceptT<E, M>> {
  template <class MA>
  using Result = typename detail::EitherSides<typename ContextMonad<M>::template Result<MA>>::right;

  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return ContextMonad<M>::pure(Either<E, A>::Right(std::move(a)));
  }
  // A Left stops the chain: k is not called and the Left is the result.
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K k) {
    return ContextMonad<M>::bind(std::move(m), [k = std::move(k)](auto a) {
      using MB = decltype(k(a.right()));
      auto stop = [&a] { return ContextMonad<M>::pure(Either<E, Result<MB>>::Left(a.left())); };
      using Branch = detail::OneOf<MB, decltype(stop())>;
      if (a.isLeft()) return Branch::second(stop());
      return Branch::first(k(a.right()));
    });
  }
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    return ContextMonad<M>::tailRecM(
        [step = std::move(step)](const X& at) {
          return detail::innerMap<M>(step(at), [](auto next) {
            using B = detail::LoopResult<typename detail::EitherSides<decltype(next)>::right>;
            using Out = Either<X, Either<E, B>>;
            if (next.isLeft()) return Out::Right(Either<E, B>::Left(next.left()));
            if (next.right().isRight())
              return Out::Right(Either<E, B>::Right(next.right().right()));
            return Out::Left(next.right().left());
          });
        },
        std::move(x));
  }
};
template <class E, class M>
struct ContextMonad<ErrorT<E, M>> : ContextMonad<ExceptT<E, M>> {};
template <class E, PrimMonad M>
struct Prim<ExceptT<E, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  [[nodiscard]] static auto primitive(F act) {
    return detail::liftThen<M>(act,
                               [](auto a) { return Either<E, decltype(a)>::Right(std::move(a)); });
  }
};
template <class E, PrimMonad M>
struct Prim<ErrorT<E, M>> : Prim<ExceptT<E, M>> {};

template <class M>
struct ListT {};

namespace detail {

// A persistent stack: pushing and popping copy nothing but a handle.
template <class T>
class Stack {
 public:
  Stack() = default;
  [[nodiscard]] bool empty() const noexcept { return !top_; }
  [[nodiscard]] const T& top() const { return top_->value; }
  [[nodiscard]] Stack pop() const { return Stack(top_->below); }
  [[nodiscard]] Stack push(T value) const {
    return Stack(std::make_shared<const Node>(Node{std::move(value), top_}));
  }

 private:
  struct Node {
    T value;
    std::shared_ptr<const Node> below;
  };
  explicit Stack(std::shared_ptr<const Node> top) : top_(std::move(top)) {}
  std::shared_ptr<const Node> top_;
};

// ListT's sequencing, as loops of the inner context M.
template <class M>
struct ListRuns {
  using Inner = ContextMonad<M>;

  // k(as[0]) ++ k(as[1]) ++ ..., each run in turn.
  template <class K, class A>
  [[nodiscard]] static auto concat(const K& k, std::shared_ptr<const std::vector<A>> as) {
    using MB = std::invoke_result_t<const K&, const A&>;
    using B = typename Inner::template Result<MB>::value_type;
    using P = std::pair<std::size_t, support::SnocList<B>>;
    using Next = Either<P, std::vector<B>>;
    auto run = [k, as](const P& p) {
      return innerMap<M>(k((*as)[p.first]), [p](const std::vector<B>& bs) {
        support::SnocList<B> out = p.second;
        for (const B& b : bs) out = out.snoc(b);
        return Next::Left(P(p.first + 1, std::move(out)));
      });
    };
    auto stop = [](const P& p) { return Inner::pure(Next::Right(p.second.toVector())); };
    return Inner::tailRecM(
        [run, stop, n = as->size()](const P& p) {
          using Branch = OneOf<decltype(run(p)), decltype(stop(p))>;
          if (p.first == n) return Branch::second(stop(p));
          return Branch::first(run(p));
        },
        P(0, {}));
  }

  // The loop of ListT: a stack of the steps still to run and of the results already
  // found, in the order they are due.
  template <class Step, class X>
  [[nodiscard]] static auto loop(Step step, X x) {
    using Out = typename Inner::template Result<std::invoke_result_t<const Step&, const X&>>;
    using B = LoopResult<typename Out::value_type>;
    using Item = Either<X, B>;
    using P = std::pair<Stack<Item>, support::SnocList<B>>;
    using Next = Either<P, std::vector<B>>;
    auto run = [step](const X& at, const P& rest) {
      return innerMap<M>(step(at), [rest](const Out& nexts) {
        Stack<Item> due = rest.first;
        for (std::size_t i = nexts.size(); i-- > 0;) due = due.push(nexts[i]);
        return Next::Left(P(std::move(due), rest.second));
      });
    };
    auto stop = [](const P& p) { return Inner::pure(Next::Right(p.second.toVector())); };
    return Inner::tailRecM(
        [run, stop](const P& p) {
          P rest = p;
          while (!rest.first.empty() && rest.first.top().isRight()) {
            rest.second = rest.second.snoc(rest.first.top().right());
            rest.first = rest.first.pop();
          }
          using Branch = OneOf<decltype(run(std::declval<const X&>(), rest)), decltype(stop(rest))>;
          if (rest.first.empty()) return Branch::second(stop(rest));
          const X at = rest.first.top().left();
          rest.first = rest.first.pop();
          return Branch::first(run(at, rest));
        },
        P(Stack<Item>().push(Item::Left(std::move(x))), {}));
  }
};

}  // namespace detail
template <class M>
struct ContextMonad<ListT<M>> {
  template <class MA>
  using Result = typename ContextMonad<M>::template Result<MA>::value_type;

  template <class A>
  [[nodiscard]] static auto pure(A a) {
    return ContextMonad<M>::pure(std::vector<A>{std::move(a)});
  }
  // k runs once per result of m, in the order of the results, each run to its end
  // before the next starts; the results are concatenated in that order.
  template <class MA, class K>
  [[nodiscard]] static auto bind(MA m, K k) {
    return ContextMonad<M>::bind(std::move(m), [k = std::move(k)](auto as) {
      using A = typename decltype(as)::value_type;
      return detail::ListRuns<M>::concat(k, std::make_shared<const std::vector<A>>(std::move(as)));
    });
  }
  // Depth first: the steps that follow one result run before those of the next, as
  // the chain of binds would run them.
  template <class Step, class X>
  [[nodiscard]] static auto tailRecM(Step step, X x) {
    return detail::ListRuns<M>::loop(std::move(step), std::move(x));
  }
};
template <PrimMonad M>
struct Prim<ListT<M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  [[nodiscard]] static auto primitive(F act) {
    return detail::liftThen<M>(act, [](auto a) { return std::vector<decltype(a)>{std::move(a)}; });
  }
};

}  // namespace Control::Monad::Primitive
