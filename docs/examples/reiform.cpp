// docs/examples/reiform.cpp: a datatype description built over the syntax model,
// its text form, a variant read back from text, a context that fails and recovers,
// binders whose flags are changed, a substitution that avoids capture, unification
// through a synonym, and an operator chain grouped by fixity. Prints what it sees;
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
  return failures == 0 ? 0 : 1;
}
