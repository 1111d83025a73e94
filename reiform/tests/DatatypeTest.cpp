// The description records: text forms at both precedences, equality, the order of
// the ordered types, reading DatatypeVariant, and the ready-made values.
#include <gtest/gtest.h>

#include <compare>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "Language/Haskell/TH/Datatype/Internal.hpp"
#include "TypeParser.hpp"

namespace {

using namespace Language::Haskell::TH::Datatype;
using Syntax::Name;
using Syntax::Type;

// These plain names print without a module or a unique suffix, so the expected texts and orderings
// below can spell them directly. The order tests also rely on x sorting before y.
const Name a = Name::plain("a");
const Name x = Name::plain("x");
const Name y = Name::plain("y");
const Name intName = Name::global(Syntax::TcClsName, "ghc-prim", "GHC.Types", "Int");

// Unwraps the parse result without checking it, so every text passed here must be well formed.
// intName goes in with each text, which is how ConT GHC.Types.Int can stand for the global name.
Type ty(std::string_view text) { return reiform_test::parseType(text, {intName}).value(); }

// Takes an explicit precedence where support::show takes none. The tests use 10 and 11, the two
// sides of the point at which a constructor with arguments gains parentheses.
std::string showAt(int prec, const auto& v) {
  std::string out;
  support::showsPrec(out, prec, v);
  return out;
}

TEST(RecordText, MatchesTheSourceFormAtPrecedencesZeroAndEleven) {
  // No list is left empty here, so each one's printed form is checked. The binder made by
  // Name::fresh("b", 3) prints as b_3, the spelling used in the context text, and the two
  // strictness entries pair with the two fields by position.
  const ConstructorInfo mkT{Name::qualified("Main", "MkT"),
                            {Syntax::PlainTV<Syntax::Unit>{Name::fresh("b", 3), Syntax::unit}},
                            {ty("AppT (ConT Eq) (VarT b_3)")},
                            {ty("VarT a"), ty("ConT GHC.Types.Int")},
                            {notStrictAnnot, unpackedAnnot},
                            InfixConstructor};
  const DatatypeInfo full{{ty("AppT (ConT Show) (VarT a)")},
                          Name::qualified("Main", "T"),
                          {Syntax::KindedTV<Syntax::Unit>{a, Syntax::unit, Syntax::StarT{}}},
                          {ty("SigT (VarT a) StarT")},
                          Datatype,
                          {mkT}};
  // The opposite extreme: each list is empty and must still print as [], with its label, rather
  // than being left out.
  const DatatypeInfo empty{{}, Name::plain("Void"), {}, {}, Newtype, {}};
  const ConstructorInfo record{Name::plain("R"), {}, {}, {}, {}, RecordConstructor({})};
  const FieldStrictness unpackStrict{Unpack, Strict};

  // Two separators are in play: labelled fields are joined by a comma and a space, list elements
  // by a comma alone, as in [VarT a,ConT GHC.Types.Int].
  const std::string mkTText =
      "ConstructorInfo {constructorName = Main.MkT, constructorVars = [PlainTV b_3 ()], "
      "constructorContext = [AppT (ConT Eq) (VarT b_3)], "
      "constructorFields = [VarT a,ConT GHC.Types.Int], "
      "constructorStrictness = [FieldStrictness {fieldUnpackedness = UnspecifiedUnpackedness, "
      "fieldStrictness = UnspecifiedStrictness},FieldStrictness {fieldUnpackedness = Unpack, "
      "fieldStrictness = Strict}], constructorVariant = InfixConstructor}";
  // The constructor's text is embedded without parentheses, because list elements print as at
  // precedence 0 even when the enclosing record is itself parenthesised.
  const std::string fullText =
      "DatatypeInfo {datatypeContext = [AppT (ConT Show) (VarT a)], datatypeName = Main.T, "
      "datatypeVars = [KindedTV a () StarT], datatypeInstTypes = [SigT (VarT a) StarT], "
      "datatypeVariant = Datatype, datatypeCons = [" +
      mkTText + "]}";
  const std::string emptyText =
      "DatatypeInfo {datatypeContext = [], datatypeName = Void, datatypeVars = [], "
      "datatypeInstTypes = [], datatypeVariant = Newtype, datatypeCons = []}";
  const std::string recordText =
      "ConstructorInfo {constructorName = R, constructorVars = [], constructorContext = [], "
      "constructorFields = [], constructorStrictness = [], "
      "constructorVariant = RecordConstructor []}";
  const std::string fieldText =
      "FieldStrictness {fieldUnpackedness = Unpack, fieldStrictness = Strict}";

  struct Case {
    std::string at0, at10, at11;
  };
  const std::vector<Case> cases{
      {support::show(full), showAt(10, full), showAt(11, full)},
      {support::show(empty), showAt(10, empty), showAt(11, empty)},
      {support::show(record), showAt(10, record), showAt(11, record)},
      {support::show(unpackStrict), showAt(10, unpackStrict), showAt(11, unpackStrict)},
  };
  // Matched to cases by index, so both lists must keep the same order and length.
  const std::vector<std::string> expected{fullText, emptyText, recordText, fieldText};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].at0, expected[i]);
    EXPECT_EQ(cases[i].at10, expected[i]);
    // Only the outermost record gains a pair of parentheses at 11; the text inside is identical to
    // the one at 0 and 10.
    EXPECT_EQ(cases[i].at11, "(" + expected[i] + ")");
  }
}

