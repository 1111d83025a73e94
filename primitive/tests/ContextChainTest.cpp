// Tests of chaining in the state contexts: the binds of MaybeT, ExceptT, ErrorT,
// ListT and SelectT (laws, where a chain stops, ListT's order), loops, and
// traverseArrayP in every context with its effect order and early exits.
#include "Control/Monad/Primitive.hpp"
#include "Data/Primitive/Array.hpp"

#include <gtest/gtest.h>

#include "Helpers.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Control::Monad::Primitive;
namespace A = Data::Primitive::Array;
using Log = std::vector<std::string>;
using prim_test::fatal;

namespace {

// A state action that records its run and yields a fixed value.
struct Logged {
  Log* log;
  std::string name;
  int value;
  template <class S>
  int operator()(Token<S>) const {
    log->push_back(name);
    return value;
  }
};

// ---------------------------------------------------------------------------
// The five binds
// ---------------------------------------------------------------------------

// How each context is run over IO, and its action that stops a chain (none for
// SelectT, which has no failure).
struct InMaybeT {
  using M = MaybeT<IO>;
  template <class MA>
  static auto run(const MA& m) {
    return runIO(m);
  }
  static auto stop() { return ContextMonad<IO>::pure(std::optional<int>()); }
  static auto stopped() { return std::optional<int>(); }
};
struct InExceptT {
  using M = ExceptT<std::string, IO>;
  template <class MA>
  static auto run(const MA& m) {
    return runIO(m);
  }
  static auto stop() {
    return ContextMonad<IO>::pure(support::Either<std::string, int>::Left("stop"));
  }
  static auto stopped() { return support::Either<std::string, int>::Left("stop"); }
};
struct InErrorT : InExceptT {
  using M = ErrorT<std::string, IO>;
};
struct InListT {
  using M = ListT<IO>;
  template <class MA>
  static auto run(const MA& m) {
    return runIO(m);
  }
  static auto stop() { return ContextMonad<IO>::pure(std::vector<int>{}); }
  static auto stopped() { return std::vector<int>{}; }
};
struct InSelectT {
  using M = SelectT<int, IO>;
  template <class MA>
  static auto run(const MA& m) {
    return runIO(m([](int r) { return ContextMonad<IO>::pure(r); }));
  }
};

template <class C>
class Bind : public ::testing::Test {};
using Contexts = ::testing::Types<InMaybeT, InExceptT, InErrorT, InListT, InSelectT>;
TYPED_TEST_SUITE(Bind, Contexts);

// pure a >>= k is k a; m >>= pure is m; (m >>= k) >>= h is m >>= (k then h): the
// same result and the same effects in the same order.
TYPED_TEST(Bind, MonadLaws) {
  using C = TypeParam;
  using M = typename C::M;
  using Mon = ContextMonad<M>;
  Log log;
  auto k = [&log](int x) { return primitive<M>(Logged{&log, "k" + std::to_string(x), x * 3}); };
  auto h = [&log](int x) { return primitive<M>(Logged{&log, "h" + std::to_string(x), x - 1}); };
  for (int a : {0, 4, -7}) {
    auto m = primitive<M>(Logged{&log, "m", a});
    const auto runLogged = [&log](const auto& action) {
      log.clear();
      auto result = C::run(action);
      return std::pair(result, log);
    };
    EXPECT_EQ(runLogged(Mon::bind(Mon::pure(a), k)), runLogged(k(a))) << a;
    EXPECT_EQ(runLogged(Mon::bind(m, [](int x) { return Mon::pure(x); })), runLogged(m)) << a;
    auto left = Mon::bind(Mon::bind(m, k), h);
    auto right = Mon::bind(m, [k, h](int x) { return Mon::bind(k(x), h); });
    EXPECT_EQ(runLogged(left), runLogged(right)) << a;
    EXPECT_EQ(runLogged(left).second,
              (Log{"m", "k" + std::to_string(a), "h" + std::to_string(a * 3)}));
  }
}

// A failure ends the chain: the actions after it never run.
TYPED_TEST(Bind, AFailureStopsTheRestOfTheChain) {
  using C = TypeParam;
  if constexpr (requires { C::stop(); }) {
    using M = typename C::M;
    using Mon = ContextMonad<M>;
    Log log;
    auto chain =
        Mon::bind(Mon::bind(primitive<M>(Logged{&log, "first", 1}), [](int) { return C::stop(); }),
                  [&log](int x) {
                    return primitive<M>(Logged{&log, "after", x});
                  });
    EXPECT_EQ(C::run(chain), C::stopped());
    EXPECT_EQ(log, Log{"first"});
  }
}

TEST(Bind, ListTRunsTheRestOncePerResultInOrder) {
  using M = ListT<IO>;
  using Mon = ContextMonad<M>;
  Log log;
  // An action of ListT<IO> is an IO action yielding its results.
  auto choices = [&log](std::string name, std::vector<int> results) {
    return [&log, name, results](Token<RealWorld>) {
      log.push_back(name);
      return results;
    };
  };
  auto chain = Mon::bind(choices("m", {1, 2}), [&](int x) {
    return Mon::bind(choices("k" + std::to_string(x), {x * 10, x * 10 + 1}), [&](int y) {
      return primitive<M>(Logged{&log, "h" + std::to_string(y), y});
    });
  });
  EXPECT_EQ(runIO(chain), (std::vector<int>{10, 11, 20, 21}));
  EXPECT_EQ(log, (Log{"m", "k1", "h10", "h11", "k2", "h20", "h21"}));
  log.clear();
  EXPECT_EQ(runIO(Mon::bind(choices("none", {}),
                            [&](int y) {
                              return primitive<M>(Logged{&log, "never", y});
                            })),
            std::vector<int>{});
  EXPECT_EQ(log, Log{"none"});
}

// SelectT's bind scores each candidate of the first action by the rest of the chain
// and then the caller's selection.
TEST(Bind, SelectTScoresACandidateByTheRestOfTheChain) {
  using M = SelectT<int, IO>;
  using IOM = ContextMonad<IO>;
  // Picks 1 or 2, whichever the selection scores higher (1 on a tie).
  auto pickBetter = [](auto select) {
    return IOM::bind(select(1), [select](int r1) {
      return IOM::bind(select(2), [r1](int r2) { return IOM::pure(r1 >= r2 ? 1 : 2); });
    });
  };
  auto byScore = [](int r) { return IOM::pure(r); };
  auto down =
      ContextMonad<M>::bind(pickBetter, [](int x) { return ContextMonad<M>::pure(10 - x); });
  auto up = ContextMonad<M>::bind(pickBetter, [](int x) { return ContextMonad<M>::pure(10 * x); });
  EXPECT_EQ(runIO(down(byScore)), 9);
  EXPECT_EQ(runIO(up(byScore)), 20);
}

// The branching binds over a transformer rather than IO: the two sides of the
// branch are actions of StateT, and the state from before a stop is kept.
TEST(Bind, StackedBindsKeepTheInnerContextsState) {
  using Inner = StateT<int, IO>;
  // Yields the state and counts it up, in MaybeT / ListT over StateT.
  auto tick = [](int s) {
    return ContextMonad<IO>::pure(std::pair<std::optional<int>, int>(s, s + 1));
  };
  auto nothing = [](int s) {
    return ContextMonad<IO>::pure(std::pair<std::optional<int>, int>(std::nullopt, s));
  };
  using MM = ContextMonad<MaybeT<Inner>>;
  auto stopped =
      MM::bind(MM::bind(tick, [nothing](int) { return nothing; }), [tick](int) { return tick; });
  EXPECT_EQ(runIO(stopped(5)), (std::pair<std::optional<int>, int>(std::nullopt, 6)));
  auto twice = MM::bind(tick, [tick](int) { return tick; });
  EXPECT_EQ(runIO(twice(5)), (std::pair<std::optional<int>, int>(6, 7)));

  using LM = ContextMonad<ListT<Inner>>;
  auto fork = [](int s) {
    return ContextMonad<IO>::pure(std::pair<std::vector<int>, int>({s, -s}, s + 1));
  };
  auto count = [](int x) {
    return [x](int s) {
      return ContextMonad<IO>::pure(std::pair<std::vector<int>, int>({x * 100 + s}, s + 1));
    };
  };
  EXPECT_EQ(runIO(LM::bind(fork, count)(1)), (std::pair<std::vector<int>, int>({102, -97}, 4)))
      << "the rest runs once per result, the state threaded through both runs";
}

// ---------------------------------------------------------------------------
// traverseArrayP
// ---------------------------------------------------------------------------

// Runs a traversal's action in context M over IO and gives the array it yields.
template <class M>
struct Runner;
template <>
struct Runner<IO> {
  template <class MA>
  static auto run(const MA& m) {
    return runIO(m);
  }
};
template <>
struct Runner<IdentityT<IO>> : Runner<IO> {};
template <>
struct Runner<MaybeT<IO>> {
  template <class MA>
  static auto run(const MA& m) {
    return *runIO(m);
  }
};
template <>
struct Runner<ExceptT<int, IO>> {
  template <class MA>
  static auto run(const MA& m) {
    return runIO(m).right();
  }
};
template <>
struct Runner<ErrorT<int, IO>> : Runner<ExceptT<int, IO>> {};
template <>
struct Runner<ListT<IO>> {
  template <class MA>
  static auto run(const MA& m) {
    auto all = runIO(m);
    EXPECT_EQ(all.size(), 1u);
    return all.at(0);
  }
};
template <>
struct Runner<ReaderT<int, IO>> {
  template <class MA>
  static auto run(const MA& m) {
    return runIO(m(5));
  }
};
template <>
struct Runner<StateT<int, IO>> {
  template <class MA>
  static auto run(const MA& m) {
    return runIO(m(5)).first;
  }
};
template <>
struct Runner<WriterT<std::string, IO>> {
  template <class MA>
  static auto run(const MA& m) {
    return runIO(m).first;
  }
};
template <>
struct Runner<WriterTCPS<std::string, IO>> {
  template <class MA>
  static auto run(const MA& m) {
    return runIO(m("w")).first;
  }
};
template <>
struct Runner<RWST<int, std::string, int, IO>> {
  template <class MA>
  static auto run(const MA& m) {
    return std::get<0>(runIO(m(1, 2)));
  }
};
template <>
struct Runner<RWSTCPS<int, std::string, int, IO>> {
  template <class MA>
  static auto run(const MA& m) {
    return std::get<0>(runIO(m(1, 2, "w")));
  }
};
template <>
struct Runner<AccumT<std::string, IO>> {
  template <class MA>
  static auto run(const MA& m) {
    return runIO(m("in")).first;
  }
};
template <>
struct Runner<ContT<int, IO>> {
  template <class MA>
  static auto run(const MA& m) {
    A::Array<int> out;
    (void)runIO(m([&out](A::Array<int> a) {
      out = a;
      return ContextMonad<IO>::pure(0);
    }));
    return out;
  }
};
template <>
struct Runner<SelectT<int, IO>> {
  template <class MA>
  static auto run(const MA& m) {
    return runIO(m([](const A::Array<int>&) { return ContextMonad<IO>::pure(0); }));
  }
};

template <class M>
class TraverseIn : public ::testing::Test {};
using AllContexts =
    ::testing::Types<IO, IdentityT<IO>, MaybeT<IO>, ExceptT<int, IO>, ErrorT<int, IO>, ListT<IO>,
                     ReaderT<int, IO>, StateT<int, IO>, WriterT<std::string, IO>,
                     WriterTCPS<std::string, IO>, RWST<int, std::string, int, IO>,
                     RWSTCPS<int, std::string, int, IO>, AccumT<std::string, IO>, ContT<int, IO>,
                     SelectT<int, IO>>;
TYPED_TEST_SUITE(TraverseIn, AllContexts);

// f's lifted actions run once each, in position order, and the results land in
// order in a fresh array; an empty array never calls f and still gets its own.
TYPED_TEST(TraverseIn, EveryContextVisitsLeftToRight) {
  using M = TypeParam;
  Log log;
  auto f = [&log](int x) {
    return primitive<M>(Logged{&log, "visit " + std::to_string(x), x * 10});
  };
  const A::Array<int> out = Runner<M>::run(A::traverseArrayP<M>(f, A::arrayFromList({1, 2, 3})));
  EXPECT_EQ(A::toList(out), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(log, (Log{"visit 1", "visit 2", "visit 3"}));
  log.clear();
  const A::Array<int> none = Runner<M>::run(A::traverseArrayP<M>(f, A::Array<int>{}));
  EXPECT_EQ(none.size(), 0);
  EXPECT_NE(none.arrayRaw, A::emptyArrayRaw<int>()) << "a fresh array, even for a count of 0";
  EXPECT_TRUE(log.empty());
}

TEST(TraverseArrayP, StateTOverIOThreadsTheStateThroughThePositions) {
  using M = StateT<int, IO>;
  Log log;
  auto f = [&log](int x) {
    return [&log, x](int s) {
      return [&log, x, s](Token<RealWorld>) {
        log.push_back(std::to_string(x) + "@" + std::to_string(s));
        return std::pair<int, int>(x * 100 + s, s + 1);
      };
    };
  };
  auto [out, final] = runIO(A::traverseArrayP<M>(f, A::arrayFromList({1, 2, 3}))(7));
  EXPECT_EQ(A::toList(out), (std::vector<int>{107, 208, 309}));
  EXPECT_EQ(final, 10);
  EXPECT_EQ(log, (Log{"1@7", "2@8", "3@9"}));
}

// In ExceptT over ST, a Left midway is the result: the later positions are never
// visited and no array comes out. The visits are logged in an ST array.
TEST(TraverseArrayP, ExceptTOverSTStopsAtTheFirstLeft) {
  using Result = support::Either<std::string, A::Array<int>>;
  const auto traverse = [](std::vector<int> xs) {
    return runST([&]<class S>(Token<S> t) {
      using M = ExceptT<std::string, ST<S>>;
      auto visited = A::newArray<ST<S>>(static_cast<std::int64_t>(xs.size()), 0)(t);
      std::int64_t count = 0;
      auto f = [&visited, &count](int x) {
        return [&visited, &count, x](Token<S> u) -> support::Either<std::string, int> {
          if (x < 0)
            return support::Either<std::string, int>::Left("negative " + std::to_string(x));
          (void)A::writeArray(visited, count++, x)(u);
          return support::Either<std::string, int>::Right(x + 1);
        };
      };
      Result r = A::traverseArrayP<M>(f, A::arrayFromList(xs))(t);
      return std::pair(r, A::toList(A::unsafeFreezeArray(visited)(t)));
    });
  };
  auto [stopped, visitedBeforeStop] = traverse({1, 2, -3, 4});
  ASSERT_TRUE(stopped.isLeft());
  EXPECT_EQ(stopped.left(), "negative -3");
  EXPECT_EQ(visitedBeforeStop, (std::vector<int>{1, 2, 0, 0})) << "4 is never visited";
  auto [done, visitedAll] = traverse({1, 2, 3});
  ASSERT_TRUE(done.isRight());
  EXPECT_EQ(A::toList(done.right()), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(visitedAll, (std::vector<int>{1, 2, 3}));
}

// An exception midway leaves nothing behind (the sanitizer build would report the
// half-built storage) and reaches the caller.
TEST(TraverseArrayP, AnExceptionMidwayLeavesNoArrayBehind) {
  using M = StateT<int, IO>;
  auto f = [](std::string x) {
    return [x](int s) {
      return [x, s](Token<RealWorld>) {
        if (x == "bad") throw support::FatalError("bad element");
        return std::pair<std::string, int>(x + x, s);
      };
    };
  };
  EXPECT_EQ(fatal([&] {
              (void)runIO(A::traverseArrayP<M>(
                  f, A::arrayFromList({std::string("a"), std::string("bad")}))(0));
            }),
            "bad element");
  EXPECT_EQ(fatal([&] {
              (void)runIO(
                  A::traverseArrayP<IO>([&](const std::string& x) { return f(x)(0); },
                                        A::arrayFromList({std::string("a"), std::string("bad")})));
            }),
            "bad element");
}

// ListT resumes the rest of the traversal once per result: every combination gets
// its own array, depth first.
TEST(TraverseArrayP, ListTGivesEachCombinationItsOwnArray) {
  Log log;
  auto f = [&log](int x) {
    return [&log, x](Token<RealWorld>) {
      log.push_back("visit " + std::to_string(x));
      return std::vector<int>{x, -x};
    };
  };
  auto all = runIO(A::traverseArrayP<ListT<IO>>(f, A::arrayFromList({1, 2})));
  ASSERT_EQ(all.size(), 4u);
  const std::vector<std::vector<int>> expected = {{1, 2}, {1, -2}, {-1, 2}, {-1, -2}};
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(A::toList(all[i]), expected[i]);
  EXPECT_NE(all[0].arrayRaw, all[1].arrayRaw);
  EXPECT_EQ(log, (Log{"visit 1", "visit 2", "visit 2"}));
}

// A lifted state action in MaybeT, WriterT and lazy ST: the transformer's part
// goes on beside the results.
TEST(TraverseArrayP, TransformersKeepTheirOwnPart) {
  Log log;
  auto nothingAt2 = [&log](int x) {
    return [&log, x](Token<RealWorld>) -> std::optional<int> {
      log.push_back(std::to_string(x));
      if (x == 2) return std::nullopt;
      return x;
    };
  };
  EXPECT_FALSE(
      runIO(A::traverseArrayP<MaybeT<IO>>(nothingAt2, A::arrayFromList({1, 2, 3}))).has_value());
  EXPECT_EQ(log, (Log{"1", "2"}));

  auto tell = [](int x) {
    return
        [x](Token<RealWorld>) { return std::pair<int, std::string>(x, std::to_string(x) + ";"); };
  };
  auto [written, output] =
      runIO(A::traverseArrayP<WriterT<std::string, IO>>(tell, A::arrayFromList({4, 5})));
  EXPECT_EQ(A::toList(written), (std::vector<int>{4, 5}));
  EXPECT_EQ(output, "4;5;");

  log.clear();
  auto lazy = runLazyST([&]<class S>(LazyState<S> s) {
    return A::traverseArrayP<LazyST<S>>(
        [&](int x) {
          return primitive<LazyST<S>>(Logged{&log, std::to_string(x), x + 1});
        },
        A::arrayFromList({7, 8}))(s);
  });
  EXPECT_EQ(A::toList(lazy), (std::vector<int>{8, 9}));
  EXPECT_EQ(log, (Log{"7", "8"}));

  // A loop of lazy ST (under MaybeT) runs nothing until its result is demanded.
  log.clear();
  auto maybe = runLazyST([&]<class S>(LazyState<S> s) {
    auto out = A::traverseArrayP<MaybeT<LazyST<S>>>(
        [&](int x) {
          return primitive<MaybeT<LazyST<S>>>(Logged{&log, std::to_string(x), x});
        },
        A::arrayFromList({3, 4}))(s);
    EXPECT_TRUE(log.empty());
    return out;
  });
  ASSERT_TRUE(maybe.has_value());
  EXPECT_EQ(A::toList(*maybe), (std::vector<int>{3, 4}));
  EXPECT_EQ(log, (Log{"3", "4"}));
}

// Loops run in constant stack: a long traversal in a stacked transformer.
TEST(TraverseArrayP, ALongTraversalInAStackedContext) {
  using M = StateT<int, ReaderT<int, IO>>;
  std::vector<int> xs(100000);
  for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = static_cast<int>(i);
  auto f = [](int x) {
    return [x](int s) {
      return [x, s](int r) { return ContextMonad<IO>::pure(std::pair<int, int>(x + r, s + 1)); };
    };
  };
  auto [out, count] = runIO(A::traverseArrayP<M>(f, A::arrayFromList(xs))(0)(1));
  EXPECT_EQ(count, 100000);
  EXPECT_EQ(out[99999], 100000);
}

// A loop step in SelectT that consults its selection raises instead of running the
// rest of the loop twice.
TEST(TraverseArrayP, SelectTRefusesAStepThatConsultsItsSelection) {
  using M = SelectT<int, IO>;
  auto consults = [](int x) {
    return [x](auto select) {
      return ContextMonad<IO>::bind(select(x), [x](int) { return ContextMonad<IO>::pure(x); });
    };
  };
  auto act = A::traverseArrayP<M>(consults, A::arrayFromList({1}));
  EXPECT_EQ(fatal([&] {
              (void)runIO(act([](const A::Array<int>&) { return ContextMonad<IO>::pure(0); }));
            }),
            "Control.Monad.Primitive.SelectT: a loop step consulted its selection function");
}

}  // namespace
