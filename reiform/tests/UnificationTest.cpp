// Unification: the table of pairs and lists with their substitutions or exact clash
// messages, synonyms resolved first, and a property over random types: a type and
// any instance of it unify, and the unifier makes both equal.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "TypeParser.hpp"

namespace {

using namespace Language::Haskell::TH::Datatype;
using Quasi::InMemoryQuasi;
using Quasi::QuasiFailure;
using Syntax::Name;
using Syntax::Type;

const Name intName = Name::global(Syntax::TcClsName, "ghc-prim", "GHC.Types", "Int");
const Name boolName = Name::global(Syntax::TcClsName, "ghc-prim", "GHC.Types", "Bool");
const Name maybeName = Name::global(Syntax::TcClsName, "base", "GHC.Maybe", "Maybe");
const Name eitherName = Name::global(Syntax::TcClsName, "base", "Data.Either", "Either");

Type ty(std::string_view text) {
  return reiform_test::parseType(text, {intName, boolName, maybeName, eitherName}).value();
}

// The substitution as "a := t; b := u", or the failure message.
std::string unify(const std::vector<const char*>& texts) {
  InMemoryQuasi q;
  std::vector<Type> ts;
  for (const char* t : texts) ts.push_back(ty(t));
  try {
    std::string out;
    for (const auto& [n, t] : unifyTypes(q, ts))
      out += (out.empty() ? "" : "; ") + Syntax::showName(n) + " := " + support::show(t);
    return out;
  } catch (const QuasiFailure& f) {
    EXPECT_EQ(q.reports().back().message, f.message());
    return "fails: " + f.message();
  }
}

TEST(UnifyTypes, TableOfListsAndMessages) {
  const std::string forallA = "ForallT [PlainTV a SpecifiedSpec] [] (VarT a)";
  const std::string forallB = "ForallT [PlainTV b SpecifiedSpec] [] (VarT b)";
  const struct {
    std::vector<const char*> types;
    std::string expected;
  } cases[] = {
      {{}, ""},
      {{"VarT a"}, ""},
      {{"VarT a", "ConT GHC.Types.Int"}, "a := ConT GHC.Types.Int"},
      {{"VarT a", "VarT b"}, "a := VarT b"},
      {{"VarT a", "VarT a"}, ""},
      {{"AppT (ConT GHC.Maybe.Maybe) (VarT a)", "AppT (ConT GHC.Maybe.Maybe) (ConT GHC.Types.Int)"},
       "a := ConT GHC.Types.Int"},
      {{"VarT a", "VarT b", "ConT GHC.Types.Int"},
       "a := ConT GHC.Types.Int; b := ConT GHC.Types.Int"},
      {{"AppT (AppT (ConT Data.Either.Either) (VarT a)) (VarT a)",
        "AppT (AppT (ConT Data.Either.Either) (VarT b)) (ConT GHC.Types.Int)"},
       "a := ConT GHC.Types.Int; b := ConT GHC.Types.Int"},
      {{"VarT a", "AppT (ConT GHC.Maybe.Maybe) (VarT a)"},
       "fails: Unable to unify types (VarT a) and (AppT (ConT GHC.Maybe.Maybe) (VarT a))"},
      {{"ConT GHC.Types.Int", "VarT a"}, "a := ConT GHC.Types.Int"},
      {{"AppT (ConT GHC.Maybe.Maybe) (VarT a)", "VarT a"},
       "fails: Unable to unify types (VarT a) and (AppT (ConT GHC.Maybe.Maybe) (VarT a))"},
      // The occurs check looks into kind signatures before they are dropped.
      {{"VarT a", "SigT (VarT a) StarT"},
       "fails: Unable to unify types (VarT a) and (SigT (VarT a) StarT)"},
      {{"SigT (VarT a) StarT", "ConT GHC.Types.Int"}, "a := ConT GHC.Types.Int"},
      {{"ConT GHC.Types.Int", "ConT GHC.Types.Bool"},
       "fails: Unable to unify types (ConT GHC.Types.Int) and (ConT GHC.Types.Bool)"},
      {{"StarT", "AppT ListT StarT"}, "fails: Unable to unify types StarT and (AppT ListT StarT)"},
      // Quantified types are compared as written.
      {{forallA.c_str(), forallB.c_str()},
       "fails: Unable to unify types (" + forallA + ") and (" + forallB + ")"},
      {{forallA.c_str(), forallA.c_str()}, ""},
      // A variable under a quantifier that rebinds it does not occur.
      {{"VarT a", forallA.c_str()}, "a := " + forallA},
      // Infix nodes are not taken apart.
      {{"InfixT (VarT a) + (VarT b)", "InfixT (VarT a) + (VarT b)"}, ""},
      {{"InfixT (VarT a) + (VarT b)", "AppT (AppT (ConT +) (VarT a)) (VarT b)"},
       "fails: Unable to unify types (InfixT (VarT a) + (VarT b)) and (AppT (AppT (ConT +) (VarT "
       "a)) (VarT b))"},
  };
  for (const auto& c : cases) EXPECT_EQ(unify(c.types), c.expected) << c.expected;
}

TEST(UnifyTypes, ResolvesSynonymsFirst) {
  InMemoryQuasi q;
  const Name s = Name::plain("S");
  q.declare(s, Syntax::TyConI{Syntax::TySynD{s, {}, ty("ConT GHC.Types.Int")}});
  EXPECT_EQ(unifyTypes(q, {ty("VarT a"), ty("ConT S")}),
            (Substitution{{Name::plain("a"), ty("ConT GHC.Types.Int")}}));
}

// Random types over a few variables and constructors, and substitutions whose range
// avoids their keys; t and s(t) must unify, and the unifier makes them equal.
class RandomTypes {
 public:
  explicit RandomTypes(unsigned seed) : gen_(seed) {}

  Type type(int depth, const std::vector<Name>& vars) {
    const int pick = pick_(gen_) % (depth > 0 ? 5 : 2);
    if (pick == 0 && !vars.empty()) return Syntax::VarT{vars[pick_(gen_) % vars.size()]};
    if (pick <= 1) return Syntax::ConT{cons_[pick_(gen_) % cons_.size()]};
    return Syntax::AppT{type(depth - 1, vars), type(depth - 1, vars)};
  }

  Substitution substitution(const std::vector<Name>& vars) {
    std::vector<Name> keys, rest;
    for (const Name& v : vars) (pick_(gen_) % 2 ? keys : rest).push_back(v);
    Substitution s;
    for (const Name& k : keys) s.emplace(k, type(2, rest));
    return s;
  }

 private:
  std::mt19937 gen_;
  std::uniform_int_distribution<int> pick_{0, 1 << 20};
  std::vector<Name> cons_{intName, maybeName, eitherName};
};

TEST(UnifyTypes, ATypeUnifiesWithEachOfItsInstances) {
  const std::vector<Name> vars{Name::plain("a"), Name::plain("b"), Name::plain("c"),
                               Name::plain("d")};
  RandomTypes random(20261217);
  for (int i = 0; i < 400; ++i) {
    const Type t = random.type(4, vars);
    const Substitution s = random.substitution(vars);
    const Type st = applySubstitution(s, t);
    InMemoryQuasi q;
    const Substitution u = unifyTypes(q, {t, st});
    ASSERT_EQ(applySubstitution(u, t), applySubstitution(u, st))
        << support::show(t) << " with " << support::show(st);
  }
}

}  // namespace
