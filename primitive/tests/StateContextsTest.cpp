// Tests of the state contexts: identities of IO and strict ST, the lazy ST ordering,
// the lifting rows of the transformers, conversions, deferred actions, and the
// compile-time state-type rule.
#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/Array.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Control::Monad::Primitive;
namespace A = Data::Primitive::Array;

namespace {

template <class M, class Arr>
concept CanRead = requires(const Arr& m) {
  A::readArray<M>(m, 0);
};
template <class M, class Arr>
concept CanWrite = requires(const Arr& m) {
  A::writeArray<M>(m, 0, 1);
};
template <class Arr>
concept CanWriteTemporary = requires {
  A::writeArray(Arr{}, 0, 1);
};

// A state action that records each run.
struct Recorder {
  std::vector<std::string>* log;
  std::string name;
  int result;
  template <class S>
  int operator()(Token<S>) const {
    log->push_back(name);
    return result;
  }
};

TEST(StateContexts, PrimitiveAndInternalAreIdentitiesForIOAndStrictST) {
  std::vector<std::string> log;
  Recorder act{&log, "act", 7};
  // The very same object comes back: no wrapping, nothing to pay for.
  EXPECT_EQ(&Prim<IO>::primitive(act), &act);
  EXPECT_EQ(&Prim<IO>::internal(act), &act);
  EXPECT_EQ(&Prim<ST<int>>::primitive(act), &act);
  EXPECT_EQ(&internal<ST<int>>(primitive<ST<int>>(act)), &act);
  EXPECT_EQ(runIO(primitive<IO>(act)), 7);
  EXPECT_EQ(runST([&]<class S>(Token<S> s) { return primitive<ST<S>>(act)(s); }), 7);
  EXPECT_EQ(log.size(), 2u);
}

TEST(StateContexts, ClassesAndStateTypes) {
  static_assert(PrimBase<IO> && PrimBase<ST<int>> && PrimBase<LazyST<int>>);
  static_assert(PrimBase<IdentityT<IO>> && !PrimBase<StateT<int, IO>> &&
                PrimMonad<StateT<int, IO>>);
  static_assert(MonadPrim<RealWorld, ReaderT<int, StateT<char, IO>>>);
  static_assert(MonadPrim<int, MaybeT<ST<int>>> && !MonadPrim<RealWorld, MaybeT<ST<int>>>);
  static_assert(MonadPrimBase<RealWorld, IO> && !MonadPrimBase<RealWorld, ReaderT<int, IO>>);
  static_assert(!PrimMonad<int>);
  // A mutable array of one state type cannot be used by a context of another.
  using Arr = A::MutableArray<char, int>;
  static_assert(CanRead<ST<char>, Arr> && !CanRead<ST<int>, Arr> && !CanRead<IO, Arr>);
  static_assert(!CanWrite<IO, Arr> && CanWrite<StateT<int, ST<char>>, Arr> && CanWrite<void, Arr>);
  // An action must not outlive a temporary array it refers to.
  static_assert(!CanWriteTemporary<Arr>);
}

TEST(StateContexts, LazySTRunsALiftedActionOnlyOnceItsStateIsDemanded) {
  std::vector<std::string> log;
  auto lifted = primitive<LazyST<int>>(Recorder{&log, "act", 5});
  auto state = LazyState<int>::defer([&] {
    log.push_back("state demanded");
    return Token<int>{};
  });
  auto out = lifted(state);
  EXPECT_TRUE(log.empty()) << "building and applying the action runs nothing";
  EXPECT_EQ(out.first.force(), 5);
  EXPECT_EQ(log, (std::vector<std::string>{"state demanded", "act"}));
  (void)out.second.force();
  EXPECT_EQ(log.size(), 2u) << "the action runs once";

  // Sequenced actions run in order when the final result is demanded, and the lazy
  // form converts to a strict one that runs everything.
  log.clear();
  using L = LazyST<int>;
  auto both = ContextMonad<L>::bind(primitive<L>(Recorder{&log, "first", 1}), [&](int x) {
    return primitive<L>(Recorder{&log, "second", x + 1});
  });
  EXPECT_EQ(lazyToStrictST<int>(both)(Token<int>{}), 2);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(runLazyST([]<class S>(LazyState<S> s) { return ContextMonad<LazyST<S>>::pure(3)(s); }),
            3);
}

// What runs of `act` (result 4) when a bind's continuation builds its action from
// act's result: a continuation that takes the result as a support::Lazy runs act only
// if it demands the result or the state after act; one that takes the value (also a
// generic one, which C++ must hand a value) runs act before it is called.
TEST(StateContexts, LazySTBindHandsOnTheResultUnevaluatedWhenAskedTo) {
  using L = LazyST<int>;
  using M = ContextMonad<L>;
  using LazyInt = support::Lazy<int>;
  std::vector<std::string> log;
  const auto act = primitive<L>(Recorder{&log, "act", 4});
  const auto later = primitive<L>(Recorder{&log, "later", 9});
  struct Case {
    const char* continuation;
    std::function<int()> run;  // runLazyST of the bind
    int result;
    std::vector<std::string> ran;
  };
  // Runs the bound action from a fresh state and demands only its result.
  const auto lazyRun = [](auto bound) {
    return [bound] { return bound(LazyState<int>(Token<int>{})).first.force(); };
  };
  const std::vector<std::string> none, justAct{"act"}, actThenLater{"act", "later"};
  const Case cases[] = {
      {"Lazy<int>, unused", lazyRun(M::bind(act, [](LazyInt) { return M::pure(5); })), 5, none},
      {"template over Lazy, unused",
       lazyRun(M::bind(act, []<class X>(const support::Lazy<X>&) { return M::pure(5); })), 5,
       none},
      {"Lazy<int>, demanded",
       lazyRun(M::bind(act, [](const LazyInt& x) { return M::pure(x.force() + 1); })), 5,
       justAct},
      {"Lazy<int>, a later action",
       lazyRun(M::bind(act, [&later](LazyInt) { return later; })), 9, actThenLater},
      {"int", lazyRun(M::bind(act, [](int x) { return M::pure(x + 2); })), 6, justAct},
      {"auto, unused", lazyRun(M::bind(act, [](auto) { return M::pure(5); })), 5, justAct},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_EQ(c.run(), c.result) << c.continuation;
    EXPECT_EQ(log, c.ran) << c.continuation;
  }
  // The same through runLazyST.
  log.clear();
  EXPECT_EQ(runLazyST([&]<class S>(LazyState<S> s) {
              using N = ContextMonad<LazyST<S>>;
              return N::bind(primitive<LazyST<S>>(Recorder{&log, "act", 4}),
                             [](LazyInt) { return N::pure(5); })(s);
            }),
            5);
  EXPECT_EQ(log, none);
  // Turned into a strict action, the whole sequence runs.
  log.clear();
  EXPECT_EQ(lazyToStrictST<int>(M::bind(act, [](LazyInt) { return M::pure(5); }))(Token<int>{}),
            5);
  EXPECT_EQ(log, justAct);
}

struct Counter {
  int* runs;
  template <class S>
  char operator()(Token<S>) const {
    ++*runs;
    return 'x';
  }
};

TEST(StateContexts, TransformersLiftByTheirRows) {
  int runs = 0;
  Counter act{&runs};
  using W = std::string;

  auto [r1, s1] = runIO(primitive<StateT<int, IO>>(act)(7));
  EXPECT_EQ(r1, 'x');
  EXPECT_EQ(s1, 7) << "StateT leaves the state unchanged";

  auto [r2, w2] = runIO(primitive<WriterT<W, IO>>(act));
  EXPECT_EQ(r2, 'x');
  EXPECT_EQ(w2, "") << "WriterT adds mempty";

  auto [r3, w3] = runIO(primitive<WriterTCPS<W, IO>>(act)("so far"));
  EXPECT_EQ(w3, "so far") << "the continuation-passing writer passes the output through";

  auto t4 = runIO(primitive<RWST<int, W, double, IO>>(act)(1, 2.5));
  EXPECT_EQ(t4, (std::tuple<char, double, W>('x', 2.5, "")));
  auto t5 = runIO(primitive<RWSTCPS<int, W, double, IO>>(act)(1, 2.5, "w0"));
  EXPECT_EQ(t5, (std::tuple<char, double, W>('x', 2.5, "w0")));

  auto [r6, w6] = runIO(primitive<AccumT<W, IO>>(act)("ignored input"));
  EXPECT_EQ(w6, "");

  EXPECT_EQ(runIO(primitive<ReaderT<int, IO>>(act)(42)), 'x');
  EXPECT_EQ(runIO(primitive<IdentityT<IO>>(act)), 'x');
  EXPECT_EQ(runIO(primitive<SelectT<int, IO>>(act)([](char) { return 0; })), 'x');
  EXPECT_EQ(runIO(primitive<MaybeT<IO>>(act)), std::optional<char>('x'));
  EXPECT_EQ(runIO(primitive<ListT<IO>>(act)), std::vector<char>{'x'});
  auto e = runIO(primitive<ExceptT<int, IO>>(act));
  ASSERT_TRUE(e.isRight());
  EXPECT_EQ(e.right(), 'x');
  EXPECT_TRUE(runIO(primitive<ErrorT<int, IO>>(act)).isRight());

  int calls = 0;
  auto viaCont = primitive<ContT<int, IO>>(act)([&](char c) {
    ++calls;
    return ContextMonad<IO>::pure(c == 'x' ? 1 : 0);
  });
  EXPECT_EQ(runIO(viaCont), 1);
  EXPECT_EQ(calls, 1) << "ContT calls the continuation exactly once";

  // Stacked: StateT over ReaderT over IO.
  auto [r7, s7] = runIO(primitive<StateT<int, ReaderT<W, IO>>>(act)(3)("env"));
  EXPECT_EQ(r7, 'x');
  EXPECT_EQ(s7, 3);

  EXPECT_EQ(runs, 15) << "each run of a lifted action runs the state action once";
}

TEST(StateContexts, TransformerSequencingThreadsItsOwnState) {
  using M = StateT<int, IO>;
  std::vector<std::string> log;
  auto prog = ContextMonad<M>::bind(primitive<M>(Recorder{&log, "read", 1}), [](int x) {
    return [x](int s) { return ContextMonad<IO>::pure(std::pair<int, int>(x + s, s * 10)); };
  });
  EXPECT_EQ(runIO(prog(4)), (std::pair<int, int>(5, 40)));
  EXPECT_EQ(log, std::vector<std::string>{"read"});
}

TEST(StateContexts, Conversions) {
  std::vector<std::string> log;
  Recorder act{&log, "act", 3};
  EXPECT_EQ((runIO(primToPrim<IO, StateT<int, IO>>(act)(9))), (std::pair<int, int>(3, 9)));
  EXPECT_EQ((runIO(liftPrim<IdentityT<IO>, MaybeT<IO>>(act))), std::optional<int>(3));
  EXPECT_EQ(runIO(primToIO<IdentityT<IO>>(act)), 3);
  EXPECT_EQ(primToST<ST<int>>(act)(Token<int>{}), 3);
  EXPECT_EQ(runIO(ioToPrim<ReaderT<int, IO>>(act)(0)), 3);
  EXPECT_EQ(stToPrim<ST<char>>(act)(Token<char>{}), 3);
  EXPECT_EQ((unsafePrimToPrim<ST<char>, IO>(act)(Token<RealWorld>{})), 3);
  EXPECT_EQ((unsafePrimToST<int, IO>(act)(Token<int>{})), 3);
  EXPECT_EQ(unsafePrimToIO<ST<char>>(act)(Token<RealWorld>{}), 3);
  EXPECT_EQ((runIO(unsafeSTToPrim<IO, char>(act))), 3);
  EXPECT_EQ(unsafeIOToPrim<ST<int>>(act)(Token<int>{}), 3);
  EXPECT_EQ(unsafeInlineIO(act), 3);
  EXPECT_EQ(unsafeInlineST(act), 3);
  EXPECT_EQ(unsafeInlinePrim<LazyST<int>>(primitive<LazyST<int>>(act)), 3);
  EXPECT_EQ(runIO(primitive_<IO>(act)), Unit{});
  EXPECT_EQ(log.size(), 15u);
}

TEST(StateContexts, DeferredActionsRunOnFirstDemandOnly) {
  std::vector<std::string> log;
  auto deferred = runIO(unsafeDupableInterleave<IO>(Recorder{&log, "act", 8}));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(deferred.force(), 8);
  EXPECT_EQ(deferred.force(), 8);
  EXPECT_EQ(log.size(), 1u);

  auto never = runIO(unsafeInterleave<IO>(Recorder{&log, "never", 0}));
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(runIO(noDuplicate<IO>()), Unit{});
}

TEST(StateContexts, EvalPrimFailsWhenRunNotWhenBuilt) {
  auto failing = support::Lazy<int>::defer([]() -> int { throw support::FatalError("boom"); });
  auto action = evalPrim<IO>(failing);  // building raises nothing
  EXPECT_THROW(runIO(action), support::FatalError);
  EXPECT_EQ(runIO(evalPrim<IO>(support::Lazy<int>(4))).force(), 4);
}

TEST(StateContexts, KeepAliveAndTouch) {
  auto arr = A::arrayFromList({1, 2, 3});
  const auto result = runIO(keepAlive<IO>(arr, [](const A::Array<int>& a) {
    return [a](Token<RealWorld>) { return A::sizeofArray(a) * 10; };
  }));
  EXPECT_EQ(result, 30);
  EXPECT_EQ(runIO(touch<IO>(arr)), Unit{});
  EXPECT_EQ(A::toList(arr), (std::vector<int>{1, 2, 3}));
}

}  // namespace
