// Benchmarks of reiform: the text form of a large datatype description beside
// nlohmann::json's dump of the same structure, and the order of record constructor
// variants with long selector lists beside comparing the selector texts as a
// std::vector<std::string>.
#include <benchmark/benchmark.h>

#include <compare>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "Ratios.hpp"

namespace {

using namespace Language::Haskell::TH::Datatype;
using namespace Language::Haskell::TH::Datatype::Syntax;

// Builds synthetic input and times two pairs of operations on it. The description from largeInfo
// goes straight to support::show in one row, while the other first converts it with infoJson and
// times the dump alone. The lists from selectors feed the comparison rows, once as record variants
// and once as plain strings. Inputs are built before each timed loop, and both rows of a pair take
// the same argument.
const Name intName = Name::global(TcClsName, "ghc-prim", "GHC.Types", "Int");
const Name maybeName = Name::global(TcClsName, "base", "GHC.Maybe", "Maybe");

// A datatype with `cons` record constructors of ten fields each.
DatatypeInfo largeInfo(int cons) {
  const Name a = Name::plain("a");
  // Initialised by position: empty context, name, variables, instance types, variant, then an
  // empty constructor list that the loop fills.
  DatatypeInfo info{{},
                    Name::qualified("Main", "T"),
                    {KindedTV<Unit>{a, unit, StarT{}}},
                    {SigT{VarT{a}, StarT{}}},
                    Datatype,
                    {}};
  for (int c = 0; c < cons; ++c) {
    std::vector<Name> selectors;
    std::vector<Type> fields;
    for (int f = 0; f < 10; ++f) {
      selectors.push_back(
          Name::qualified("Main", "field" + std::to_string(c) + "_" + std::to_string(f)));
      // Odd positions get Maybe a and even ones Int, so field3_7 is a Maybe a. Both arms are
      // converted to Type because the conditional needs one common type.
      fields.push_back(f % 2 ? Type(AppT{ConT{maybeName}, VarT{a}}) : Type(ConT{intName}));
    }
    // Fields, strictness marks and selectors correspond by position, so the literal 10 here has to
    // change together with the loop bound above.
    info.datatypeCons.push_back(
        ConstructorInfo{Name::qualified("Main", std::string("K").append(std::to_string(c))),
                        {},
                        {},
                        fields,
                        std::vector<FieldStrictness>(10, isStrictAnnot),
                        RecordConstructor(selectors)});
  }
  return info;
}

// The same description as a JSON document: records as objects, types as the arrays
// of their constructor syntax.
nlohmann::json typeJson(const Type& t) {
  if (const auto* app = t.as<AppT>())
    return {"AppT", typeJson(app->function), typeJson(app->argument)};
  if (const auto* con = t.as<ConT>()) return {"ConT", showName(con->name)};
  if (const auto* var = t.as<VarT>()) return {"VarT", showName(var->name)};
  if (const auto* sig = t.as<SigT>()) return {"SigT", typeJson(sig->type), typeJson(sig->kind)};
  // Whatever matched no branch is written as StarT, the one other type largeInfo uses. A new kind
  // of type there needs its own branch here.
  return "StarT";
}

nlohmann::json infoJson(const DatatypeInfo& info) {
  // Made an array explicitly because a default json value is null, which is what an empty
  // constructor list would otherwise dump as.
  nlohmann::json cons = nlohmann::json::array();
  for (const ConstructorInfo& c : info.datatypeCons) {
    nlohmann::json fields = nlohmann::json::array(), stricts = nlohmann::json::array(),
                   names = nlohmann::json::array();
    for (const Type& t : c.constructorFields) fields.push_back(typeJson(t));
    // nlohmann turns a braced list into an object when each element is a pair starting with a
    // string, so every field adds one two-key object.
    for (const FieldStrictness& s : c.constructorStrictness)
      stricts.push_back({{"fieldUnpackedness", support::show(s.fieldUnpackedness)},
                         {"fieldStrictness", support::show(s.fieldStrictness)}});
    for (const Name& n : c.constructorVariant.recordNames()) names.push_back(showName(n));
    cons.push_back({{"constructorName", showName(c.constructorName)},
                    {"constructorVars", nlohmann::json::array()},
                    {"constructorContext", nlohmann::json::array()},
                    {"constructorFields", fields},
                    {"constructorStrictness", stricts},
                    {"constructorVariant", {"RecordConstructor", names}}});
  }
  // Variables and variant are fixed values that mirror largeInfo, so a change there must be
  // repeated here. At least one instance type is required, since the first is read directly.
  return {{"datatypeContext", nlohmann::json::array()},
          {"datatypeName", showName(info.datatypeName)},
          {"datatypeVars", {"KindedTV a () StarT"}},
          {"datatypeInstTypes", {typeJson(info.datatypeInstTypes[0])}},
          {"datatypeVariant", "Datatype"},
          {"datatypeCons", cons}};
}

void BM_ShowOurs(benchmark::State& state) {
  const DatatypeInfo info = largeInfo(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = support::show(info);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  // The rate uses this row's own output length. The JSON text has a different length, so time per
  // iteration is the direct comparison between the two rows.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void BM_ShowJson(benchmark::State& state) {
  const nlohmann::json doc = infoJson(largeInfo(static_cast<int>(state.range(0))));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = doc.dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// Two selector lists equal but for the last name, so the walk reads them all.
std::vector<Name> selectors(int n, const char* last) {
  std::vector<Name> out;
  // Stops one short to leave room for the last name: n = 1000 gives sel0 to sel998 and then last.
  for (int i = 0; i + 1 < n; ++i) out.push_back(Name::qualified("Main", "sel" + std::to_string(i)));
  out.push_back(Name::qualified("Main", last));
  return out;
}

void BM_CompareOurs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ConstructorVariant x = RecordConstructor(selectors(n, "a")),
                           y = RecordConstructor(selectors(n, "b"));
  for (auto _ : state) benchmark::DoNotOptimize(x <=> y);
}

void BM_CompareStrings(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> x, y;
  for (const Name& s : selectors(n, "a")) x.push_back(showName(s));
  for (const Name& s : selectors(n, "b")) y.push_back(showName(s));
  for (auto _ : state) benchmark::DoNotOptimize(x <=> y);
}

BENCHMARK(BM_ShowOurs)->Name("Show/reiform/cons")->Arg(200);
BENCHMARK(BM_ShowJson)->Name("Show/nlohmann_dump/cons")->Arg(200);
BENCHMARK(BM_CompareOurs)->Name("Compare/reiform/selectors")->Arg(1000);
BENCHMARK(BM_CompareStrings)->Name("Compare/vector_string/selectors")->Arg(1000);

}  // namespace

SUITE_BENCHMARK_MAIN("reiform")