TEST(RecordText, EnumerationsAndVariantsByName) {
  // A variant carrying names counts as an application, so it is parenthesised at 11 but not at 10.
  // NormalConstructor has no argument and stays bare even at 11.
  EXPECT_EQ(showAt(11, RecordConstructor({x, Name::fresh("y", 2)})), "(RecordConstructor [x,y_2])");
  EXPECT_EQ(showAt(10, RecordConstructor({x})), "RecordConstructor [x]");
  EXPECT_EQ(showAt(11, ConstructorVariant(NormalConstructor)), "NormalConstructor");
  EXPECT_EQ(support::show(std::vector<DatatypeVariant>{Datatype, Newtype, DataInstance,
                                                       NewtypeInstance, TypeData}),
            "[Datatype,Newtype,DataInstance,NewtypeInstance,TypeData]");
  EXPECT_EQ(support::show(std::vector<Strictness>{UnspecifiedStrictness, Lazy, Strict}),
            "[UnspecifiedStrictness,Lazy,Strict]");
  EXPECT_EQ(support::show(std::vector<Unpackedness>{UnspecifiedUnpackedness, NoUnpack, Unpack}),
            "[UnspecifiedUnpackedness,NoUnpack,Unpack]");
}

TEST(RecordEquality, ComparesEveryField) {
  const ConstructorInfo c{x, {}, {}, {ty("VarT a")}, {isStrictAnnot}, NormalConstructor};
  // Copying c and changing one field means the inequality below can come only from the strictness
  // list.
  ConstructorInfo lazier = c;
  lazier.constructorStrictness = {notStrictAnnot};
  // The right side is built afresh, so equality must hold by value. The extra parentheses keep the
  // macro from splitting the braced initialiser at its commas.
  EXPECT_EQ(c, (ConstructorInfo{x, {}, {}, {ty("VarT a")}, {isStrictAnnot}, NormalConstructor}));
  EXPECT_NE(c, lazier);
  const DatatypeInfo d{{}, x, {}, {}, Datatype, {c}};
  DatatypeInfo other = d;
  other.datatypeCons = {lazier};
  EXPECT_NE(d, other);
  // Puts the equal constructor list back before the variant changes. Otherwise the lists would
  // still differ and the last check would pass even if the variant were ignored.
  other.datatypeCons = {c};
  other.datatypeVariant = TypeData;
  EXPECT_NE(d, other);
}

TEST(Ordering, FollowsDeclarationOrderAndComparesNameListsLexicographically) {
  struct Case {
    ConstructorVariant l, r;
    std::strong_ordering expected;
  };
  // Names are compared first to last, and length matters only when one list is a prefix of the
  // other: [x] is less than [x,y], but [y] is greater than [x,y] because y against x already
  // decides. Between different variants the names play no part: normal, then infix, then record.
  const std::vector<Case> variants{
      {RecordConstructor({x}), RecordConstructor({x, y}), std::strong_ordering::less},
      {RecordConstructor({y}), RecordConstructor({x, y}), std::strong_ordering::greater},
      {RecordConstructor({}), RecordConstructor({x}), std::strong_ordering::less},
      {NormalConstructor, RecordConstructor({}), std::strong_ordering::less},
      {NormalConstructor, InfixConstructor, std::strong_ordering::less},
      {InfixConstructor, RecordConstructor({x}), std::strong_ordering::less},
      {RecordConstructor({x, y}), RecordConstructor({x, y}), std::strong_ordering::equal},
  };
  for (const Case& c : variants) {
    EXPECT_EQ(c.l <=> c.r, c.expected) << support::show(c.l) << " vs " << support::show(c.r);
    // Equality must agree with the three-way result, so that == and <=> cannot drift apart.
    EXPECT_EQ(c.l == c.r, c.expected == 0);
  }
  // Unpackedness first, strictness only on a tie.
  EXPECT_LT((FieldStrictness{NoUnpack, Strict}), (FieldStrictness{Unpack, UnspecifiedStrictness}));
  // Both sides have Unpack, so the comparison falls through to Lazy against Strict.
  EXPECT_LT((FieldStrictness{Unpack, Lazy}), (FieldStrictness{Unpack, Strict}));
  EXPECT_LT(UnspecifiedStrictness, Lazy);
  EXPECT_LT(Lazy, Strict);
  EXPECT_LT(NoUnpack, Unpack);
  EXPECT_LT(NewtypeInstance, TypeData);
}

