// Type-synonym expansion: a table of types against one in-memory context, the order
// in which the context is asked, and synonyms that reach themselves, directly or
// through arguments (a context that answers with them, and the in-memory context
// refusing them).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "TypeParser.hpp"
#include "support/FatalError.hpp"

namespace {

using namespace Language::Haskell::TH::Datatype;
using namespace Language::Haskell::TH::Datatype::Syntax;
using Quasi::InMemoryQuasi;
using Quasi::Question;
using Quasi::QuestionKind;

Type ty(std::string_view text) { return reiform_test::parseType(text).value(); }

TyConI synonym(std::string_view name, std::vector<std::string> params, std::string_view rhs) {
  std::vector<TyVarBndrUnit> bs;
  for (std::string& p : params) bs.push_back(PlainTV<Unit>{Name::plain(std::move(p)), unit});
  return TyConI{TySynD{Name::plain(std::string(name)), std::move(bs), ty(rhs)}};
}

void declare(InMemoryQuasi& q, std::string_view name, std::vector<std::string> params,
             std::string_view rhs) {
  q.declare(Name::plain(std::string(name)), synonym(name, std::move(params), rhs));
}

InMemoryQuasi fixture() {
  InMemoryQuasi q;
  for (const char* data : {"Either", "Maybe", "Int", "Bool", "C"})
    q.declare(Name::plain(data), TyConI{DataD{{}, Name::plain(data), {}, std::nullopt, {}, {}}});
  q.declare(Name::plain("+"), TyConI{OtherD{"type family (+) a b"}});
  declare(q, "S2", {"a", "b"}, "AppT (AppT (ConT Either) (VarT b)) (VarT a)");
  declare(q, "N", {}, "ConT Int");
  declare(q, "L", {"a"}, "AppT ListT (VarT a)");
  declare(q, "App", {"f"}, "AppT (VarT f) (ConT N)");
  declare(q, "Q", {"a"}, "ForallT [PlainTV b SpecifiedSpec] [] (AppT (VarT a) (VarT b))");
  declare(q, "+++", {"a", "b"}, "AppT (AppT (ConT Either) (VarT a)) (VarT b)");
  declare(q, "&", {"a"}, "AppT (ConT Maybe) (VarT a)");
  declare(q, "Id", {"a"}, "VarT a");
  declare(q, "Ap", {"f", "a"}, "AppT (VarT f) (VarT a)");
  return q;
}

TEST(ResolveTypeSynonyms, Table) {
  const struct {
    const char* type;
    const char* expected;
  } cases[] = {
      // Over-, exactly and under-saturated.
      {"AppT (AppT (AppT (ConT S2) (ConT Int)) (ConT Bool)) (ConT C)",
       "AppT (AppT (AppT (ConT Either) (ConT Bool)) (ConT Int)) (ConT C)"},
      {"AppT (AppT (ConT S2) (ConT Int)) (ConT Bool)",
       "AppT (AppT (ConT Either) (ConT Bool)) (ConT Int)"},
      {"AppT (ConT S2) (ConT N)", "AppT (ConT S2) (ConT Int)"},
      // Nullary: expanded wherever it is the head.
      {"AppT (ConT N) (VarT x)", "AppT (ConT Int) (VarT x)"},
      // Kind arguments do not count, go on expansion, stay (resolved) otherwise.
      {"AppKindT (AppT (ConT L) (VarT a)) (ConT N)", "AppT ListT (VarT a)"},
      {"AppT (AppKindT (ConT S2) (ConT N)) (ConT Int)",
       "AppT (AppKindT (ConT S2) (ConT Int)) (ConT Int)"},
      // Heads that are no synonym keep their arguments, resolved.
      {"AppT (ConT Maybe) (ConT N)", "AppT (ConT Maybe) (ConT Int)"},
      {"AppT (ConT Nowhere) (ConT N)", "AppT (ConT Nowhere) (ConT Int)"},
      {"AppT (VarT f) (ConT N)", "AppT (VarT f) (ConT Int)"},
      {"SigT (ConT N) (ConT N)", "SigT (ConT Int) (ConT Int)"},
      {"ForallT [KindedTV a SpecifiedSpec (ConT N), PlainTV b SpecifiedSpec] "
       "[AppT (ConT C) (ConT N)] (AppT (ConT L) (VarT a))",
       "ForallT [KindedTV a SpecifiedSpec (ConT Int),PlainTV b SpecifiedSpec] "
       "[AppT (ConT C) (ConT Int)] (AppT ListT (VarT a))"},
      // No parentheses are left.
      {"ParensT (AppT (ParensT (ConT L)) (ParensT (AppT (ParensT (ConT Maybe)) (ConT N))))",
       "AppT ListT (AppT (ConT Maybe) (ConT Int))"},
      // Nested uses, a redex made by substitution, capture avoided in the expansion.
      {"AppT (ConT L) (AppT (ConT L) (ConT N))", "AppT ListT (AppT ListT (ConT Int))"},
      {"AppT (ConT App) (ConT L)", "AppT ListT (ConT Int)"},
      {"AppT (ConT Q) (VarT b)", "ForallT [PlainTV fb SpecifiedSpec] [] (AppT (VarT b) (VarT fb))"},
      // A synonym that an argument brings to the head expands there, even while the
      // same synonym is being expanded; unsaturated there, it stays.
      {"AppT (AppT (ConT Id) (ConT Id)) (ConT Int)", "ConT Int"},
      {"AppT (AppT (AppT (ConT Id) (ConT Id)) (ConT Id)) (ConT N)", "ConT Int"},
      {"AppT (AppT (AppT (ConT Ap) (ConT Ap)) (ConT Maybe)) (ConT Int)",
       "AppT (ConT Maybe) (ConT Int)"},
      {"AppT (AppT (AppT (ConT Ap) (ConT Id)) (ConT L)) (ConT N)", "AppT ListT (ConT Int)"},
      {"AppT (ConT Id) (ConT Id)", "ConT Id"},
      {"AppT (AppT (ConT Id) (ParensT (ConT Id))) (ConT Int)", "ConT Int"},
      {"AppT (AppT (ConT Id) (AppT (ConT Id) (ConT Id))) (ConT Int)", "ConT Int"},
      {"AppT (AppT (ConT Ap) (AppT (ConT Ap) (ConT Id))) (ConT N)", "ConT Int"},
      // What an argument brings along below the head is resolved where it came from.
      {"AppT (AppT (ConT Ap) (AppT (ConT Either) (AppT (AppT (ConT Ap) (ConT Maybe)) (ConT Int)))) "
       "(ConT Bool)",
       "AppT (AppT (ConT Either) (AppT (ConT Maybe) (ConT Int))) (ConT Bool)"},
      {"AppT (ConT App) (ConT Id)", "ConT Int"},
      // An operator naming a synonym takes its operands as the first arguments.
      {"InfixT (ConT N) +++ (ConT Bool)", "AppT (AppT (ConT Either) (ConT Int)) (ConT Bool)"},
      {"UInfixT (ConT N) +++ (ConT Bool)", "AppT (AppT (ConT Either) (ConT Int)) (ConT Bool)"},
      {"AppT (InfixT (ConT N) & (ConT Bool)) (ConT C)",
       "AppT (AppT (AppT (ConT Maybe) (ConT Int)) (ConT Bool)) (ConT C)"},
      {"InfixT (ConT N) + (ParensT (ConT N))", "InfixT (ConT Int) + (ConT Int)"},
      {"PromotedUInfixT (ConT N) +++ (ConT N)", "PromotedUInfixT (ConT Int) +++ (ConT Int)"},
      // Arguments of heads no well-kinded type applies are kept, resolved.
      {"AppT (ForallT [] [] (ConT N)) (ConT N)", "AppT (ForallT [] [] (ConT Int)) (ConT Int)"},
      {"AppT (ImplicitParamT \"p\" (ConT N)) (ConT N)",
       "AppT (ImplicitParamT \"p\" (ConT Int)) (ConT Int)"},
      {"AppT (PromotedInfixT (ConT N) +++ (ConT N)) (ConT N)",
       "AppT (PromotedInfixT (ConT Int) +++ (ConT Int)) (ConT Int)"},
  };
  for (const auto& c : cases) {
    InMemoryQuasi q = fixture();
    EXPECT_EQ(support::show(resolveTypeSynonyms(q, ty(c.type))), c.expected) << c.type;
    EXPECT_TRUE(q.reports().empty());
  }
}

TEST(ResolveTypeSynonyms, AsksAboutEachHeadBeforeItsArgumentsEveryTime) {
  InMemoryQuasi q = fixture();
  const Type t = ty("AppT (AppT (ConT Either) (AppT (ConT L) (ConT N))) (ConT N)");
  EXPECT_EQ(support::show(resolveKindSynonyms(q, t)),
            "AppT (AppT (ConT Either) (AppT ListT (ConT Int))) (ConT Int)");
  const auto reify = [](const char* n) { return Question{QuestionKind::Reify, n}; };
  EXPECT_EQ(q.questions(), (std::vector<Question>{reify("Either"), reify("L"), reify("N"),
                                                  reify("Int"), reify("N"), reify("Int")}));
  // An operator is asked about after both operands.
  q.clearQuestions();
  (void)resolvePredSynonyms(q, ty("InfixT (ConT Maybe) + (ConT C)"));
  EXPECT_EQ(q.questions(), (std::vector<Question>{reify("Maybe"), reify("C"), reify("+")}));
}

// A context that answers with whatever synonyms it is given, cyclic ones included.
class SynonymContext final : public Quasi::Quasi {
 public:
  std::map<Name, Info> infos;
  int reifications = 0;

