// Constructor normalisation: quantified constructors (binder and context order),
// the infix variant and its fixity questions, generalised constructors with a fixed
// fresh-name start (renamings, equality constraints, several names, synonym and
// foreign results), the kind closure on a poly-kinded constructor and on a variable
// whose kind mentions itself, and the reified flag on constructor variables.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "SyntaxBuilders.hpp"
#include "support/FatalError.hpp"

namespace {

using namespace Language::Haskell::TH::Datatype;
using namespace Language::Haskell::TH::Datatype::Syntax;
using Quasi::InMemoryQuasi;
using Quasi::QuasiFailure;
using Quasi::Question;
using Quasi::QuestionKind;
using namespace reiform_test;

std::vector<BangType> fields(const std::vector<const char*>& types) { return lazyFields(types); }

Con gadt(std::vector<const char*> names, const std::vector<const char*>& fs, const char* result) {
  std::vector<Name> ns;
  for (const char* n : names) ns.push_back(nm(n));
  return GadtC{std::move(ns), fields(fs), ty(result)};
}

// A binder of a forall: plain, or with the kind written.
TyVarBndrSpec forallV(const char* name, const char* kind = nullptr) {
  if (!kind) return PlainTV<Specificity>{nm(name), SpecifiedSpec};
  return KindedTV<Specificity>{nm(name), SpecifiedSpec, ty(kind)};
}

// "K [vars] [context] [fields] variant"; strictness is checked on its own.
std::string summary(const ConstructorInfo& c) {
  return showName(c.constructorName) + " " + support::show(c.constructorVars) + " " +
         support::show(c.constructorContext) + " " + support::show(c.constructorFields) + " " +
         support::show(c.constructorVariant);
}
std::string summary(const std::vector<ConstructorInfo>& cs) {
  std::string out;
  for (const ConstructorInfo& c : cs) out += (out.empty() ? "" : " / ") + summary(c);
  return out;
}

// The datatype T a of the generalised-constructor cases, with a synonym S x = T x,
// an unrelated type U, and fresh names counting from 1.
InMemoryQuasi fixture() {
  InMemoryQuasi q;
  q.declare(nm("T"), TyConI{DataD{{}, nm("T"), {PlainTV<Unit>{nm("a"), unit}}, {}, {}, {}}});
  q.declare(nm("U"), TyConI{DataD{{}, nm("U"), {PlainTV<Unit>{nm("a"), unit}}, {}, {}, {}}});
  q.declare(nm("S"),
            TyConI{TySynD{nm("S"), {PlainTV<Unit>{nm("x"), unit}}, ty("AppT (ConT T) (VarT x)")}});
  q.setNextUnique(1);
  return q;
}

const std::vector<TyVarBndrUnit> tVars{PlainTV<Unit>{nm("a"), unit}};
const std::vector<Type> tArgs{ty("VarT a")};

std::vector<ConstructorInfo> normalizeT(InMemoryQuasi& q, const Con& con, bool reified = false) {
  return detail::normalizeConFor(q, reified, nm("T"), tVars, tArgs, con);
}

TEST(NormalizeCon, GeneralisedConstructors) {
  const struct {
    Con con;
    const char* expected;
  } cases[] = {
      // K :: Int -> T Int
      {gadt({"K"}, {"ConT Int"}, "AppT (ConT T) (ConT Int)"),
       "K [] [AppT (AppT EqualityT (VarT a)) (ConT Int)] [ConT Int] NormalConstructor"},
      // K :: b -> T b: b is the datatype's a.
      {gadt({"K"}, {"VarT b"}, "AppT (ConT T) (VarT b)"), "K [] [] [VarT a] NormalConstructor"},
      // K :: b -> c -> T b: c stays, freshened (b_1 before c_2: name order).
      {gadt({"K"}, {"VarT b", "VarT c"}, "AppT (ConT T) (VarT b)"),
       "K [PlainTV c_2 ()] [] [VarT a,VarT c_2] NormalConstructor"},
      // Name order, not occurrence order: y is asked before z.
      {gadt({"K"}, {"VarT z", "VarT y"}, "AppT (ConT T) (VarT z)"),
       "K [PlainTV y_1 ()] [] [VarT a,VarT y_1] NormalConstructor"},
      // K1, K2 :: T a: the constructor's own a is the datatype's.
      {gadt({"K1", "K2"}, {}, "AppT (ConT T) (VarT a)"),
       "K1 [] [] [] NormalConstructor / K2 [] [] [] NormalConstructor"},
      // K1, K2 :: b -> T (Maybe b): two records, same variables, context and fields.
      {gadt({"K1", "K2"}, {"VarT b"}, "AppT (ConT T) (AppT (ConT Maybe) (VarT b))"),
       "K1 [PlainTV b_1 ()] [AppT (AppT EqualityT (VarT a)) (AppT (ConT Maybe) (VarT b_1))] "
       "[VarT b_1] NormalConstructor / "
       "K2 [PlainTV b_1 ()] [AppT (AppT EqualityT (VarT a)) (AppT (ConT Maybe) (VarT b_1))] "
       "[VarT b_1] NormalConstructor"},
      // A synonym whose expansion is headed by T is accepted.
      {gadt({"K"}, {}, "AppT (ConT S) (ConT Int)"),
       "K [] [AppT (AppT EqualityT (VarT a)) (ConT Int)] [] NormalConstructor"},
      {gadt({"K"}, {"VarT b"}, "AppT (ConT S) (VarT b)"), "K [] [] [VarT a] NormalConstructor"},
      // forall b. Show b => b -> T b: the written context after the equalities,
      // renamed too.
      {ForallC{{forallV("b")},
               {ty("AppT (ConT Show) (VarT b)")},
               gadt({"K"}, {"VarT b"}, "AppT (ConT T) (VarT b)")},
       "K [] [AppT (ConT Show) (VarT a)] [VarT a] NormalConstructor"},
      // forall c. b -> c -> T Int: the implicit b before the explicit c.
      {ForallC{{forallV("c")}, {}, gadt({"K"}, {"VarT b", "VarT c"}, "AppT (ConT T) (ConT Int)")},
       "K [PlainTV b_1 (),PlainTV c_2 ()] [AppT (AppT EqualityT (VarT a)) (ConT Int)] "
       "[VarT b_1,VarT c_2] NormalConstructor"},
      // Record syntax: selectors in field order, no fixity asked.
      {RecGadtC{{nm("R")},
                {{nm("y"), lazyBang, ty("VarT b")}, {nm("x"), lazyBang, ty("ConT Int")}},
                ty("AppT (ConT T) (VarT b)")},
       "R [] [] [VarT a,ConT Int] RecordConstructor [y,x]"},
  };
  for (const auto& c : cases) {
    InMemoryQuasi q = fixture();
    EXPECT_EQ(summary(normalizeT(q, c.con)), c.expected);
  }
}

TEST(NormalizeCon, GeneralisedConstructorQuestionsAndFailures) {
  // Fresh names first (in name order), then the result's synonyms, then one fixity
  // question per declared name, every time the constructor is normalised.
  InMemoryQuasi q = fixture();
  const Con k1k2 = gadt({"K1", "K2"}, {"VarT z", "VarT y"}, "AppT (ConT S) (VarT z)");
  (void)normalizeT(q, k1k2);
  const std::vector<Question> once{
      {QuestionKind::NewName, "y"},      {QuestionKind::NewName, "z"},
      {QuestionKind::Reify, "S"},        {QuestionKind::Reify, "T"},
      {QuestionKind::ReifyFixity, "K1"}, {QuestionKind::ReifyFixity, "K2"}};
  EXPECT_EQ(q.questions(), once);
  (void)normalizeT(q, k1k2);
  EXPECT_EQ(q.questions().size(), 2 * once.size());

  // A result headed by another type: the context's failure, which recovery catches.
  InMemoryQuasi r = fixture();
  try {
    (void)normalizeT(r, gadt({"K"}, {}, "AppT (ConT U) (VarT b)"));
    ADD_FAILURE() << "accepted";
  } catch (const QuasiFailure& f) {
    EXPECT_EQ(f.message(), "normalizeGadtC: Expected type constructor application");
  }
  EXPECT_EQ(r.reports(), (std::vector<Quasi::Report>{
                             {true, "normalizeGadtC: Expected type constructor application"}}));
  EXPECT_EQ(r.qRecover([] { return 0; },
                       [&] { return int(normalizeT(r, gadt({"K"}, {}, "VarT b")).size()); }),
            0);
}

TEST(NormalizeCon, QuantifiedConstructorsAndVariants) {
  InMemoryQuasi q = fixture();
  q.declareFixity(nm(":+"), {6, InfixL});
  q.declare(nm(":-"), DataConI{nm(":-"), ty("ConT T"), nm("T")});
  q.declareFixity(nm("Plus"), {6, InfixL});
  const std::vector<const char*> two{"ConT Int", "ConT Int"};

  // forall a. Show a => forall b. Eq b => K a b: the innermost first, flags dropped.
  const Con nested = ForallC{
      {KindedTV<Specificity>{nm("a"), InferredSpec, ty("StarT")}},
      {ty("AppT (ConT Show) (VarT a)")},
      ForallC{{forallV("b")},
              {ty("AppT (ConT Eq) (VarT b)")},
              NormalC{nm("K"),
                      {{{SourceUnpack, SourceStrict}, ty("VarT a")}, {lazyBang, ty("VarT b")}}}}};
  const std::vector<ConstructorInfo> k = normalizeT(q, nested);
  EXPECT_EQ(summary(k),
            "K [PlainTV b (),KindedTV a () StarT] [AppT (ConT Eq) (VarT b),AppT (ConT Show) "
            "(VarT a)] [VarT a,VarT b] NormalConstructor");
  EXPECT_EQ(k[0].constructorStrictness,
            (std::vector<FieldStrictness>{unpackedAnnot, notStrictAnnot}));

  const struct {
    Con con;
    const char* variant;
    bool asksFixity;
  } cases[] = {
      // ':' with two fields and a fixity: infix only under a quantifier or in
      // generalised syntax.
      {NormalC{nm(":+"), fields(two)}, "NormalConstructor", false},
      {ForallC{{}, {}, NormalC{nm(":+"), fields(two)}}, "InfixConstructor", true},
      {gadt({":+"}, two, "AppT (ConT T) (VarT a)"), "InfixConstructor", true},
      // Without a declared fixity, a failed lookup, another field count or name.
      {ForallC{{}, {}, NormalC{nm(":-"), fields(two)}}, "NormalConstructor", true},
      {ForallC{{}, {}, NormalC{nm(":?"), fields(two)}}, "NormalConstructor", true},
      {ForallC{{}, {}, NormalC{nm(":+"), fields({"ConT Int"})}}, "NormalConstructor", true},
      {ForallC{{}, {}, NormalC{nm("Plus"), fields(two)}}, "NormalConstructor", true},
      {InfixC{{lazyBang, ty("ConT Int")}, nm("Plus"), {lazyBang, ty("ConT Int")}},
       "InfixConstructor", false},
      {RecC{nm("R"), {{nm("y"), lazyBang, ty("ConT Int")}, {nm("x"), lazyBang, ty("ConT Int")}}},
       "RecordConstructor [y,x]", false},
  };
  for (const auto& c : cases) {
    q.clearQuestions();
    const std::vector<ConstructorInfo> out = normalizeT(q, c.con);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(support::show(out[0].constructorVariant), c.variant) << summary(out);
    bool asked = false;
    for (const Question& x : q.questions()) asked |= x.kind == QuestionKind::ReifyFixity;
    EXPECT_EQ(asked, c.asksFixity) << summary(out);
  }
  EXPECT_TRUE(q.reports().empty());  // the failed lookup of :? left no report
}

TEST(NormalizeCon, ReifiedFlagKindsPlainConstructorVariables) {
  const Con k = ForallC{{forallV("e", "ConT Bool")},
                        {},
                        gadt({"K"}, {"VarT b", "VarT c", "VarT e"}, "AppT (ConT T) (VarT b)")};
  InMemoryQuasi written = fixture(), reified = fixture();
  EXPECT_EQ(summary(normalizeT(written, k)),
            "K [PlainTV c_2 (),KindedTV e_3 () (ConT Bool)] [] [VarT a,VarT c_2,VarT e_3] "
            "NormalConstructor");
  EXPECT_EQ(summary(normalizeT(reified, k, true)),
            "K [KindedTV c_2 () StarT,KindedTV e_3 () (ConT Bool)] [] [VarT a,VarT c_2,VarT e_3] "
            "NormalConstructor");
  // normalizeCon is the written form, whatever the variant.
  InMemoryQuasi q = fixture(), again = fixture();
  EXPECT_EQ(summary(normalizeCon(q, nm("T"), tVars, tArgs, Newtype, k)),
            summary(normalizeT(again, k)));
}

TEST(NormalizeCon, KindClosure) {
  // data P (f :: k -> Type) where MkP :: forall (g :: j -> Type). g Int -> Proxy j -> P g
  // g is renamed to f, and through their kinds j to k: nothing is left to the
  // constructor.
  InMemoryQuasi q = fixture();
  const std::vector<TyVarBndrUnit> pVars{
      PlainTV<Unit>{nm("k"), unit},
      KindedTV<Unit>{nm("f"), unit, ty("AppT (AppT ArrowT (VarT k)) StarT")}};
  const std::vector<Type> pArgs{ty("SigT (VarT f) (AppT (AppT ArrowT (VarT k)) StarT)")};
  const Con mkP = ForallC{{forallV("g", "AppT (AppT ArrowT (VarT j)) StarT")},
                          {},
                          gadt({"MkP"}, {"AppT (VarT g) (ConT Int)", "AppT (ConT Proxy) (VarT j)"},
                               "AppT (ConT P) (VarT g)")};
  EXPECT_EQ(summary(detail::normalizeConFor(q, false, nm("P"), pVars, pArgs, mkP)),
            "MkP [] [] [AppT (VarT f) (ConT Int),AppT (ConT Proxy) (VarT k)] NormalConstructor");

  // Regression: a hand-built variable whose kind mentions itself (a :: a) finishes.
  const std::vector<TyVarBndrUnit> selfVars{KindedTV<Unit>{nm("a"), unit, ty("VarT a")}};
  const Con self =
      ForallC{{forallV("b", "VarT b")}, {}, gadt({"K"}, {"VarT b"}, "AppT (ConT T) (VarT b)")};
  EXPECT_EQ(summary(detail::normalizeConFor(q, false, nm("T"), selfVars, tArgs, self)),
            "K [] [] [VarT a] NormalConstructor");

  // The same equality from two positions is kept once.
  EXPECT_EQ(summary(detail::normalizeConFor(
                q, false, nm("T"), tVars, {ty("VarT a"), ty("VarT a")},
                gadt({"K"}, {}, "AppT (AppT (ConT T) (ConT Int)) (ConT Int)"))),
            "K [] [AppT (AppT EqualityT (VarT a)) (ConT Int)] [] NormalConstructor");

  // Kind maps are built only for a renaming: a quantified datatype kind is fatal
  // then, and not when the match is all constraints.
  const std::vector<TyVarBndrUnit> forallVars{
      KindedTV<Unit>{nm("a"), unit, ty("ForallT [PlainTV x SpecifiedSpec] [] (VarT x)")}};
  EXPECT_EQ(summary(detail::normalizeConFor(q, false, nm("T"), forallVars, tArgs,
                                            gadt({"K"}, {}, "AppT (ConT T) (ConT Int)"))),
            "K [] [AppT (AppT EqualityT (VarT a)) (ConT Int)] [] NormalConstructor");
  try {
    (void)detail::normalizeConFor(q, false, nm("T"), forallVars, tArgs,
                                  gadt({"K"}, {}, "AppT (ConT T) (VarT b)"));
    ADD_FAILURE() << "accepted";
  } catch (const support::FatalError& e) {
    EXPECT_STREQ(e.what(), "`forall` type used in data family pattern");
  }
}

}  // namespace
