// docs/examples/reiform.cpp: a datatype description built over the syntax model,
// its text form, a variant read back from text, a context that fails and recovers,
// binders whose flags are changed, a substitution that avoids capture, unification
// through a synonym, an operator chain grouped by fixity, and a generalised datatype
// reified through one of its constructors. Prints what it sees;
// exits non-zero when a result is not the expected one.
#include <Language/Haskell/TH/Datatype.hpp>
#include <Language/Haskell/TH/Datatype/Quasi.hpp>
#include <Language/Haskell/TH/Datatype/TyVarBndr.hpp>

#include <cstdio>
#include <string>
#include <vector>

using namespace Language::Haskell::TH::Datatype;
using namespace Language::Haskell::TH::Datatype::Syntax;

namespace Binders = Language::Haskell::TH::Datatype::TyVarBndr;

namespace {

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

}  // namespace

int main() {
  const Name a = Name::plain("a");
  const Name maybe = Name::global(TcClsName, "base", "GHC.Maybe", "Maybe");
  const Name box = Name::qualified("Main", "Box");
  const Name unbox = Name::qualified("Main", "unbox");

  // newtype Box a = Box { unbox :: Maybe a }
  const ConstructorInfo con{
      box, {}, {}, {AppT{ConT{maybe}, VarT{a}}}, {notStrictAnnot}, RecordConstructor({unbox})};
  const DatatypeInfo info{{}, box, {PlainTV<Unit>{a, unit}}, {VarT{a}}, Newtype, {con}};
  const std::string text = support::show(info);
  std::printf("%s\n", text.c_str());
  check(text.find("constructorVariant = RecordConstructor [Main.unbox]") != std::string::npos,
        "record variant inside the description");
  check(pprint(con.constructorFields[0]) == "GHC.Maybe.Maybe a", "source form of the field");

  const auto v = support::readsPrec<DatatypeVariant>(0, "(Newtype) and more");
  check(v && v->first == Newtype && v->second == " and more", "variant read with its rest");

  Quasi::InMemoryQuasi q;
  const int answer = q.qRecover([] { return 0; },
                                [&] {
                                  (void)q.qReify(box);  // not declared: fails
                                  return 1;
                                });
  check(answer == 0 && q.reports().empty(), "a failed lookup recovered, its report dropped");

  const std::vector<TyVarBndrUnit> units{PlainTV<Unit>{a, unit}};
  const auto specified = Binders::changeTVFlags(SpecifiedSpec, units);
  check(support::show(specified) == "[PlainTV a SpecifiedSpec]", "binder flags changed");

  // Substitution renames a binder that would capture: forall b. a b with a := b.
  const Name b = Name::plain("b");
  const Type quantified =
      ForallT{{PlainTV<Specificity>{b, SpecifiedSpec}}, {}, AppT{VarT{a}, VarT{b}}};
  check(pprint(applySubstitution({{a, VarT{b}}}, quantified)) == "forall fb . b fb",
        "binder renamed, no capture");

  // type Opt x = Maybe x; unifying Opt a with Maybe Box binds a.
  const Name opt = Name::plain("Opt");
  const Name x = Name::plain("x");
  q.declare(opt, TyConI{TySynD{opt, {PlainTV<Unit>{x, unit}}, AppT{ConT{maybe}, VarT{x}}}});
  const Substitution s = unifyTypes(q, {AppT{ConT{opt}, VarT{a}}, AppT{ConT{maybe}, ConT{box}}});
  check(s.size() == 1 && s.at(a) == Type(ConT{box}), "synonym expanded, then unified");

  // a + b * a with + infixl 6 and * infixl 7.
  const Name plus = Name::plain("+"), times = Name::plain("*");
  q.declareFixity(plus, Fixity{6, InfixL});
  q.declareFixity(times, Fixity{7, InfixL});
  const Type chain = UInfixT{VarT{a}, plus, UInfixT{VarT{b}, times, VarT{a}}};
  check(pprint(resolveInfixT(q, chain)) == "(+) a ((*) b a)", "operators grouped by fixity");

  // data Expr a where Lit :: Int -> Expr Int; Pair :: p -> q -> Expr (p, q)
  const Name expr = Name::plain("Expr"), lit = Name::plain("Lit"), pair = Name::plain("Pair");
  const Name intName = Name::plain("Int"), p = Name::plain("p"), qv = Name::plain("q");
  const Bang noBang{NoSourceUnpackedness, NoSourceStrictness};
  const Type pairOf = AppT{AppT{TupleT{2}, VarT{p}}, VarT{qv}};
  q.declare(expr,
            TyConI{DataD{
                {},
                expr,
                {PlainTV<Unit>{a, unit}},
                std::nullopt,
                {GadtC{{lit}, {{noBang, ConT{intName}}}, AppT{ConT{expr}, ConT{intName}}},
                 GadtC{{pair}, {{noBang, VarT{p}}, {noBang, VarT{qv}}}, AppT{ConT{expr}, pairOf}}},
                {}}});
  for (const Name& con : {lit, pair}) q.declare(con, DataConI{con, ConT{expr}, expr});
  const DatatypeInfo exprInfo = reifyDatatype(q, pair);  // through the constructor
  std::printf("%s\n", support::show(exprInfo.datatypeCons[1]).c_str());
  check(exprInfo.datatypeVars.size() == 1 && exprInfo.datatypeCons.size() == 2,
        "a generalised datatype reified through a constructor");
  check(pprint(exprInfo.datatypeCons[0].constructorContext.at(0)) == "a ~ Int",
        "Lit's result as an equality");
  check(exprInfo.datatypeCons[1].constructorVars.size() == 2 &&
            exprInfo.datatypeCons[1].constructorContext.size() == 1,
        "Pair keeps its fresh p and q and equates a with their pair");
  const support::Lazy<ConstructorInfo> found = reifyConstructor(q, lit);
  check(found.force().constructorName == lit, "a constructor looked up when used");
  return failures == 0 ? 0 : 1;
}
