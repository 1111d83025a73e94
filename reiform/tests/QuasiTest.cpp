// The compile-time context: failure and recovery, and the in-memory context's
// answers, fresh names and log of questions.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Language/Haskell/TH/Datatype/Quasi.hpp"
#include "support/FatalError.hpp"

namespace {

using namespace Language::Haskell::TH::Datatype;
using namespace Language::Haskell::TH::Datatype::Syntax;
using Quasi::InMemoryQuasi;
using Quasi::QuasiFailure;
using Quasi::Question;
using Quasi::QuestionKind;
using Quasi::Report;

// Shown as "Main.T": the text of a question or message leaves out the package "main" and the
// namespace, although both are part of the name.
const Name t = Name::global(TcClsName, "main", "Main", "T");
const Name plus = Name::global(TcClsName, "main", "Main", "+");
// Left out of the tables in filled(), so that looking it up fails.
const Name unknown = Name::plain("nowhere");

InMemoryQuasi filled() {
  InMemoryQuasi q;
  q.declare(t, TyConI{DataD{{}, t, {}, std::nullopt, {}, {}}});
  // Declared as well as given a fixity, whereas T above has a declaration alone; the fixity test
  // needs both situations.
  q.declare(plus, TyConI{OtherD{"type family (+) a b"}});
  q.declareFixity(plus, Fixity{6, InfixL});
  return q;
}

TEST(Failure, ReportsThenThrowsAFailureThatStandardHandlersDoNotTake) {
  InMemoryQuasi q;
  // QuasiFailure must pass through a std::exception handler, or ordinary error handling inside an
  // action would swallow it. The inner handler sets this flag if that ever happens.
  bool standardCaught = false;
  try {
    try {
      q.fail("boom");
    } catch (const std::exception&) {
      standardCaught = true;
    }
  } catch (const QuasiFailure& f) {
    EXPECT_EQ(f.message(), "boom");
  }
  EXPECT_FALSE(standardCaught);
  // The true marks an error; reports made with false are not errors.
  EXPECT_EQ(q.reports(), (std::vector<Report>{{true, "boom"}}));
}

TEST(Recover, CatchesAFailureAndForgetsItsMessage) {
  InMemoryQuasi q = filled();
  q.qReport(false, "kept");
  // The action fails at qReify, so the fallback's 1 is the result. Both "inside" and the lookup's
  // own error are dropped, while "kept", made before the recovery began, stays.
  const int r = q.qRecover([] { return 1; },
                           [&]() -> int {
                             q.qReport(false, "inside");
                             (void)q.qReify(unknown);
                             return 2;
                           });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(q.reports(), (std::vector<Report>{{false, "kept"}}));
  // A succeeding action keeps its reports and its result.
  EXPECT_EQ(q.qRecover([] { return 1; },
                       [&] {
                         q.qReport(false, "ok");
                         return 2;
                       }),
            2);
  EXPECT_EQ(q.reports().back(), (Report{false, "ok"}));
}

TEST(Recover, NestedRecoveryForgetsOnlyTheInnerFailure) {
  InMemoryQuasi q;
  const std::string r = q.qRecover([] { return std::string("outer fallback"); },
                                   [&] {
                                     q.qReport(false, "outer");
                                     std::string inner =
                                         q.qRecover([] { return std::string("inner fallback"); },
                                                    [&]() -> std::string { q.fail("inner"); });
                                     return inner;
                                   });
  EXPECT_EQ(r, "inner fallback");
  // The inner recovery rolls back to the point where it started, after "outer" was filed, so that
  // report survives.
  EXPECT_EQ(q.reports(), (std::vector<Report>{{false, "outer"}}));
  // A failing fallback fails the whole recovery.
  EXPECT_THROW(q.qRecover([&]() -> int { q.fail("fallback"); }, [&]() -> int { q.fail("x"); }),
               QuasiFailure);
  // The error "x" was forgotten before the fallback ran, and the fallback's own failure is then
  // reported like any other.
  EXPECT_EQ(q.reports().back(), (Report{true, "fallback"}));
}

TEST(Recover, NeverCatchesAFatalErrorOrOtherExceptions) {
  InMemoryQuasi q;
  bool fallbackRan = false;
  EXPECT_THROW(
      q.qRecover([&] { fallbackRan = true; }, [] { throw support::FatalError("lookup failed"); }),
      support::FatalError);
  EXPECT_THROW(q.qRecover([&] { fallbackRan = true; }, [] { throw std::runtime_error("io"); }),
               std::runtime_error);
  // Recovery is for QuasiFailure alone: other exceptions pass through without the fallback being
  // started.
  EXPECT_FALSE(fallbackRan);
}

TEST(InMemory, AnswersFromItsTablesAndFailsForUnknownNames) {
  InMemoryQuasi q = filled();
  EXPECT_EQ(q.qReify(t), Info(TyConI{DataD{{}, t, {}, std::nullopt, {}, {}}}));
  // Prints just like the declared T but is a different name, and lookup goes by the name, not by
  // its text.
  EXPECT_THROW((void)q.qReify(Name::qualified("Main", "T")), QuasiFailure);
  EXPECT_EQ(q.reports().back(), (Report{true, "Not in scope: Main.T"}));

  EXPECT_EQ(q.qReifyFixity(plus), (Fixity{6, InfixL}));  // declared
  // An empty answer means the name is known but has no fixity; an unknown name throws instead.
  EXPECT_EQ(q.qReifyFixity(t), std::nullopt);            // known, no fixity
  EXPECT_THROW((void)q.qReifyFixity(unknown), QuasiFailure);
  // A later declaration replaces an earlier one.
  q.declareFixity(plus, Fixity{7, InfixR});
  EXPECT_EQ(q.qReifyFixity(plus), (Fixity{7, InfixR}));
}

TEST(InMemory, FreshNamesCountFromASettableStart) {
  InMemoryQuasi q;
  const Name x1 = q.qNewName("x");
  const Name x2 = q.qNewName("x");
  EXPECT_EQ(x1, Name::fresh("x", 1));
  EXPECT_EQ(x2, Name::fresh("x", 2));
  EXPECT_NE(x1, Name::plain("x"));
  q.setNextUnique(100);
  // The next name takes exactly the number that was set, and showName appends it after an
  // underscore.
  EXPECT_EQ(showName(q.qNewName("y")), "y_100");
}

TEST(InMemory, LogsEveryQuestionInOrderIncludingFailedOnes) {
  InMemoryQuasi q = filled();
  (void)q.qNewName("a");
  (void)q.qReify(t);
  (void)q.qRecover([] { return 0; },
                   [&] {
                     (void)q.qReifyFixity(unknown);
                     return 1;
                   });
  (void)q.qReifyFixity(plus);
  // The failed lookup of "nowhere" stays in the log: recovery takes back reports, not questions.
  EXPECT_EQ(q.questions(), (std::vector<Question>{{QuestionKind::NewName, "a"},
                                                  {QuestionKind::Reify, "Main.T"},
                                                  {QuestionKind::ReifyFixity, "nowhere"},
                                                  {QuestionKind::ReifyFixity, "Main.+"}}));
  q.clearQuestions();
  EXPECT_TRUE(q.questions().empty());
}

}  // namespace
