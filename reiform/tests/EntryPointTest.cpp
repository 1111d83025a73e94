// The entry points against one in-memory environment: a table of names (or what the
// context says about them) with the expected description, constructor or exact
// message; constructors and selectors leading to their type or to the one family
// instance that declares them; a family with an instance that cannot be normalised;
// the lookups raising only when their result is used; nothing cached.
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
using Quasi::QuestionKind;
using namespace reiform_test;

constexpr Bang strictBang{NoSourceUnpackedness, SourceStrict};
Con normalC(const char* name, const char* field) { return reiform_test::normalC(name, {field}); }

const char* const kToType = "AppT (AppT ArrowT (VarT k)) StarT";

// The environment:
//   data Rec a = R1 { shared :: !a, only1 :: Int } | Plain a | R2 { shared :: a }
//   newtype N a = MkN (Maybe a)
//   data P (f :: k -> Type) :: Type -> Type where
//     MkP :: forall (g :: j -> Type) b. Proxy g -> b -> P g b
//   data family F a; data instance F Int = FInt Int;
//     newtype instance F (Maybe b_101) = FMaybe { unF :: Maybe b_102 }
//       (as reified: the field's variable differs from the head's in its unique)
//   data family B a; data instance B Int = BInt Int; newtype instance f Bool = BBad Int
//   class C a (method cm); type family TF a; type Syn = Int; primitive Int#
//   shared, only1, unF: selectors; count :: Rec Int -> Int; ident :: forall a. a -> a;
//   M.zero :: Int; fromC :: C -> Int; pattern Pat; type variable tv;
//   constructors whose parent does not declare them: Stray (of Rec), Ghost (of F),
//   Orphan (of the class C), Lost (of the undeclared Missing); ghostSel :: F Bool -> Int.
InMemoryQuasi environment() {
  InMemoryQuasi q;
  const auto data = [&](const char* con, const char* parent) {
    q.declare(nm(con), DataConI{nm(con), ty("ConT " + std::string(parent)), nm(parent)});
  };
  const auto var = [&](const char* name, const char* type) {
    q.declare(nm(name), VarI{nm(name), ty(type), {}});
  };

  q.declare(nm("Rec"), TyConI{DataD{{},
                                    nm("Rec"),
                                    {plainV("a")},
                                    {},
                                    {RecC{nm("R1"),
                                          {{nm("shared"), strictBang, ty("VarT a")},
                                           {nm("only1"), lazyBang, ty("ConT Int")}}},
                                     normalC("Plain", "VarT a"),
                                     RecC{nm("R2"), {{nm("shared"), lazyBang, ty("VarT a")}}}},
                                    {}}});
  for (const char* c : {"R1", "Plain", "R2", "Stray"}) data(c, "Rec");
  var("shared",
      "ForallT [PlainTV a SpecifiedSpec] [] (AppT (AppT ArrowT (AppT (ConT Rec) "
      "(VarT a))) (VarT a))");
  var("only1", "AppT (AppT ArrowT (AppT (ConT Rec) (VarT a))) (ConT Int)");
  var("count", "AppT (AppT ArrowT (AppT (ConT Rec) (ConT Int))) (ConT Int)");

  q.declare(nm("N"),
            TyConI{NewtypeD{
                {}, nm("N"), {plainV("a")}, {}, normalC("MkN", "AppT (ConT Maybe) (VarT a)"), {}}});
  data("MkN", "N");

  const Con mkP = ForallC{
      {KindedTV<Specificity>{nm("g"), SpecifiedSpec, ty("AppT (AppT ArrowT (VarT j)) StarT")},
       PlainTV<Specificity>{nm("b"), SpecifiedSpec}},
      {},
      GadtC{{nm("MkP")},
            {{lazyBang, ty("AppT (ConT Proxy) (VarT g)")}, {lazyBang, ty("VarT b")}},
            ty("AppT (AppT (ConT P) (VarT g)) (VarT b)")}};
  q.declare(
      nm("P"),
      TyConI{DataD{
          {}, nm("P"), {kindedV("f", kToType)}, ty("AppT (AppT ArrowT StarT) StarT"), {mkP}, {}}});
  data("MkP", "P");

  q.declare(
      nm("F"),
      FamilyI{
          DataFamilyD{nm("F"), {plainV("a")}, {}},
          {DataInstD{{}, {}, ty("AppT (ConT F) (ConT Int)"), {}, {normalC("FInt", "ConT Int")}, {}},
           NewtypeInstD{
               {},
               {},
               ty("AppT (ConT F) (AppT (ConT Maybe) (VarT b_101))"),
               {},
               RecC{nm("FMaybe"), {{nm("unF"), lazyBang, ty("AppT (ConT Maybe) (VarT b_102)")}}},
               {}}}});
  for (const char* c : {"FInt", "FMaybe", "Ghost"}) data(c, "F");
  var("unF",
      "AppT (AppT ArrowT (AppT (ConT F) (AppT (ConT Maybe) (VarT b)))) (AppT (ConT Maybe) (VarT "
      "b))");
  var("ghostSel", "AppT (AppT ArrowT (AppT (ConT F) (ConT Bool))) (ConT Int)");

  q.declare(
      nm("B"),
      FamilyI{
          DataFamilyD{nm("B"), {plainV("a")}, {}},
          {DataInstD{{}, {}, ty("AppT (ConT B) (ConT Int)"), {}, {normalC("BInt", "ConT Int")}, {}},
           NewtypeInstD{
               {}, {}, ty("AppT (VarT f) (ConT Bool)"), {}, normalC("BBad", "ConT Int"), {}}}});
  data("BInt", "B");

  q.declare(nm("C"), ClassI{OtherD{"class C a"}, {}});
  q.declare(nm("cm"), ClassOpI{nm("cm"), ty("AppT (AppT ArrowT (VarT a)) (VarT a)"), nm("C")});
  data("Orphan", "C");
  var("fromC", "AppT (AppT ArrowT (ConT C)) (ConT Int)");
  q.declare(nm("TF"), FamilyI{OtherD{"type family TF a"}, {}});
  q.declare(nm("Syn"), TyConI{TySynD{nm("Syn"), {}, ty("ConT Int")}});
  q.declare(nm("Int#"), PrimTyConI{nm("Int#"), 0, true});
  var("ident", "ForallT [PlainTV a SpecifiedSpec] [] (AppT (AppT ArrowT (VarT a)) (VarT a))");
  var("M.zero", "ConT Int");
  q.declare(nm("Pat"), PatSynI{nm("Pat"), ty("ConT Int")});
  q.declare(nm("tv"), TyVarI{nm("tv"), ty("StarT")});
  data("Lost", "Missing");
  q.setNextUnique(1);
  return q;
}

