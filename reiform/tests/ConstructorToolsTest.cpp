// The type tools of constructor normalisation: spines, binders as types,
// strictness, datatype types, argument matching and its closure over kinds (with a
// variable whose kind mentions itself), kind maps and their refusal of quantifiers.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "TypeParser.hpp"
#include "support/FatalError.hpp"

namespace {

using namespace Language::Haskell::TH::Datatype;
using namespace Language::Haskell::TH::Datatype::Syntax;
using namespace Language::Haskell::TH::Datatype::detail;

Type ty(std::string_view text) { return reiform_test::parseType(text).value(); }

std::vector<Type> types(const std::vector<const char*>& texts) {
  std::vector<Type> out;
  for (const char* t : texts) out.push_back(ty(t));
  return out;
}

// "c:=a b:=a | constraint; constraint"
std::string text(const GadtMatch& m) {
  std::string out;
  for (const auto& [w, v] : m.renaming) out += showName(w) + ":=" + showName(v) + " ";
  out += "|";
  for (const Type& c : m.constraints) out += " " + support::show(c) + ";";
  return out;
}

TEST(Spines, SplitBindersStrictnessAndDatatypeType) {
  const auto [head, args] =
      splitTypeApplication(ty("AppT (AppKindT (ParensT (AppT (ConT T) (VarT a))) StarT) "
                              "(SigT (ParensT (VarT b)) StarT)"));
  EXPECT_EQ(head, ty("ConT T"));
  EXPECT_EQ(args, (std::vector<TypeArg>{TANormal{ty("VarT a")}, TyArg{ty("StarT")},
                                        TANormal{ty("SigT (ParensT (VarT b)) StarT")}}));
  EXPECT_EQ(splitTypeApplication(ty("SigT (AppT (ConT T) (VarT a)) StarT")).second.size(), 0u);

  EXPECT_EQ(binderToType(TyVarBndrUnit(PlainTV<Unit>{Name::plain("a"), unit})), ty("VarT a"));
  EXPECT_EQ(binderToType(
                TyVarBndrSpec(KindedTV<Specificity>{Name::plain("a"), SpecifiedSpec, ty("StarT")})),
            ty("SigT (VarT a) StarT"));

  EXPECT_EQ(strictnessFromBang({SourceUnpack, SourceStrict}), unpackedAnnot);
  EXPECT_EQ(strictnessFromBang({NoSourceUnpackedness, NoSourceStrictness}), notStrictAnnot);
  EXPECT_EQ(strictnessFromBang({SourceNoUnpack, SourceLazy}), (FieldStrictness{NoUnpack, Lazy}));

  const DatatypeInfo info{
      {},       Name::plain("T"),
      {},       types({"SigT (VarT a) StarT", "ConT Int", "SigT (SigT (VarT b) StarT) StarT"}),
      Datatype, {}};
  EXPECT_EQ(datatypeType(info),
            ty("AppT (AppT (AppT (ConT T) (VarT a)) (ConT Int)) (SigT (VarT b) StarT)"));
}

TEST(MergeGadtArguments, RenamingsAndConstraints) {
  const struct {
    std::vector<const char*> outer, inner;
    const char* expected;
  } cases[] = {
      // The last pair first: c := a, then b := a too.
      {{"VarT a", "VarT a"}, {"VarT b", "VarT c"}, "b:=a c:=a |"},
      {{"VarT a"}, {"ConT Int"}, "| AppT (AppT EqualityT (VarT a)) (ConT Int);"},
      // Already renamed to another variable: a constraint; constraints keep list order.
      {{"VarT a", "VarT b", "VarT c"},
       {"ConT Int", "VarT x", "VarT x"},
       "x:=c | AppT (AppT EqualityT (VarT a)) (ConT Int); AppT (AppT EqualityT (VarT b)) (VarT "
       "x);"},
      {{"VarT a"}, {"VarT a"}, "|"},
      // Applications part by part; kind signatures looked through, except an inner
      // one met by an outer variable.
      {{"AppT (VarT f) (SigT (VarT a) StarT)"},
       {"AppT (ConT Maybe) (VarT b)"},
       "b:=a | AppT (AppT EqualityT (VarT f)) (ConT Maybe);"},
      {{"AppT (VarT f) (VarT a)"}, {"SigT (AppT (VarT g) (VarT b)) StarT"}, "b:=a g:=f |"},
      {{"VarT a"},
       {"SigT (VarT b) StarT"},
       "| AppT (AppT EqualityT (VarT a)) (SigT (VarT b) StarT);"},
      {{"ConT Int"}, {"SigT (VarT b) StarT"}, "|"},
      {{"AppT (ConT Maybe) (VarT a)"}, {"ConT Int"}, "|"},
      // Up to the shorter list.
      {{"VarT a", "VarT b"}, {"VarT c"}, "c:=a |"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(mergeGadtArguments(types(c.outer), types(c.inner))), c.expected) << c.expected;
}

TEST(CloseSubstitutionOverKinds, FollowsKindsUntilNothingNewIsRenamed) {
  const auto name = [](const char* n) { return Name::plain(n); };
  // c :: k1 -> Type renamed to a :: k -> Type: k1 := k, and k1 :: j1 to k :: j too.
  const KindMap ck{{name("c"), ty("AppT (AppT ArrowT (VarT k1)) StarT")},
                   {name("k1"), ty("VarT j1")}};
  const KindMap dk{{name("a"), ty("AppT (AppT ArrowT (VarT k)) StarT")}, {name("k"), ty("VarT j")}};
  EXPECT_EQ(text(closeSubstitutionOverKinds(ck, dk, GadtMatch{{{name("c"), name("a")}}, {}})),
            "c:=a j1:=j k1:=k |");
  // A kind that is no variable gives a constraint; duplicates are kept once.
  const KindMap ck2{{name("c"), ty("ConT Bool")}, {name("d"), ty("ConT Bool")}};
  const KindMap dk2{{name("a"), ty("VarT k")}};
  const Type eq = ty("AppT (AppT EqualityT (VarT k)) (ConT Bool)");
  EXPECT_EQ(text(closeSubstitutionOverKinds(
                ck2, dk2, GadtMatch{{{name("c"), name("a")}, {name("d"), name("a")}}, {eq}})),
            "c:=a d:=a | AppT (AppT EqualityT (VarT k)) (ConT Bool);");
  // Regression: a variable whose kind mentions itself finishes.
  const KindMap self{{name("c"), ty("VarT c")}};
  const KindMap selfD{{name("a"), ty("VarT a")}};
  EXPECT_EQ(text(closeSubstitutionOverKinds(self, selfD, GadtMatch{{{name("c"), name("a")}}, {}})),
            "c:=a |");
}

TEST(KindMaps, BindersAndSignatures) {
  const std::vector<TyVarBndrUnit> bs{
      PlainTV<Unit>{Name::plain("a"), unit},
      KindedTV<Unit>{Name::plain("b"), unit, ty("AppT (SigT (VarT k) (VarT j)) (VarT a)")},
      KindedTV<Unit>{Name::plain("a"), unit, ty("ConT Bool")}};
  const KindMap kinds = binderKinds(bs);
  EXPECT_EQ(support::show(std::vector<std::pair<Name, Type>>(kinds.begin(), kinds.end())),
            "[(a,StarT),(b,AppT (SigT (VarT k) (VarT j)) (VarT a)),(k,VarT j)]");
  EXPECT_EQ(
      kindSignatures(ty("AppT (SigT (VarT a) (SigT (VarT a) StarT)) (SigT (VarT a) (ConT B))")),
      (KindMap{{Name::plain("a"), ty("SigT (VarT a) StarT")}}));
  for (const char* quantified :
       {"ForallT [] [] (VarT a)", "AppT (VarT f) (ForallVisT [] (VarT a))"})
    EXPECT_THROW(
        try { (void)kindSignatures(ty(quantified)); } catch (const support::FatalError& e) {
          EXPECT_STREQ(e.what(), "`forall` type used in data family pattern");
          throw;
        },
        support::FatalError);
}

}  // namespace
