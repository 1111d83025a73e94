// docs/examples/reiform.cpp: a datatype description built over the syntax model,
// its text form, a variant read back from text, a context that fails and recovers,
// and binders whose flags are changed. Prints what it sees; exits non-zero when a
// result is not the expected one.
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
  return failures == 0 ? 0 : 1;
}