// ---- Expected texts

const std::string lazyS =
    "FieldStrictness {fieldUnpackedness = UnspecifiedUnpackedness, fieldStrictness = "
    "UnspecifiedStrictness}";
const std::string strictS =
    "FieldStrictness {fieldUnpackedness = UnspecifiedUnpackedness, fieldStrictness = Strict}";

std::string conText(const std::string& name, const std::string& fields,
                    const std::string& strictness, const std::string& variant) {
  return "ConstructorInfo {constructorName = " + name +
         ", constructorVars = [], constructorContext = [], constructorFields = " + fields +
         ", constructorStrictness = " + strictness + ", constructorVariant = " + variant + "}";
}
std::string infoText(const std::string& name, const std::string& vars, const std::string& args,
                     const std::string& variant, const std::string& cons) {
  return "DatatypeInfo {datatypeContext = [], datatypeName = " + name + ", datatypeVars = " + vars +
         ", datatypeInstTypes = " + args + ", datatypeVariant = " + variant + ", datatypeCons = [" +
         cons + "]}";
}

const std::string r1 = conText("R1", "[VarT a,ConT Int]", "[" + strictS + "," + lazyS + "]",
                               "RecordConstructor [shared,only1]");
const std::string plainK = conText("Plain", "[VarT a]", "[" + lazyS + "]", "NormalConstructor");
const std::string r2 = conText("R2", "[VarT a]", "[" + lazyS + "]", "RecordConstructor [shared]");
const std::string recCons = r1 + "," + plainK + "," + r2;
const std::string recReified =
    infoText("Rec", "[KindedTV a () StarT]", "[SigT (VarT a) StarT]", "Datatype", recCons);
const std::string recWritten = infoText("Rec", "[PlainTV a ()]", "[VarT a]", "Datatype", recCons);
const std::string nReified = infoText(
    "N", "[KindedTV a () StarT]", "[SigT (VarT a) StarT]", "Newtype",
    conText("MkN", "[AppT (ConT Maybe) (VarT a)]", "[" + lazyS + "]", "NormalConstructor"));
