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
// mempty where the row says so. C++ evaluates pairs eagerly, so the lazy and strict
// forms of StateT, WriterT and RWST are one type each; the continuation-passing
// forms of WriterT and RWST, which lift differently, are WriterTCPS and RWSTCPS.
// MaybeT, ExceptT, ErrorT and ListT offer lifting and pure; their bind (which must
// branch on the inner result) is not provided.
#pragma once

#include <optional>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "support/Capabilities.hpp"
#include "support/Either.hpp"

namespace Control::Monad::Primitive {

// ExceptT and ErrorT yield the suite's two-way result.
using support::Either;

namespace detail {
template <class M, class A>
auto innerPure(A a) {
  return ContextMonad<M>::pure(std::move(a));
}
// The inner state action, lifted into M, then `after` applied to its result.
template <class M, class F, class After>
auto liftThen(const F& act, After after) {
  return ContextMonad<M>::bind(Prim<M>::primitive(act), [after = std::move(after)](auto a) {
    return ContextMonad<M>::pure(after(std::move(a)));
  });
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
  static auto primitive(F act) {
    return Prim<M>::primitive(std::move(act));
  }
  template <class MA>
    requires PrimBase<M>
  static auto internal(MA action) {
    return Prim<M>::internal(std::move(action));
  }
};

// ---------------------------------------------------------------------------
// ReaderT r: ignores the environment
// ---------------------------------------------------------------------------

template <class R, class M>
struct ReaderT {};
template <class R, class M>
struct ContextMonad<ReaderT<R, M>> {
  template <class A>
  static auto pure(A a) {
    return [a = std::move(a)](const R&) { return ContextMonad<M>::pure(a); };
  }
  template <class MA, class K>
  static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](const R& r) {
      return ContextMonad<M>::bind(m(r), [k, r](auto a) { return k(std::move(a))(r); });
    };
  }
};
template <class R, PrimMonad M>
struct Prim<ReaderT<R, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  static auto primitive(F act) {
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
  static auto pure(A a) {
    return [a = std::move(a)](S2 s) { return ContextMonad<M>::pure(std::pair<A, S2>(a, std::move(s))); };
  }
  template <class MA, class K>
  static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](S2 s) {
      return ContextMonad<M>::bind(m(std::move(s)), [k](auto p) { return k(std::move(p.first))(std::move(p.second)); });
    };
  }
};
template <class S2, PrimMonad M>
struct Prim<StateT<S2, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  static auto primitive(F act) {
    return [act = std::move(act)](S2 s) {
      return detail::liftThen<M>(act, [s](auto a) { return std::pair<decltype(a), S2>(std::move(a), s); });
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
  static auto pure(A a) {
    return ContextMonad<M>::pure(std::pair<A, W>(std::move(a), support::mempty<W>()));
  }
  template <class MA, class K>
  static auto bind(MA m, K k) {
    return ContextMonad<M>::bind(std::move(m), [k = std::move(k)](auto p) {
      return ContextMonad<M>::bind(k(std::move(p.first)), [w = std::move(p.second)](auto q) {
        return ContextMonad<M>::pure(std::pair(std::move(q.first), support::mappend(w, q.second)));
      });
    });
  }
};
template <support::IsMonoid W, PrimMonad M>
struct Prim<WriterT<W, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  static auto primitive(F act) {
    return detail::liftThen<M>(act, [](auto a) { return std::pair<decltype(a), W>(std::move(a), support::mempty<W>()); });
  }
};

// The continuation-passing writer: an action takes the output so far, which a lifted
// action passes on unchanged.
template <class W, class M>
struct WriterTCPS {};
template <class W, class M>
struct ContextMonad<WriterTCPS<W, M>> {
  template <class A>
  static auto pure(A a) {
    return [a = std::move(a)](W w) { return ContextMonad<M>::pure(std::pair<A, W>(a, std::move(w))); };
  }
  template <class MA, class K>
  static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](W w) {
      return ContextMonad<M>::bind(m(std::move(w)), [k](auto p) { return k(std::move(p.first))(std::move(p.second)); });
    };
  }
};
template <class W, PrimMonad M>
struct Prim<WriterTCPS<W, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  static auto primitive(F act) {
    return [act = std::move(act)](W w) {
      return detail::liftThen<M>(act, [w](auto a) { return std::pair<decltype(a), W>(std::move(a), w); });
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
  static auto pure(A a) {
    return [a = std::move(a)](const R&, S2 s) {
      return ContextMonad<M>::pure(std::tuple<A, S2, W>(a, std::move(s), support::mempty<W>()));
    };
  }
  template <class MA, class K>
  static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](const R& r, S2 s) {
      return ContextMonad<M>::bind(m(r, std::move(s)), [k, r](auto t) {
        return ContextMonad<M>::bind(k(std::move(std::get<0>(t)))(r, std::move(std::get<1>(t))),
                                     [w = std::move(std::get<2>(t))](auto u) {
                                       return ContextMonad<M>::pure(std::tuple(std::move(std::get<0>(u)), std::move(std::get<1>(u)),
                                                                               support::mappend(w, std::get<2>(u))));
                                     });
      });
    };
  }
};
template <class R, support::IsMonoid W, class S2, PrimMonad M>
struct Prim<RWST<R, W, S2, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  static auto primitive(F act) {
    return [act = std::move(act)](const R&, S2 s) {
      return detail::liftThen<M>(act, [s](auto a) { return std::tuple<decltype(a), S2, W>(std::move(a), s, support::mempty<W>()); });
    };
  }
};