  Info qReify(const Name& name) override {
    ++reifications;
    const auto it = infos.find(name);
    if (it == infos.end()) fail("Not in scope: " + showName(name));
    return it->second;
  }
  Name qNewName(std::string_view base) override { return Name::fresh(std::string(base), 1); }
  std::optional<Fixity> qReifyFixity(const Name&) override { return std::nullopt; }
  void qReport(bool, const std::string&) override {}

 protected:
  std::size_t reportMark() const override { return 0; }
  void dropReportsSince(std::size_t) override {}
};

TEST(ResolveTypeSynonyms, ASynonymReachingItselfStaysThere) {
  SynonymContext q;
  const auto add = [&](const char* n, std::vector<std::string> ps, const char* rhs) {
    q.infos.emplace(Name::plain(n), synonym(n, std::move(ps), rhs));
  };
  add("S", {}, "AppT (ConT Maybe) (ConT S)");
  add("G", {"a"}, "AppT (ConT G) (AppT ListT (VarT a))");
  add("A", {}, "AppT (ConT Maybe) (ConT B)");
  add("B", {}, "AppT ListT (ConT A)");
  add("L", {"a"}, "AppT ListT (VarT a)");
  add("T", {}, "ConT T");
  add("F", {"a"}, "AppT (ConT F) (VarT a)");
  add("Id", {"a"}, "VarT a");
  add("Fix", {"f"}, "AppT (VarT f) (AppT (ConT Fix) (VarT f))");
  add("W", {"f"}, "AppT (VarT f) (VarT f)");
  add("X", {"f", "a"}, "AppT (AppT (VarT f) (VarT f)) (AppT (ConT Maybe) (VarT a))");
  const struct {
    const char* type;
    const char* expected;
  } cases[] = {
      {"ConT S", "AppT (ConT Maybe) (ConT S)"},
      {"AppT (ConT G) (ConT Int)", "AppT (ConT G) (AppT ListT (ConT Int))"},
      {"ConT A", "AppT (ConT Maybe) (AppT ListT (ConT A))"},
      // A synonym nested in its own argument expands at both places: only what a
      // right-hand side brings in counts as reaching the synonym again.
      {"AppT (ConT L) (AppT (ConT L) (ConT S))",
       "AppT ListT (AppT ListT (AppT (ConT Maybe) (ConT S)))"},
      {"ConT T", "ConT T"},
      {"AppT (ConT F) (ConT Int)", "AppT (ConT F) (ConT Int)"},
      // Cycles that go through arguments: a synonym an argument brings back to the
      // head must come with fewer arguments each time, else it stays.
      {"AppT (ConT Fix) (ConT Id)", "AppT (ConT Fix) (ConT Id)"},
      {"AppT (ConT W) (ConT W)", "AppT (ConT W) (ConT W)"},
      {"AppT (AppT (ConT X) (ConT X)) (ConT Int)",
       "AppT (AppT (ConT X) (ConT X)) (AppT (ConT Maybe) (ConT Int))"},
      {"AppT (ConT W) (ConT Id)", "ConT Id"},
      {"AppT (AppT (ConT Id) (ConT Id)) (ConT S)", "AppT (ConT Maybe) (ConT S)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(support::show(resolveTypeSynonyms(q, ty(c.type))), c.expected) << c.type;
}

TEST(InMemoryQuasi, RefusesACyclicSynonym) {
  InMemoryQuasi q;
  EXPECT_THROW(
      try {
        declare(q, "S", {}, "AppT (ConT Maybe) (ConT S)");
      } catch (const support::FatalError& e) {
        EXPECT_STREQ(e.what(), "cyclic type synonym: S");
        throw;
      },
      support::FatalError);
  declare(q, "A", {"a"}, "AppT (ConT Maybe) (InfixT (VarT a) B (VarT a))");
  EXPECT_THROW(declare(q, "B", {"x", "y"}, "ForallT [KindedTV k SpecifiedSpec (ConT A)] [] StarT"),
               support::FatalError);
  // Refused declarations leave nothing behind; a redeclaration without the cycle is fine.
  declare(q, "B", {"x", "y"}, "AppT ListT (ConT Int)");
  EXPECT_EQ(support::show(resolveTypeSynonyms(q, ty("ConT S"))), "ConT S");
}

}  // namespace