// x_1 is the result kind's binder, asked for first; the constructor's g, b and j are
// all renamed to datatype variables (j through the kinds of g and f).
const std::string pVarsTail =
    "KindedTV f () (AppT (AppT ArrowT (VarT k)) StarT),KindedTV x_1 () StarT]";
const std::string pArgs =
    "[SigT (VarT f) (AppT (AppT ArrowT (VarT k)) StarT),SigT (VarT x_1) StarT]";
const std::string mkP = conText("MkP", "[AppT (ConT Proxy) (VarT f),VarT x_1]",
                                "[" + lazyS + "," + lazyS + "]", "NormalConstructor");
const std::string pReified =
    infoText("P", "[KindedTV k () StarT," + pVarsTail, pArgs, "Datatype", mkP);
const std::string pWritten = infoText("P", "[PlainTV k ()," + pVarsTail, pArgs, "Datatype", mkP);
const std::string fInt =
    infoText("F", "[]", "[ConT Int]", "DataInstance",
             conText("FInt", "[ConT Int]", "[" + lazyS + "]", "NormalConstructor"));
const std::string fMaybeCon = conText("FMaybe", "[AppT (ConT Maybe) (VarT b_101)]",
                                      "[" + lazyS + "]", "RecordConstructor [unF]");
const std::string fMaybe =
    infoText("F", "[KindedTV b_101 () StarT]", "[AppT (ConT Maybe) (VarT b_101)]",
             "NewtypeInstance", fMaybeCon);

enum class Entry { ReifyDatatype, NormalizeInfo, ReifyConstructor, ReifyRecord };

// The description or constructor text, the failure's message (which must also be the
// last report, as an error), or "fatal: " and a fatal error's message.
std::string run(InMemoryQuasi& q, Entry entry, const Name& name) {
  try {
    switch (entry) {
      case Entry::ReifyDatatype: return support::show(reifyDatatype(q, name));
      case Entry::NormalizeInfo: {
        const Info info = q.qReify(name);
        return support::show(normalizeInfo(q, info));
      }
      case Entry::ReifyConstructor: return support::show(reifyConstructor(q, name).force());
      case Entry::ReifyRecord: return support::show(reifyRecord(q, name).force());
    }
  } catch (const QuasiFailure& f) {
    const std::vector<Quasi::Report>& reports = q.reports();
    EXPECT_TRUE(!reports.empty() && reports.back() == (Quasi::Report{true, f.message()}))
        << f.message();
    return f.message();
  } catch (const support::FatalError& e) {
    return std::string("fatal: ") + e.what();
  }
  return "unreachable";
}

