// Free variables, capture-avoiding substitution, the dependency order of free
// variables, quantification and renaming to fresh names; fixtures are written in the
// types' constructor syntax.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "TypeParser.hpp"

namespace {

using namespace Language::Haskell::TH::Datatype;
using Quasi::InMemoryQuasi;
using Quasi::Question;
using Quasi::QuestionKind;
using Syntax::Name;
using Syntax::Type;

Type ty(std::string_view text) { return reiform_test::parseType(text).value(); }

std::string names(const std::vector<Name>& ns) {
  std::string out;
  for (const Name& n : ns) out += (out.empty() ? "" : " ") + Syntax::showName(n);
  return out;
}

TEST(FreeVariables, FirstOccurrenceOrderWithoutBoundNames) {
  const struct {
    const char* type;
    const char* free;
  } cases[] = {
      {"AppT (AppT (VarT b) (VarT a)) (VarT b)", "b a"},
      {"ForallT [KindedTV a SpecifiedSpec (VarT k)] [] (AppT (VarT a) (VarT c))", "k c"},
      {"ForallT [PlainTV k SpecifiedSpec, KindedTV a SpecifiedSpec (VarT k)] [] (VarT a)", ""},
      // A later binder's name used in an earlier binder's kind is bound too.
      {"ForallT [KindedTV a SpecifiedSpec (VarT k), PlainTV k SpecifiedSpec] [] (VarT a)", ""},
      {"InfixT (VarT a) b (VarT b)", "a b"},
      {"UInfixT (VarT x) y (PromotedUInfixT (VarT y) x (VarT z))", "x y z"},
      {"ConT T", ""},
      // Context before body; kind signatures and kind applications count.
      {"ForallT [PlainTV a SpecifiedSpec] [AppT (ConT C) (VarT c)] (AppT (VarT a) (VarT b))",
       "c b"},
      {"AppKindT (SigT (VarT a) (VarT k)) (VarT j)", "a k j"},
      {"ForallVisT [KindedTV a () (VarT k)] (AppT (VarT a) (VarT a))", "k"},
      {"ParensT (ImplicitParamT \"p\" (VarT p))", "p"},
      // Bound inside, free outside: free at its outer occurrence only.
      {"AppT (ForallT [PlainTV a SpecifiedSpec] [] (VarT a)) (VarT a)", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(names(freeVariables(ty(c.type))), c.free) << c.type;
}

TEST(FreeVariables, OfListsAndConstructors) {
  EXPECT_EQ(names(freeVariables(std::vector{ty("VarT b"), ty("AppT (VarT a) (VarT b)")})), "b a");
  const std::vector<std::vector<Type>> nested{{ty("VarT c")}, {ty("VarT a"), ty("VarT c")}};
  EXPECT_EQ(names(freeVariables(nested)), "c a");
  // Kinds of the constructor's variables, then the context, then the fields; the
  // variables themselves are bound.
  const ConstructorInfo k{Name::plain("K"),
                          {Syntax::KindedTV<Syntax::Unit>{Name::plain("a"), {}, ty("VarT k")}},
                          {ty("AppT (ConT C) (VarT c)")},
                          {ty("AppT (VarT a) (VarT f)"), ty("VarT c")},
                          {notStrictAnnot, notStrictAnnot},
                          NormalConstructor};
  EXPECT_EQ(names(freeVariables(k)), "k c f");
  EXPECT_EQ(names(freeVariables(std::vector{k, k})), "k c f");
  static_assert(TypeSubstitution<Type> && TypeSubstitution<ConstructorInfo> &&
                TypeSubstitution<std::vector<Type>> &&
                TypeSubstitution<std::vector<std::vector<ConstructorInfo>>>);
  static_assert(!TypeSubstitution<Name>);
}

TEST(ApplySubstitution, ReplacesFreeVariablesAndAvoidsCapture) {
  const Type b = ty("VarT b");
  const Type intT = ty("ConT Int");
  const struct {
    Substitution s;
    const char* type;
    const char* expected;
  } cases[] = {
      {{{Name::plain("a"), intT}},
       "AppT (VarT a) (SigT (VarT a) (VarT a))",
       "AppT (ConT Int) (SigT (ConT Int) (ConT Int))"},
      {{{Name::plain("a"), intT}},
       "InfixT (VarT a) a (ParensT (ImplicitParamT \"a\" (VarT a)))",
       "InfixT (ConT Int) a (ParensT (ImplicitParamT \"a\" (ConT Int)))"},
      // The binder would capture b: renamed fb; ffb when fb is in the range too.
      {{{Name::plain("a"), b}},
       "ForallT [PlainTV b SpecifiedSpec] [] (AppT (VarT a) (VarT b))",
       "ForallT [PlainTV fb SpecifiedSpec] [] (AppT (VarT b) (VarT fb))"},
      {{{Name::plain("a"), ty("AppT (VarT b) (VarT fb)")}},
       "ForallT [PlainTV b SpecifiedSpec] [] (AppT (VarT a) (VarT b))",
       "ForallT [PlainTV ffb SpecifiedSpec] [] (AppT (AppT (VarT b) (VarT fb)) (VarT ffb))"},
      // Regression: fb free in the body is not captured by the renamed binder.
      {{{Name::plain("a"), b}},
       "ForallT [PlainTV b SpecifiedSpec] [] (AppT (AppT (VarT a) (VarT b)) (VarT fb))",
       "ForallT [PlainTV ffb SpecifiedSpec] [] (AppT (AppT (VarT b) (VarT ffb)) (VarT fb))"},
      // Regression: nor is another binder of the same quantifier.
      {{{Name::plain("a"), b}},
       "ForallT [PlainTV b SpecifiedSpec, PlainTV fb SpecifiedSpec] [] "
       "(AppT (AppT (VarT a) (VarT b)) (VarT fb))",
       "ForallT [PlainTV ffb SpecifiedSpec,PlainTV fb SpecifiedSpec] [] "
       "(AppT (AppT (VarT b) (VarT ffb)) (VarT fb))"},
      // Regression: a binder that shadows a key still must not capture the other
      // entries' variables.
      {{{Name::plain("a"), b}, {Name::plain("b"), intT}},
       "ForallT [PlainTV b SpecifiedSpec] [] (AppT (VarT a) (VarT b))",
       "ForallT [PlainTV fb SpecifiedSpec] [] (AppT (VarT b) (VarT fb))"},
      // A binder shadows the key.
      {{{Name::plain("a"), intT}},
       "ForallT [PlainTV a SpecifiedSpec] [] (VarT a)",
       "ForallT [PlainTV a SpecifiedSpec] [] (VarT a)"},
      // A binder's kind is substituted outside its own scope; later kinds see it.
      {{{Name::plain("k"), intT}},
       "ForallVisT [KindedTV k () (VarT k), KindedTV a () (VarT k)] (VarT a)",
       "ForallVisT [KindedTV k () (ConT Int),KindedTV a () (VarT k)] (VarT a)"},
      // The renamed binder's qualifier is dropped.
      {{{Name::plain("a"), ty("VarT M.b")}},
       "ForallT [PlainTV M.b InferredSpec] [AppT (ConT C) (VarT M.b)] (VarT a)",
       "ForallT [PlainTV fb InferredSpec] [AppT (ConT C) (VarT fb)] (VarT M.b)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(support::show(applySubstitution(c.s, ty(c.type))), c.expected) << c.type;
}

TEST(ApplySubstitution, ConstructorVariablesAreBound) {
  const Name a = Name::plain("a");
  const Name k = Name::plain("k");
  const ConstructorInfo c{Name::plain("K"),
                          {Syntax::KindedTV<Syntax::Unit>{a, {}, ty("VarT k")}},
                          {ty("AppT (ConT C) (VarT b)")},
                          {ty("AppT (VarT a) (VarT b)")},
                          {isStrictAnnot},
                          RecordConstructor({Name::plain("f")})};
  const Substitution s{{a, ty("ConT Int")}, {Name::plain("b"), ty("ConT Bool")}, {k, ty("StarT")}};
  const ConstructorInfo r = applySubstitution(s, c);
  EXPECT_EQ(r, (ConstructorInfo{c.constructorName,
                                {Syntax::KindedTV<Syntax::Unit>{a, {}, ty("StarT")}},
                                {ty("AppT (ConT C) (ConT Bool)")},
                                {ty("AppT (VarT a) (ConT Bool)")},
                                c.constructorStrictness,
                                c.constructorVariant}));
  EXPECT_EQ(applySubstitution(s, std::vector{c}), std::vector{r});
}

TEST(WellScoped, KindVariablesComeFirst) {
  const struct {
    std::vector<const char*> types;
    const char* expected;
  } cases[] = {
      {{"AppT (SigT (VarT a) (VarT k)) (VarT b)"},
       "[PlainTV k (),KindedTV a () (VarT k),PlainTV b ()]"},
      {{"AppT (VarT a) (VarT b)"}, "[PlainTV a (),PlainTV b ()]"},
      {{}, "[]"},
      // The first signature met wins; a later type's signature loses.
      {{"SigT (VarT a) (VarT k)", "SigT (VarT a) (VarT j)"},
       "[PlainTV k (),KindedTV a () (VarT k),PlainTV j ()]"},
      // Transitive: j before k (k's kind mentions j) before a.
      {{"AppT (SigT (VarT a) (VarT k)) (SigT (VarT k) (VarT j))"},
       "[PlainTV j (),KindedTV k () (VarT j),KindedTV a () (VarT k)]"},
      // A signature under a quantifier that binds the variable does not count.
      {{"AppT (VarT a) (ForallT [PlainTV a SpecifiedSpec] [] (SigT (VarT a) (VarT k)))"},
       "[PlainTV a (),PlainTV k ()]"},
  };
  for (const auto& c : cases) {
    std::vector<Type> tys;
    for (const char* t : c.types) tys.push_back(ty(t));
    EXPECT_EQ(support::show(freeVariablesWellScoped(tys)), c.expected) << c.expected;
  }
}

TEST(QuantifyType, AddsSpecifiedBindersInFront) {
  const struct {
    const char* type;
    const char* expected;
  } cases[] = {
      {"ConT Int", "ConT Int"},
      {"ForallT [PlainTV a SpecifiedSpec] [] (AppT (VarT a) (VarT b))",
       "ForallT [PlainTV b SpecifiedSpec,PlainTV a SpecifiedSpec] [] (AppT (VarT a) (VarT b))"},
      {"AppT (SigT (VarT a) (VarT k)) (VarT b)",
       "ForallT [PlainTV k SpecifiedSpec,KindedTV a SpecifiedSpec (VarT k),PlainTV b "
       "SpecifiedSpec] [] (AppT (SigT (VarT a) (VarT k)) (VarT b))"},
  };
  for (const auto& c : cases) EXPECT_EQ(support::show(quantifyType(ty(c.type))), c.expected);
}

TEST(Freshen, OneRequestPerVariableInNameOrder) {
  InMemoryQuasi q;
  q.setNextUnique(10);
  // First occurrence is z, y, x; requests go x, y, z; the bound a is untouched.
  const Type t =
      ty("AppT (AppT (VarT z) (ForallT [PlainTV a SpecifiedSpec] [] (AppT (VarT y) (VarT a)))) "
         "(AppT (VarT x) (VarT z))");
  EXPECT_EQ(support::show(freshenFreeVariables(q, t)),
            "AppT (AppT (VarT z_12) (ForallT [PlainTV a SpecifiedSpec] [] (AppT (VarT y_11) "
            "(VarT a)))) (AppT (VarT x_10) (VarT z_12))");
  EXPECT_EQ(q.questions(), (std::vector<Question>{{QuestionKind::NewName, "x"},
                                                  {QuestionKind::NewName, "y"},
                                                  {QuestionKind::NewName, "z"}}));
  InMemoryQuasi none;
  const Type closed = ty("ForallT [PlainTV a SpecifiedSpec] [] (VarT a)");
  EXPECT_EQ(freshenFreeVariables(none, closed), closed);
  EXPECT_TRUE(none.questions().empty());
}

}  // namespace
