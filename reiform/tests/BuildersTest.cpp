// Declaration builders (clauses, the order in which they run their actions, read
// from the context's log), the kind and constraint builders, the recognisers, and
// the fixity lookup's three outcomes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "Language/Haskell/TH/Datatype/Internal.hpp"
#include "TypeParser.hpp"

namespace {

using namespace Language::Haskell::TH::Datatype;
using namespace Language::Haskell::TH::Datatype::Syntax;
using Quasi::InMemoryQuasi;
using Quasi::QuasiFailure;
using Quasi::Question;
using Quasi::QuestionKind;

// The equality type's name is passed to the parser because the recogniser cases below must tell
// GHC.Types.~ from a plain ~. Text that does not parse has no value to return, so a typo in a case
// cannot pass unnoticed.
Type ty(std::string_view text) {
  return reiform_test::parseType(text, {Internal::eqTypeName()}).value();
}

const Name t = Name::plain("T");
const Name k = Name::plain("K");
const Name showN = Name::plain("Show");
const Name eqN = Name::plain("Eq");

// An action that leaves its label in the context's log and yields `value`.
template <class V>
std::function<V(Quasi::Quasi&)> logged(std::string label, V value) {
  // Label and value are captured by copy, so the action can outlive the call that made it. The
  // fresh name is thrown away; asking for it is what puts the label in the log.
  return [label, value](Quasi::Quasi& q) {
    (void)q.qNewName(label);
    return value;
  };
}

// The subjects come back in the order the questions were asked, so comparing the whole vector
// checks order, missing actions and repeated ones at once.
std::vector<std::string> labels(const InMemoryQuasi& q) {
  std::vector<std::string> out;
  for (const Question& x : q.questions()) out.push_back(x.subject);
  return out;
}

TEST(DeclarationBuilders, DerivingClausesAndTheOrderOfActions) {
  // Declared as Con rather than NormalC so that logged deduces an action yielding Con, which the
  // builder's list of constructor actions holds.
  const Con con1 = NormalC{k, {}};
  const Con con2 = NormalC{Name::plain("K2"), {}};
  const Cxt cxt{ty("AppT (ConT C) (VarT a)")};
  const std::vector<TyVarBndrUnit> bs{PlainTV<Unit>{Name::plain("a"), unit}};
  InMemoryQuasi q;
  const Dec none = dataDCompat(q, logged("context", cxt), t, bs,
                               std::vector{logged("con1", con1), logged("con2", con2)}, {});
  // With no names to derive, the declaration has no deriving clause at all, rather than one empty
  // clause.
  EXPECT_EQ(none, Dec(DataD{cxt, t, bs, std::nullopt, {con1, con2}, {}}));
  // The context runs before the constructors, and those run in list order.
  EXPECT_EQ(labels(q), (std::vector<std::string>{"context", "con1", "con2"}));

  const Dec two = dataDCompat(q, logged("context", cxt), t, bs,
                              std::vector<std::function<Con(Quasi::Quasi&)>>{}, {showN, eqN});
  // Both names land in a single clause without a strategy, in the order given, each as a ConT.
  EXPECT_EQ(std::get<DataD>(two).deriving,
            (std::vector{DerivClause{std::nullopt, {ConT{showN}, ConT{eqN}}}}));

  // The two builds above left their labels in the log; without this the newtype check would see
  // them too.
  q.clearQuestions();
  // A newtype takes one constructor action instead of a list.
  const Dec nt = newtypeDCompat(q, logged("context", Cxt{}), t, bs, logged("con", con1), {showN});
  EXPECT_EQ(nt, Dec(NewtypeD{{}, t, bs, std::nullopt, con1, {{std::nullopt, {ConT{showN}}}}}));
  EXPECT_EQ(labels(q), (std::vector<std::string>{"context", "con"}));
}

TEST(DeclarationBuilders, AFailingActionStopsTheBuilderThere) {
  InMemoryQuasi q;
  // The return type is written out because the body never returns a Con. The action logs nothing
  // before it fails.
  const std::function<Con(Quasi::Quasi&)> failing = [](Quasi::Quasi& c) -> Con {
    c.fail("no constructor");
  };
  // The vector's element type is deduced, so its elements must share one type; wrapping each
  // NormalC in Con makes logged return the same std::function type as failing.
  EXPECT_THROW((void)dataDCompat(q, logged("context", Cxt{}), t, {},
                                 std::vector{logged("con1", Con(NormalC{k, {}})), failing,
                                             logged("con3", Con(NormalC{k, {}}))},
                                 {}),
               QuasiFailure);
  // The labels stop at con1: the actions before the failure have run, and con3, which comes after
  // it, has not.
  EXPECT_EQ(labels(q), (std::vector<std::string>{"context", "con1"}));
}

TEST(DeclarationBuilders, TypeSynonymInstances) {
  const Name f = Name::plain("F");
  const TyVarBndrUnit b = PlainTV<Unit>{Name::plain("a"), unit};
  using BinderAction = std::function<TyVarBndrUnit(Quasi::Quasi&)>;
  using TypeAction = std::function<Type(Quasi::Quasi&)>;
  InMemoryQuasi q;
  // The binder list is absent here, which differs from a present but empty list, and there are no
  // arguments.
  const Dec bare = tySynInstDCompat(q, f, std::optional<std::vector<BinderAction>>(),
                                    std::vector<TypeAction>{}, logged("rhs", ty("ConT Int")));
  // Without arguments the left side is just the family's name as a ConT.
  EXPECT_EQ(bare, Dec(TySynInstD{TySynEqn{std::nullopt, ConT{f}, ty("ConT Int")}}));
  EXPECT_EQ(labels(q), (std::vector<std::string>{"rhs"}));

  q.clearQuestions();
  // Both binder actions yield the same binder, so only their labels show which one ran first.
  const Dec full =
      tySynInstDCompat(q, f, std::optional(std::vector{logged("b1", b), logged("b2", b)}),
                       std::vector{logged("t1", ty("VarT a")), logged("t2", ty("ConT Int"))},
                       logged("rhs", ty("VarT a")));
  // The arguments are applied to the family from the left, giving (F a) Int.
  EXPECT_EQ(full,
            Dec(TySynInstD{TySynEqn{
                std::vector{b, b}, ty("AppT (AppT (ConT F) (VarT a)) (ConT Int)"), ty("VarT a")}}));
  // Binders run first, then the arguments, then the right-hand side.
  EXPECT_EQ(labels(q), (std::vector<std::string>{"b1", "b2", "t1", "t2", "rhs"}));
}

TEST(PureBuilders, KindsConstraintsAndPragmas) {
  EXPECT_EQ(arrowKCompat(ty("StarT"), ty("ConstraintT")),
            ty("AppT (AppT ArrowT StarT) ConstraintT"));
  // A class with no arguments is the bare constructor, with no application around it.
  EXPECT_EQ(classPred(showN, {}), ty("ConT Show"));
  EXPECT_EQ(classPred(showN, {ty("VarT a"), ty("VarT b")}),
            ty("AppT (AppT (ConT Show) (VarT a)) (VarT b)"));
  // The builder uses EqualityT, although asEqualPred below also accepts the named form
  // GHC.Types.~.
  EXPECT_EQ(equalPred(ty("VarT a"), ty("VarT b")), ty("AppT (AppT EqualityT (VarT a)) (VarT b)"));
  EXPECT_EQ(pragLineDCompat(12, "A.hs"), std::optional<Dec>(PragmaD{LineP{12, "A.hs"}}));
}

TEST(Recognisers, ClassAndEqualityConstraints) {
  // Results are turned into text so that each table row stays short and a mismatch is readable; a
  // missing result reads "absent".
  const auto classText = [](const char* text) -> std::string {
    const auto r = asClassPred(ty(text));
    return r ? showName(r->first) + " " + support::show(r->second) : "absent";
  };
  const auto equalText = [](const char* text) -> std::string {
    const auto r = asEqualPred(ty(text));
    return r ? support::show(r->first) + " ~ " + support::show(r->second) : "absent";
  };
  // Both recognisers run on each row. Parentheses around a partial application are looked through
  // and kind arguments are dropped, so the first two rows still give class C. Parentheses around a
  // whole equality, a kind argument on EqualityT, or a signature on the class name make both
  // recognisers decline. So do heads that are a variable, a tuple or a promoted constructor.
  const struct {
    const char* type;
    const char* asClass;
    const char* asEqual;
  } cases[] = {
      {"AppT (ParensT (AppT (ConT C) (VarT a))) (VarT b)", "C [VarT a,VarT b]", "absent"},
      {"AppT (AppKindT (ConT C) StarT) (VarT a)", "C [VarT a]", "absent"},
      {"ConT C", "C []", "absent"},
      {"AppT (AppT (ConT GHC.Types.~) (VarT a)) (VarT b)", "absent", "VarT a ~ VarT b"},
      {"AppT (AppT EqualityT (VarT a)) (VarT b)", "absent", "VarT a ~ VarT b"},
      // Another name whose text is ~ is a class like any other.
      {"AppT (AppT (ConT ~) (VarT a)) (VarT b)", "~ [VarT a,VarT b]", "absent"},
      {"ParensT (AppT (AppT EqualityT (VarT a)) (VarT b))", "absent", "absent"},
      {"AppT (AppT (AppKindT EqualityT StarT) (VarT a)) (VarT b)", "absent", "absent"},
      {"AppT (VarT c) (VarT a)", "absent", "absent"},
      {"AppT (AppT (TupleT 2) (VarT a)) (VarT b)", "absent", "absent"},
      {"AppT (PromotedT C) (VarT a)", "absent", "absent"},
      {"AppT (SigT (ConT C) StarT) (VarT a)", "absent", "absent"},
  };
  for (const auto& c : cases) {
    // The type's text is added to the failure message, since the loop gives no other hint of which
    // row failed.
    EXPECT_EQ(classText(c.type), c.asClass) << c.type;
    EXPECT_EQ(equalText(c.type), c.asEqual) << c.type;
  }
}

TEST(ReifyFixityCompat, DeclaredDefaultOrAbsent) {
  InMemoryQuasi q;
  const Name plus = Name::plain("+");
  const Name described = Name::plain("<>");
  q.declareFixity(plus, Fixity{6, InfixL});
  // This name can be looked up but has no fixity declared, which sets it apart from a name the
  // context does not know.
  q.declare(described, TyConI{OtherD{"type family (<>) a b"}});
  EXPECT_EQ(reifyFixityCompat(q, plus), (Fixity{6, InfixL}));
  // A known name without a declared fixity gets the default, while the unknown name below gets no
  // value.
  EXPECT_EQ(reifyFixityCompat(q, described), defaultFixity);
  EXPECT_EQ(reifyFixityCompat(q, Name::plain("nowhere")), std::nullopt);
  // The lookup of the unknown name must not leave an error report behind in the context.
  EXPECT_TRUE(q.reports().empty());
}

}  // namespace