TEST(EntryPoints, Table) {
  using enum Entry;
  const struct {
    Entry entry;
    const char* name;
    std::string expected;
  } cases[] = {
      // Types, and constructors and selectors leading to them.
      {ReifyDatatype, "Rec", recReified},
      {ReifyDatatype, "R2", recReified},
      {ReifyDatatype, "shared", recReified},
      {ReifyDatatype, "count", recReified},  // any function of a Rec, selector or not
      {ReifyDatatype, "Stray", recReified},  // a plain parent is not searched
      {ReifyDatatype, "N", nReified},
      {ReifyDatatype, "MkN", nReified},
      {ReifyDatatype, "P", pReified},
      {ReifyDatatype, "MkP", pReified},
      {NormalizeInfo, "Rec", recWritten},
      {NormalizeInfo, "P", pWritten},
      {NormalizeInfo, "R1", recReified},  // parents are always reified
      // Family instances, chosen by constructor or selector.
      {ReifyDatatype, "FInt", fInt},
      {ReifyDatatype, "FMaybe", fMaybe},
      {ReifyDatatype, "unF", fMaybe},
      {NormalizeInfo, "FMaybe", fMaybe},
      // One instance of B cannot be normalised: no lookup through B succeeds.
      {ReifyDatatype, "BInt", "Unexpected newtype instance head: f Bool"},
      // Constructors and records.
      {ReifyConstructor, "R2", r2},
      {ReifyConstructor, "FMaybe", fMaybeCon},
      {ReifyRecord, "shared", r1},  // the first of two
      {ReifyRecord, "unF", fMaybeCon},
      {ReifyConstructor, "Stray", "fatal: Datatype Rec does not have a constructor named Stray"},
      {ReifyRecord, "count",
       "fatal: Datatype Rec does not have any constructors with a record selector named count"},
      // Refused, with the entry point's name.
      {ReifyDatatype, "C", "reifyDatatype: Class not supported"},
      {NormalizeInfo, "C", "normalizeInfo: Class not supported"},
      {ReifyDatatype, "F",
       "reifyDatatype: Use a value constructor to reify a data family instance"},
      {NormalizeInfo, "F",
       "normalizeInfo: Use a value constructor to reify a data family instance"},
      {ReifyDatatype, "TF", "reifyDatatype: Type families not supported"},
      {NormalizeInfo, "TF", "normalizeInfo: Type families not supported"},
      {ReifyDatatype, "Int#", "reifyDatatype: Primitive type not supported"},
      {NormalizeInfo, "Int#", "normalizeInfo: Primitive type not supported"},
      {ReifyDatatype, "cm", "reifyDatatype: Expected a type constructor"},
      {ReifyDatatype, "Pat", "reifyDatatype: Expected a type constructor"},
      {NormalizeInfo, "tv", "normalizeInfo: Expected a type constructor"},
      {ReifyConstructor, "C", "reifyDatatype: Class not supported"},
      {ReifyDatatype, "Syn", "normalizeDecFor: DataD or NewtypeD required"},
      // Functions that lead nowhere.
      {ReifyDatatype, "M.zero", "reifyRecordType: Not a record selector type: zero :: ConT Int"},
      {ReifyRecord, "ident",
       "reifyRecordType: Not a record selector type: ident :: ForallT [PlainTV a SpecifiedSpec] "
       "[] (AppT (AppT ArrowT (VarT a)) (VarT a))"},
      {NormalizeInfo, "M.zero", "reifyRecordType: Not a record selector type: zero :: ConT Int"},
      // Parents that are no declaration, or hold no instance that fits.
      {ReifyDatatype, "Orphan", "PANIC: reifyParent unexpected parent"},
      {ReifyDatatype, "fromC", "PANIC: reifyRecordType unexpected parent"},
      {ReifyDatatype, "Ghost", "PANIC: reifyParent lost the instance"},
      {ReifyDatatype, "ghostSel", "PANIC: reifyRecordType lost the instance"},
      // The context's own failures pass through.
      {ReifyDatatype, "Lost", "Not in scope: Missing"},
      {ReifyDatatype, "Nope", "Not in scope: Nope"},
  };
  for (const auto& c : cases) {
    InMemoryQuasi q = environment();
    EXPECT_EQ(run(q, c.entry, nm(c.name)), c.expected) << c.name;
  }
}

TEST(EntryPoints, LookupsRaiseOnlyWhenUsedAndNothingIsCached) {
  InMemoryQuasi q = environment();
  support::Lazy<ConstructorInfo> stray = reifyConstructor(q, nm("Stray"));
  support::Lazy<ConstructorInfo> notRecord = reifyRecord(q, nm("count"));
  EXPECT_FALSE(stray.evaluated());
  EXPECT_THROW((void)stray.force(), support::FatalError);
  EXPECT_THROW((void)notRecord.force(), support::FatalError);
  // The failure of the context inside reifyConstructor is not deferred.
  EXPECT_THROW((void)reifyConstructor(q, nm("Orphan")), QuasiFailure);

  // Every call asks again: two reifications of R1 ask for R1 and Rec twice.
  q.clearQuestions();
  EXPECT_EQ(reifyDatatype(q, nm("R1")), reifyDatatype(q, nm("R1")));
  std::vector<std::string> reified;
  for (const auto& x : q.questions())
    if (x.kind == QuestionKind::Reify) reified.push_back(x.subject);
  EXPECT_EQ(reified, (std::vector<std::string>{"R1", "Rec", "R1", "Rec"}));
}

TEST(EntryPoints, LookupsInADescription) {
  InMemoryQuasi q = environment();
  const DatatypeInfo rec = reifyDatatype(q, nm("Rec"));
  EXPECT_EQ(support::show(lookupByConstructorName(nm("Plain"), rec)), plainK);
  EXPECT_EQ(support::show(lookupByRecordName(nm("only1"), rec)), r1);
  const DatatypeInfo n = reifyDatatype(q, nm("N"));
  try {
    (void)lookupByRecordName(nm("MkN"), n);
    ADD_FAILURE() << "found";
  } catch (const support::FatalError& e) {
    EXPECT_STREQ(e.what(),
                 "Datatype N does not have any constructors with a record selector named MkN");
    EXPECT_FALSE(e.callStack().empty());
  }
}

}  // namespace
