// Declaration normalisation: written against reified declarations (kinds added only
// with the reified flag), the binders of a result kind asked for before any
// constructor, instance heads, the repair of reified instances' free variables and
// of family-instance heads, function types taken apart, and the failures.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "SyntaxBuilders.hpp"

namespace {

using namespace Language::Haskell::TH::Datatype;
using namespace Language::Haskell::TH::Datatype::Syntax;
using Quasi::InMemoryQuasi;
using Quasi::QuasiFailure;
using Quasi::Question;
using Quasi::QuestionKind;
using namespace reiform_test;

// "[vars] [argument types] variant | constructor fields; ..." (context and name are
// checked where they matter).
std::string summary(const DatatypeInfo& d) {
  std::string out = support::show(d.datatypeVars) + " " + support::show(d.datatypeInstTypes) + " " +
                    support::show(d.datatypeVariant) + " |";
  for (const ConstructorInfo& c : d.datatypeCons)
    out += " " + showName(c.constructorName) + " " + support::show(c.constructorVars) + " " +
           support::show(c.constructorFields) + ";";
  return out;
}

std::string failureOf(const auto& action) {
  try {
    action();
  } catch (const QuasiFailure& f) {
    return f.message();
  }
  return "no failure";
}

InMemoryQuasi fixture() {
  InMemoryQuasi q;
  q.declare(nm("KT"), TyConI{TySynD{nm("KT"), {}, ty("AppT (AppT ArrowT StarT) StarT")}});
  q.setNextUnique(1);
  return q;
}

TEST(NormalizeDec, WrittenAndReified) {
  const struct {
    Dec dec;
    const char* written;
    const char* reified;
  } cases[] = {
      // data T a b = K a b
      {DataD{{}, nm("T"), {plainV("a"), plainV("b")}, {}, {normalC("K", {"VarT a", "VarT b"})}, {}},
       "[PlainTV a (),PlainTV b ()] [VarT a,VarT b] Datatype | K [] [VarT a,VarT b];",
       "[KindedTV a () StarT,KindedTV b () StarT] [SigT (VarT a) StarT,SigT (VarT b) StarT] "
       "Datatype | K [] [VarT a,VarT b];"},
      // newtype T (a :: k) = K (Proxy a): k first, only a among the arguments.
      {NewtypeD{{},
                nm("T"),
                {kindedV("a", "VarT k")},
                {},
                normalC("K", {"AppT (ConT Proxy) (VarT a)"}),
                {}},
       "[PlainTV k (),KindedTV a () (VarT k)] [SigT (VarT a) (VarT k)] Newtype | K [] [AppT (ConT "
       "Proxy) (VarT a)];",
       "[KindedTV k () StarT,KindedTV a () (VarT k)] [SigT (VarT a) (VarT k)] Newtype | K [] "
       "[AppT (ConT Proxy) (VarT a)];"},
      // data instance F Int a = K a
      {DataInstD{{},
                 {},
                 ty("AppT (AppT (ConT F) (ConT Int)) (VarT a)"),
                 {},
                 {normalC("K", {"VarT a"})},
                 {}},
       "[PlainTV a ()] [ConT Int,VarT a] DataInstance | K [] [VarT a];",
       "[KindedTV a () StarT] [ConT Int,SigT (VarT a) StarT] DataInstance | K [] [VarT a];"},
      // newtype instance forall a. F @Type (Maybe a) = K a: explicit binders kept,
      // the kind argument dropped.
      {NewtypeInstD{{},
                    std::vector{plainV("a")},
                    ty("AppT (AppKindT (ConT F) StarT) (AppT (ConT Maybe) (VarT a))"),
                    {},
                    normalC("K", {"VarT a"}),
                    {}},
       "[PlainTV a ()] [AppT (ConT Maybe) (VarT a)] NewtypeInstance | K [] [VarT a];",
       "[KindedTV a () StarT] [AppT (ConT Maybe) (VarT a)] NewtypeInstance | K [] [VarT a];"},
      // A reified instance whose constructor uses a_2 where the head binds a_1.
      {DataInstD{{}, {}, ty("AppT (ConT F) (VarT a_1)"), {}, {normalC("K", {"VarT a_2"})}, {}},
       "[PlainTV a_1 ()] [VarT a_1] DataInstance | K [] [VarT a_2];",
       "[KindedTV a_1 () StarT] [SigT (VarT a_1) StarT] DataInstance | K [] [VarT a_1];"},
  };
  for (const auto& c : cases) {
    InMemoryQuasi q = fixture();
    EXPECT_EQ(summary(normalizeDec(q, c.dec)), c.written);
    EXPECT_EQ(summary(detail::normalizeDecFor(q, true, c.dec)), c.reified);
  }
}

TEST(NormalizeDec, ResultKindBindersComeBeforeConstructors) {
  // data P :: KT where MkP :: b -> P b, with KT = Type -> Type.
  const Dec p =
      DataD{{},
            nm("P"),
            {},
            ty("ConT KT"),
            {GadtC{{nm("MkP")}, {{lazyBang, ty("VarT b")}}, ty("AppT (ConT P) (VarT b)")}},
            {}};
  InMemoryQuasi q = fixture();
  const DatatypeInfo info = detail::normalizeDecFor(q, true, p);
  EXPECT_EQ(summary(info),
            "[KindedTV x_1 () StarT] [SigT (VarT x_1) StarT] Datatype | MkP [] [VarT x_1];");
  ASSERT_GE(q.questions().size(), 3u);
  EXPECT_EQ(q.questions()[0], (Question{QuestionKind::Reify, "KT"}));
  EXPECT_EQ(q.questions()[1], (Question{QuestionKind::NewName, "x"}));
  EXPECT_EQ(q.questions()[2], (Question{QuestionKind::NewName, "b"}));
  // No result kind: nothing is asked for the declaration itself.
  InMemoryQuasi r = fixture();
  (void)normalizeDec(r, DataD{{}, nm("T"), {}, {}, {}, {}});
  EXPECT_TRUE(r.questions().empty());
}

TEST(NormalizeDec, Failures) {
  const struct {
    Dec dec;
    const char* message;
  } cases[] = {
      {TySynD{nm("S"), {}, ty("ConT Int")}, "normalizeDecFor: DataD or NewtypeD required"},
      {OtherD{"class C a"}, "normalizeDecFor: DataD or NewtypeD required"},
      {DataInstD{{}, {}, ty("AppT (VarT f) (ConT Int)"), {}, {}, {}},
       "Unexpected data instance head: f Int"},
      {NewtypeInstD{{}, {}, ty("AppT (VarT f) (VarT a)"), {}, normalC("K", {}), {}},
       "Unexpected newtype instance head: f a"},
      // A reified instance: the unbound b, the ambiguous a_9 (a_1 and a_2 both bind a).
      {DataInstD{{},
                 std::vector{plainV("a_1"), plainV("a_2")},
                 ty("AppT (AppT (ConT F) (VarT a_1)) (VarT a_2)"),
                 {},
                 {normalC("K", {"VarT a_9"})},
                 {}},
       "Ambiguous free variable: a_9"},
      // Two bad names: the first in name order is reported.
      {DataInstD{
           {}, {}, ty("AppT (ConT F) (VarT a)"), {}, {normalC("K", {"VarT z", "VarT b"})}, {}},
       "Impossible free variable: b"},
  };
  for (const auto& c : cases) {
    InMemoryQuasi q = fixture();
    EXPECT_EQ(failureOf([&] { (void)detail::normalizeDecFor(q, true, c.dec); }), c.message);
  }
  // Written instances are never repaired.
  InMemoryQuasi q = fixture();
  EXPECT_EQ(summary(normalizeDec(q, cases[5].dec)),
            "[PlainTV a ()] [VarT a] DataInstance | K [] [VarT z,VarT b];");
}

TEST(RepairFreeVariables, Table) {
  const auto info = [](std::vector<TyVarBndrUnit> vars, std::vector<const char*> fields) {
    std::vector<Type> fs;
    for (const char* f : fields) fs.push_back(ty(f));
    const std::vector<FieldStrictness> strict(fs.size(), notStrictAnnot);
    return DatatypeInfo{
        {},
        nm("F"),
        std::move(vars),
        {},
        DataInstance,
        {ConstructorInfo{nm("K"), {plainV("e")}, {}, fs, strict, NormalConstructor}}};
  };
  const struct {
    DatatypeInfo in;
    const char* expected;
  } cases[] = {
      // Renamed by base name; bound and constructor-local variables are left alone.
      {info({plainV("a"), kindedV("b_3", "StarT")},
            {"VarT a_7", "AppT (VarT b) (VarT e)", "VarT a"}),
       "[VarT a,AppT (VarT b_3) (VarT e),VarT a];"},
      {info({plainV("a")}, {"VarT c"}), "Impossible free variable: c"},
      {info({plainV("a_1"), plainV("a_2")}, {"VarT a"}), "Ambiguous free variable: a"},
  };
  for (const auto& c : cases) {
    InMemoryQuasi q = fixture();
    std::string got;
    const std::string failure = failureOf([&] {
      for (const ConstructorInfo& k : detail::repairFreeVariables(q, c.in).datatypeCons)
        got += support::show(k.constructorFields) + ";";
    });
    EXPECT_EQ(failure == "no failure" ? got : failure, c.expected);
  }
}

TEST(RepairFamilyInstance, Table) {
  // data family F (a :: k) :: Type -> Type; data family G a; type family H a.
  const Dec f =
      DataFamilyD{nm("F"), {kindedV("a", "VarT k")}, ty("AppT (AppT ArrowT StarT) StarT")};
  const Dec g = DataFamilyD{nm("G"), {plainV("a")}, {}};
  const Dec h = OtherD{"type family H a"};
  const auto dataInst = [](const char* head) -> Dec {
    return DataInstD{{}, {}, ty(head), {}, {}, {}};
  };
  const struct {
    Dec family, instance;
    const char* head;  // the repaired head, or "unchanged"
    bool asks;         // whether a binder for the result kind is asked for
  } cases[] = {
      {f, dataInst("AppT (AppT (ConT F) (VarT a)) (VarT b)"),
       "AppT (AppT (ConT F) (SigT (VarT a) (VarT k))) (SigT (VarT b) StarT)", true},
      // Not a bare variable; a kind argument dropped.
      {f, dataInst("AppT (AppT (AppKindT (ConT F) StarT) (AppT (ConT Maybe) (VarT a))) (VarT b)"),
       "AppT (AppT (ConT F) (AppT (ConT Maybe) (VarT a))) (SigT (VarT b) StarT)", true},
      // Arguments beyond the family's parameters are dropped; a plain parameter is StarT.
      {g,
       NewtypeInstD{{}, {}, ty("AppT (AppT (ConT G) (VarT a)) (VarT b)"), {}, normalC("K", {}), {}},
       "AppT (ConT G) (SigT (VarT a) StarT)", false},
      {h, dataInst("AppT (ConT H) (VarT a)"), "unchanged", false},
      {f, TySynInstD{TySynEqn{{}, ty("AppT (ConT F) (VarT a)"), ty("ConT Int")}}, "unchanged",
       false},
  };
  for (const auto& c : cases) {
    InMemoryQuasi q = fixture();
    const Dec out = detail::repairFamilyInstance(q, c.family, c.instance);
    std::string head = "unchanged";
    if (out != c.instance) {
      if (const auto* d = std::get_if<DataInstD>(&out)) head = support::show(d->head);
      if (const auto* d = std::get_if<NewtypeInstD>(&out)) head = support::show(d->head);
    }
    EXPECT_EQ(head, c.head);
    const std::vector<Question> asked{{QuestionKind::NewName, "x"}};
    EXPECT_EQ(q.questions(), c.asks ? asked : std::vector<Question>{});
  }
}

TEST(SplitArrowType, QuantifiersAndPlainArrowsOnly) {
  const auto parts = [](const char* t) {
    const detail::ArrowType a = detail::splitArrowType(ty(t));
    return support::show(a.binders) + " " + support::show(a.context) + " " +
           support::show(a.arguments) + " " + support::show(a.result);
  };
  EXPECT_EQ(parts("ForallT [PlainTV a SpecifiedSpec] [AppT (ConT Show) (VarT a)] (AppT (AppT "
                  "ArrowT (VarT a)) (ForallT [PlainTV b InferredSpec] [] (AppT (AppT ArrowT "
                  "(VarT b)) (AppT (ConT Maybe) (VarT a)))))"),
            "[PlainTV a SpecifiedSpec,PlainTV b InferredSpec] [AppT (ConT Show) (VarT a)] [VarT "
            "a,VarT b] AppT (ConT Maybe) (VarT a)");
  EXPECT_EQ(parts("ConT Int"), "[] [] [] ConT Int");
  EXPECT_EQ(parts("AppT (AppT ArrowT (VarT a)) (ParensT (AppT (AppT ArrowT (VarT b)) (VarT c)))"),
            "[] [] [VarT a] ParensT (AppT (AppT ArrowT (VarT b)) (VarT c))");
  EXPECT_EQ(parts("AppT (AppT (AppT MulArrowT (ConT One)) (VarT a)) (VarT b)"),
            "[] [] [] AppT (AppT (AppT MulArrowT (ConT One)) (VarT a)) (VarT b)");
}

}  // namespace