TEST(Reading, DatatypeVariantWithAnyParenthesesAndItsRest) {
  using Result = std::optional<std::pair<DatatypeVariant, std::string_view>>;
  struct Case {
    std::string_view text;
    Result expected;
  };
  // A successful read returns the value and the unread text. In the first case both parenthesis
  // pairs and the spaces inside them are consumed, while the space before rest is kept. An
  // unclosed opening parenthesis fails, but a closing one without a partner is left for the
  // caller. Newtypes fails as a whole word instead of yielding Newtype with s left over.
  const std::vector<Case> cases{
      {"((  Newtype )) rest", Result({Newtype, " rest"})},
      {"TypeData", Result({TypeData, ""})},
      {"  DataInstance,", Result({DataInstance, ","})},
      {"newtype", std::nullopt},
      {"Newtypes", std::nullopt},
      {"(Newtype", std::nullopt},
      {"Newtype)", Result({Newtype, ")"})},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(support::readsPrec<DatatypeVariant>(0, c.text), c.expected) << c.text;
    // Precedence plays no part.
    EXPECT_EQ(support::readsPrec<DatatypeVariant>(11, c.text), c.expected) << c.text;
  }
  // Unlike readsPrec, read returns no remainder. Spaces around the list and after a comma are
  // accepted, as are parentheses around a single element.
  EXPECT_EQ(support::read<std::vector<DatatypeVariant>>(" [Datatype, (NewtypeInstance),TypeData] "),
            (std::vector<DatatypeVariant>{Datatype, NewtypeInstance, TypeData}));
  // An empty list is a successful read holding an empty vector, which is distinct from the nullopt
  // of a failed one.
  EXPECT_EQ(support::read<std::vector<DatatypeVariant>>("[]"), std::vector<DatatypeVariant>{});
  // A comma must be followed by another element, and one bad element fails the whole list rather
  // than returning the part already read.
  EXPECT_EQ(support::read<std::vector<DatatypeVariant>>("[Datatype,]"), std::nullopt);
  EXPECT_EQ(support::read<std::vector<DatatypeVariant>>("[Datatype newtype]"), std::nullopt);
}

TEST(ReadyMadeValues, HaveTheirFieldsAndTheNameConstantsTheirTexts) {
  // isStrictAnnot sets strictness alone and leaves unpackedness unspecified, whereas unpackedAnnot
  // sets both.
  EXPECT_EQ(isStrictAnnot, (FieldStrictness{UnspecifiedUnpackedness, Strict}));
  EXPECT_EQ(notStrictAnnot, (FieldStrictness{UnspecifiedUnpackedness, UnspecifiedStrictness}));
  EXPECT_EQ(unpackedAnnot, (FieldStrictness{Unpack, Strict}));
  EXPECT_EQ(Internal::eqTypeName(), Name::global(Syntax::TcClsName, "ghc-prim", "GHC.Types", "~"));
  EXPECT_EQ(Internal::starKindName(), Name::global(Syntax::TcClsName, "ghc-prim", "GHC.Prim", "*"));
  // The shown text has the module but not the package, so ghc-prim is checked only by the
  // equalities above.
  EXPECT_EQ(Syntax::showName(Internal::eqTypeName()), "GHC.Types.~");
  // Compares addresses: repeated calls must return a reference to the same object, not a new name
  // each time.
  EXPECT_EQ(&Internal::eqTypeName(), &Internal::eqTypeName());
}

}  // namespace