template <class R, class W, class S2, class M>
struct RWSTCPS {};
template <class R, class W, class S2, class M>
struct ContextMonad<RWSTCPS<R, W, S2, M>> {
  template <class A>
  static auto pure(A a) {
    return [a = std::move(a)](const R&, S2 s, W w) {
      return ContextMonad<M>::pure(std::tuple<A, S2, W>(a, std::move(s), std::move(w)));
    };
  }
  template <class MA, class K>
  static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](const R& r, S2 s, W w) {
      return ContextMonad<M>::bind(m(r, std::move(s), std::move(w)), [k, r](auto t) {
        return k(std::move(std::get<0>(t)))(r, std::move(std::get<1>(t)), std::move(std::get<2>(t)));
      });
    };
  }
};
template <class R, class W, class S2, PrimMonad M>
struct Prim<RWSTCPS<R, W, S2, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  static auto primitive(F act) {
    return [act = std::move(act)](const R&, S2 s, W w) {
      return detail::liftThen<M>(act, [s, w](auto a) { return std::tuple<decltype(a), S2, W>(std::move(a), s, w); });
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
  static auto pure(A a) {
    return [a = std::move(a)](const W&) { return ContextMonad<M>::pure(std::pair<A, W>(a, support::mempty<W>())); };
  }
  template <class MA, class K>
  static auto bind(MA m, K k) {
    return [m = std::move(m), k = std::move(k)](const W& w) {
      return ContextMonad<M>::bind(m(w), [k, w](auto p) {
        return ContextMonad<M>::bind(k(std::move(p.first))(support::mappend(w, p.second)), [w1 = p.second](auto q) {
          return ContextMonad<M>::pure(std::pair(std::move(q.first), support::mappend(w1, q.second)));
        });
      });
    };
  }
};
template <support::IsMonoid W, PrimMonad M>
struct Prim<AccumT<W, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  static auto primitive(F act) {
    return [act = std::move(act)](const W&) {
      return detail::liftThen<M>(act, [](auto a) { return std::pair<decltype(a), W>(std::move(a), support::mempty<W>()); });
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
  static auto pure(A a) {
    return [a = std::move(a)](auto k) { return k(a); };
  }
  template <class MA, class K>
  static auto bind(MA m, K f) {
    return [m = std::move(m), f = std::move(f)](auto k) { return m([f, k](auto a) { return f(std::move(a))(k); }); };
  }
};
template <class R, PrimMonad M>
struct Prim<ContT<R, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  static auto primitive(F act) {
    return [act = std::move(act)](auto k) { return ContextMonad<M>::bind(Prim<M>::primitive(act), std::move(k)); };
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
  static auto pure(A a) {
    return [a = std::move(a)](const auto&) { return ContextMonad<M>::pure(a); };
  }
};
template <class R, PrimMonad M>
struct Prim<SelectT<R, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  static auto primitive(F act) {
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
  template <class A>
  static auto pure(A a) {
    return ContextMonad<M>::pure(std::optional<A>(std::move(a)));
  }
};
template <PrimMonad M>
struct Prim<MaybeT<M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  static auto primitive(F act) {
    return detail::liftThen<M>(act, [](auto a) { return std::optional<decltype(a)>(std::move(a)); });
  }
};

template <class E, class M>
struct ExceptT {};
template <class E, class M>
struct ErrorT {};
template <class E, class M>
struct ContextMonad<ExceptT<E, M>> {
  template <class A>
  static auto pure(A a) {
    return ContextMonad<M>::pure(Either<E, A>::Right(std::move(a)));
  }
};
template <class E, class M>
struct ContextMonad<ErrorT<E, M>> : ContextMonad<ExceptT<E, M>> {};
template <class E, PrimMonad M>
struct Prim<ExceptT<E, M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  static auto primitive(F act) {
    return detail::liftThen<M>(act, [](auto a) { return Either<E, decltype(a)>::Right(std::move(a)); });
  }
};
template <class E, PrimMonad M>
struct Prim<ErrorT<E, M>> : Prim<ExceptT<E, M>> {};

template <class M>
struct ListT {};
template <class M>
struct ContextMonad<ListT<M>> {
  template <class A>
  static auto pure(A a) {
    return ContextMonad<M>::pure(std::vector<A>{std::move(a)});
  }
};
template <PrimMonad M>
struct Prim<ListT<M>> {
  using state = PrimState<M>;
  template <StateAction<state> F>
  static auto primitive(F act) {
    return detail::liftThen<M>(act, [](auto a) { return std::vector<decltype(a)>{std::move(a)}; });
  }
};

}  // namespace Control::Monad::Primitive
