// The binder operations: builders, accessors, maps, flag changes, and the order in
// which traversals run their actions (read from a compile-time context's log).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Language/Haskell/TH/Datatype/Quasi.hpp"
#include "Language/Haskell/TH/Datatype/TyVarBndr.hpp"

namespace {

using namespace Language::Haskell::TH::Datatype::TyVarBndr;
namespace Syntax = Language::Haskell::TH::Datatype::Syntax;
using Language::Haskell::TH::Datatype::Quasi::InMemoryQuasi;
using Language::Haskell::TH::Datatype::Quasi::Question;
using Language::Haskell::TH::Datatype::Quasi::QuestionKind;
using Syntax::Specificity;
using Syntax::Unit;

// Checks the binder operations mostly by comparing whole binders, with expected values made by the
// builders that the first test compares against the raw constructors. Order of effects cannot be
// seen in a result, so the traversal tests pass in actions that ask an in-memory context for fresh
// names and then compare its log of questions. Each such check starts from a new context, which
// keeps logs and fresh numbering independent.
const Name a = Name::plain("a");
const Type star = Syntax::StarT{};
// The arrow applied to two stars, which prints as * -> *.
const Type kArrow = Syntax::AppT{Syntax::AppT{Syntax::ArrowT{}, star}, star};

TEST(Builders, BuildEachShapeWithItsFlag) {
  EXPECT_EQ(plainTVFlag(a, support::unit), Binder<Unit>(PlainTV<Unit>{a, support::unit}));
  EXPECT_EQ(plainTVInferred(a), Binder<Specificity>(PlainTV<Specificity>{a, Syntax::InferredSpec}));
  EXPECT_EQ(plainTVSpecified(a),
            Binder<Specificity>(PlainTV<Specificity>{a, Syntax::SpecifiedSpec}));
  EXPECT_EQ(kindedTVFlag(a, support::unit, kArrow),
            Binder<Unit>(KindedTV<Unit>{a, support::unit, kArrow}));
  EXPECT_EQ(kindedTVInferred(a, star),
            Binder<Specificity>(KindedTV<Specificity>{a, Syntax::InferredSpec, star}));
  EXPECT_EQ(support::show(kindedTVSpecified(a, star)), "KindedTV a SpecifiedSpec StarT");
}

TEST(Accessors, NameKindAndElimination) {
  // A plain binder carries no kind, and tvKind answers star for it. The kinded case uses an arrow
  // kind so that this default cannot pass for the stored kind.
  EXPECT_EQ(tvKind(plainTVSpecified(a)), star);
  EXPECT_EQ(tvKind(kindedTVInferred(a, kArrow)), kArrow);
  EXPECT_EQ(tvName(kindedTVInferred(a, kArrow)), a);
  const auto describe = [](const Binder<Specificity>& b) {
    // The binder's shape selects the function: the first gets just the name, the second the name
    // and kind. Neither receives the flag.
    return elimTV([](const Name& n) { return "plain " + Syntax::showName(n); },
                  [](const Name& n, const Type& k) {
                    return "kinded " + Syntax::showName(n) + " " + Syntax::pprint(k);
                  },
                  b);
  };
  EXPECT_EQ(describe(plainTVInferred(a)), "plain a");
  EXPECT_EQ(describe(kindedTVInferred(a, kArrow)), "kinded a * -> *");
}

TEST(Maps, KeepTheShapeAndMayChangeTheFlagType) {
  const Name b = Name::plain("b");
  int kindCalls = 0;
  const auto toB = [&](const Name&) { return b; };
  const auto toList = [&](const Type& k) {
    ++kindCalls;
    return Type(Syntax::AppT{Syntax::ListT{}, k});
  };
  EXPECT_EQ(mapTVKind(toList, plainTVSpecified(a)), plainTVSpecified(a));
  // Checked before any kinded binder is mapped, while the count can still show that a plain binder
  // never reaches the kind function. Supplying star and mapping it would turn the binder into a
  // kinded one or lose the result.
  EXPECT_EQ(kindCalls, 0);
  EXPECT_EQ(mapTVKind(toList, kindedTVSpecified(a, star)),
            kindedTVSpecified(a, Syntax::AppT{Syntax::ListT{}, star}));
  EXPECT_EQ(mapTVName(toB, kindedTVInferred(a, star)), kindedTVInferred(b, star));
  // The flag function may return another type, so a Specificity binder becomes a Unit binder, with
  // its name and shape kept.
  const Binder<Unit> unitFlag =
      mapTVFlag([](Specificity) { return support::unit; }, plainTVInferred(a));
  EXPECT_EQ(unitFlag, plainTVFlag(a, support::unit));
  // The functions are given in the order name, flag, kind. From an inferred a of kind star they
  // make b, the flag 2 and the kind ListT applied to star.
  const Binder<int> counted = mapTV(
      toB, [](Specificity s) { return s == Syntax::SpecifiedSpec ? 1 : 2; }, toList,
      kindedTVInferred(a, star));
  EXPECT_EQ(counted, kindedTVFlag(b, 2, Syntax::AppT{Syntax::ListT{}, star}));
}

TEST(ChangeTVFlags, ReplacesEveryFlagInOrder) {
  const Name b = Name::plain("b"), c = Name::plain("c");
  // Mixes plain and kinded binders so that a lost kind or a changed order would show as well as a
  // wrong flag.
  const std::vector<Binder<Unit>> units{plainTVFlag(a, support::unit),
                                        kindedTVFlag(b, support::unit, kArrow),
                                        plainTVFlag(c, support::unit)};
  EXPECT_EQ(changeTVFlags(Syntax::SpecifiedSpec, units),
            (std::vector<Binder<Specificity>>{plainTVSpecified(a), kindedTVSpecified(b, kArrow),
                                              plainTVSpecified(c)}));
  EXPECT_TRUE(changeTVFlags(Syntax::SpecifiedSpec, std::vector<Binder<Unit>>{}).empty());
}

// Actions that ask a context, so their order shows in its log: the name action asks
// for a fresh name from the old name, the flag action for one named "flag", the
// kind action for one named "kind".
struct Actions {
  // Owned by each Actions object, so its log starts empty and its first fresh name has unique 1,
  // which the expected names below depend on.
  InMemoryQuasi q;
  auto name() {
    // Captures this, as the other actions do, so an action may be used only while its Actions
    // object lives.
    return [this](const Name& n) { return q.qNewName(n.occName()); };
  }
  auto flag() {
    // Returns the flag unchanged; the question it asks is its only trace.
    return [this](Specificity s) {
      (void)q.qNewName("flag");
      return s;
    };
  }
  auto kind() {
    // Wraps the kind in ListT so that a traversal which ran the action but dropped its result
    // would be noticed.
    return [this](const Type& k) {
      (void)q.qNewName("kind");
      return Type(Syntax::AppT{Syntax::ListT{}, k});
    };
  }
  std::vector<std::string> asked() const {
    std::vector<std::string> out;
    for (const Question& question : q.questions()) {
      // A non-fatal check, so the remaining questions are still collected and the caller's
      // comparison shows the whole log.
      EXPECT_EQ(question.kind, QuestionKind::NewName);
      out.push_back(question.subject);
    }
    return out;
  }
};

TEST(Traversals, RunTheirActionsOnceEachInNameFlagKindOrder) {
  using Asked = std::vector<std::string>;
  {
    Actions act;
    const auto r = traverseTV(act.name(), act.flag(), act.kind(), plainTVSpecified(a));
    // No "kind" entry: the action is skipped for a binder without a kind, rather than run on star.
    EXPECT_EQ(act.asked(), (Asked{"a", "flag"}));
    EXPECT_EQ(r, plainTVSpecified(Name::fresh("a", 1)));
  }
  {
    Actions act;
    const auto r = traverseTV(act.name(), act.flag(), act.kind(), kindedTVInferred(a, star));
    EXPECT_EQ(act.asked(), (Asked{"a", "flag", "kind"}));
    EXPECT_EQ(r, kindedTVInferred(Name::fresh("a", 1), Syntax::AppT{Syntax::ListT{}, star}));
  }
  {
    Actions act;
    // mapMTV must give the same order of effects as traverseTV.
    const auto r = mapMTV(act.name(), act.flag(), act.kind(), kindedTVInferred(a, star));
    EXPECT_EQ(act.asked(), (Asked{"a", "flag", "kind"}));
    EXPECT_EQ(tvName(r), Name::fresh("a", 1));
  }
  struct Case {
    std::string what;
    std::function<void(Actions&)> run;
    Asked expected;
  };
  // Each entry runs a variant that takes a single action, and the log must hold that action alone.
  // The kind variants leave it empty for plain binders. Results are discarded here, since only the
  // questions matter.
  const std::vector<Case> cases{
      {"mapMTVKind plain", [](Actions& s) { (void)mapMTVKind(s.kind(), plainTVSpecified(a)); }, {}},
      {"traverseTVKind plain",
       [](Actions& s) { (void)traverseTVKind(s.kind(), plainTVSpecified(a)); },
       {}},
      {"mapMTVKind kinded",
       [](Actions& s) { (void)mapMTVKind(s.kind(), kindedTVSpecified(a, star)); },
       {"kind"}},
      {"traverseTVKind kinded",
       [](Actions& s) { (void)traverseTVKind(s.kind(), kindedTVSpecified(a, star)); },
       {"kind"}},
      {"traverseTVName",
       [](Actions& s) { (void)traverseTVName(s.name(), kindedTVSpecified(a, star)); },
       {"a"}},
      {"mapMTVName", [](Actions& s) { (void)mapMTVName(s.name(), plainTVSpecified(a)); }, {"a"}},
      {"traverseTVFlag",
       [](Actions& s) { (void)traverseTVFlag(s.flag(), kindedTVSpecified(a, star)); },
       {"flag"}},
      {"mapMTVFlag", [](Actions& s) { (void)mapMTVFlag(s.flag(), plainTVSpecified(a)); }, {"flag"}},
  };
  for (const Case& c : cases) {
    Actions act;
    c.run(act);
    EXPECT_EQ(act.asked(), c.expected) << c.what;
  }
  Actions act;
  // The table threw its results away, so this confirms that a skipped kind action also leaves the
  // binder itself unchanged.
  EXPECT_EQ(mapMTVKind(act.kind(), plainTVSpecified(a)), plainTVSpecified(a));
}

}  // namespace
