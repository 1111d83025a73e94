// Names (equality, order, text), the constructor-syntax text of types and its
// read-back, the source form, and structural equality of the syntax values.
#include <gtest/gtest.h>

#include <compare>
#include <set>
#include <string>
#include <vector>

#include "Language/Haskell/TH/Datatype/Syntax.hpp"
#include "TypeParser.hpp"

namespace {

using namespace Language::Haskell::TH::Datatype::Syntax;
using reiform_test::parseType;

// Exercises the syntax values from two directions: some are built by calling constructors and
// turned into text, others are written as text and read with parseType. The names here are shared
// by the tests below, and `globals` is the table that lets the reader turn dotted text back into
// global names. The read-back test joins both directions, showing a value, parsing the text and
// comparing the result with the value it began with. Equality of types is therefore what that test
// rests on, and the last test checks it separately.
const Name a = Name::plain("a");
const Name b = Name::plain("b");
const Name intName = Name::global(TcClsName, "ghc-prim", "GHC.Types", "Int");
const Name maybeName = Name::global(TcClsName, "base", "GHC.Maybe", "Maybe");
const Name plusName = Name::global(TcClsName, "base", "GHC.TypeNats", "+");
const Name consName = Name::global(DataName, "ghc-prim", "GHC.Types", ":");
const Name justName = Name::global(DataName, "base", "GHC.Maybe", "Just");
// Must follow the names it copies, because objects at this level are initialised in order of
// definition. No two entries show the same text, which matters because the parser takes the first
// entry whose shown name matches.
const std::vector<Name> globals{intName, maybeName, plusName, consName, justName};

// Fixes the keys of the order: text first, then the kind of name (plain, qualified, fresh,
// global), then the details within that kind. For globals these are name space, package and
// module, in that order.
TEST(NameOrder, IsTotalAndAgreesWithEquality) {
  struct Case {
    Name x, y;
    std::strong_ordering expected;
  };
  // Several pairs are chosen so that a later key points the other way. In the second case plain
  // would sort before qualified, yet "b" against "a" already decides for greater. Fresh 2 sorts
  // before fresh 10, so uniques compare as numbers and not as digits, where "10" would come first.
  const std::vector<Case> cases{
      {a, b, std::strong_ordering::less},
      {Name::plain("b"), Name::qualified("M", "a"), std::strong_ordering::greater},  // text first
      {a, Name::qualified("M", "a"), std::strong_ordering::less},  // plain < qualified
      {Name::qualified("M", "a"), Name::qualified("N", "a"), std::strong_ordering::less},
      {Name::qualified("Z", "a"), Name::fresh("a", 1), std::strong_ordering::less},
      {Name::fresh("a", 2), Name::fresh("a", 10), std::strong_ordering::less},
      {Name::fresh("a", 99), Name::global(VarName, "p", "M", "a"), std::strong_ordering::less},
      {Name::global(VarName, "z", "Z", "a"), Name::global(DataName, "a", "A", "a"),
       std::strong_ordering::less},  // name space before package
      {Name::global(TcClsName, "a", "Z", "a"), Name::global(TcClsName, "b", "A", "a"),
       std::strong_ordering::less},  // package before module
      {Name::global(TcClsName, "p", "A", "a"), Name::global(TcClsName, "p", "B", "a"),
       std::strong_ordering::less},
      {Name::global(TcClsName, "p", "M", "a"), Name::global(TcClsName, "p", "M", "a"),
       std::strong_ordering::equal},
      {Name::fresh("a", 3), Name::fresh("a", 3), std::strong_ordering::equal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(showName(c.x) + " vs " + showName(c.y));
    EXPECT_EQ(c.x <=> c.y, c.expected);
    // Comparing 0 with an ordering reverses it: less becomes greater and equal stays equal. Each
    // pair thus also checks the opposite direction without a second table.
    EXPECT_EQ(c.y <=> c.x, 0 <=> (c.x <=> c.y));
    // Two names may compare as equal in the order only if == holds as well; otherwise a sorted
    // container and a plain comparison would disagree about duplicates.
    EXPECT_EQ(c.x == c.y, c.expected == 0);
  }
}

// The package of a global name is not part of its text: intName shows as GHC.Types.Int without
// ghc-prim. A qualified name with the same module and base therefore has identical text, and text
// alone cannot tell the two apart.
TEST(NameText, QualifiesGlobalAndQualifiedNamesAndNumbersFreshOnes) {
  EXPECT_EQ(showName(a), "a");
  EXPECT_EQ(showName(Name::qualified("Data.Map", "insert")), "Data.Map.insert");
  EXPECT_EQ(showName(Name::fresh("x", 17)), "x_17");
  EXPECT_EQ(showName(intName), "GHC.Types.Int");
  EXPECT_EQ(nameBase(intName), "Int");
  EXPECT_EQ(support::show(intName), "GHC.Types.Int");
}

// Precedence 11 is one above application, so a constructor with arguments is bracketed there,
// while a bare one such as StarT is not. A negative number is itself an argument, so TupleT (-1)
// has brackets even at precedence 0.
TEST(TypeText, IsConstructorSyntaxParenthesisedAtApplicationPrecedence) {
  struct Case {
    Type t;
    int prec;
    std::string text;
  };
  const Type maybeA = AppT{ConT{maybeName}, VarT{a}};
  const std::vector<Case> cases{
      {maybeA, 0, "AppT (ConT GHC.Maybe.Maybe) (VarT a)"},
      {maybeA, 11, "(AppT (ConT GHC.Maybe.Maybe) (VarT a))"},
      {VarT{a}, 11, "(VarT a)"},
      {StarT{}, 11, "StarT"},
      {TupleT{2}, 11, "(TupleT 2)"},
      {TupleT{-1}, 0, "TupleT (-1)"},
      {ForallT{{PlainTV<Specificity>{a, SpecifiedSpec},
                KindedTV<Specificity>{b, InferredSpec, StarT{}}},
               {AppT{ConT{Name::qualified("GHC.Show", "Show")}, VarT{a}}},
               VarT{b}},
       0,
       "ForallT [PlainTV a SpecifiedSpec,KindedTV b InferredSpec StarT] "
       "[AppT (ConT GHC.Show.Show) (VarT a)] (VarT b)"},
      {ForallVisT{{PlainTV<Unit>{a, unit}}, VarT{a}}, 0, "ForallVisT [PlainTV a ()] (VarT a)"},
      {InfixT{VarT{a}, plusName, LitT{NumTyLit{mpz_class(3)}}}, 0,
       "InfixT (VarT a) GHC.TypeNats.+ (LitT (NumTyLit 3))"},
      {LitT{StrTyLit{"x\"y"}}, 0, "LitT (StrTyLit \"x\\\"y\")"},
      {LitT{CharTyLit{U'\n'}}, 0, "LitT (CharTyLit '\\n')"},
      {ImplicitParamT{"cb", VarT{Name::fresh("t", 4)}}, 0, "ImplicitParamT \"cb\" (VarT t_4)"},
  };
  for (const Case& c : cases) {
    std::string out;
    support::showsPrec(out, c.prec, c.t);
    EXPECT_EQ(out, c.text);
  }
}

TEST(TypeText, ReadsBackOverEveryTypeConstructor) {
  const Type k = VarT{Name::fresh("k", 7)};
  // Every form of type has to be reached from here, either as an entry or as the head of an
  // entry's chain of applications. Forms that occur only in argument position are not counted, so
  // a newly added form needs its own entry. The long number literal does not fit in 64 bits and so
  // checks that digits survive unbounded.
  const std::vector<Type> corpus{
      ForallT{{PlainTV<Specificity>{a, SpecifiedSpec}, KindedTV<Specificity>{b, InferredSpec, k}},
              {AppT{ConT{Name::qualified("GHC.Show", "Show")}, VarT{a}}},
              AppT{AppT{ArrowT{}, VarT{a}}, VarT{b}}},
      ForallT{{}, {}, StarT{}},
      ForallVisT{{KindedTV<Unit>{a, unit, StarT{}}, PlainTV<Unit>{b, unit}}, VarT{a}},
      AppT{ConT{maybeName}, ParensT{VarT{a}}},
      AppKindT{ConT{Name::plain("Proxy")}, ConstraintT{}},
      SigT{VarT{a}, AppT{AppT{ArrowT{}, StarT{}}, StarT{}}},
      VarT{Name::fresh("x", 12)},
      ConT{intName},
      PromotedT{justName},
      InfixT{VarT{a}, plusName, VarT{b}},
      UInfixT{UInfixT{VarT{a}, plusName, VarT{b}}, Name::plain("*"), VarT{a}},
      PromotedInfixT{VarT{a}, consName, PromotedNilT{}},
      PromotedUInfixT{VarT{a}, consName, VarT{b}},
      ParensT{ParensT{WildCardT{}}},
      TupleT{3},
      UnboxedTupleT{0},
      UnboxedSumT{2},
      ArrowT{},
      AppT{AppT{AppT{MulArrowT{}, ConT{Name::qualified("GHC.Types", "One")}}, VarT{a}}, VarT{b}},
      AppT{AppT{EqualityT{}, VarT{a}}, ConT{intName}},
      AppT{ListT{}, VarT{a}},
      PromotedTupleT{2},
      PromotedNilT{},
      AppT{AppT{PromotedConsT{}, VarT{a}}, PromotedNilT{}},
      StarT{},
      ConstraintT{},
      LitT{NumTyLit{mpz_class("123456789012345678901234567890")}},
      LitT{StrTyLit{"say \"hi\"\n"}},
      LitT{CharTyLit{U'\x3bb'}},
      WildCardT{},
      ImplicitParamT{"x", ConT{intName}},
  };
  std::set<std::size_t> heads;
  for (const Type& t : corpus) {
    const Type* head = &t;  // the spine's head counts too: AppT (AppT EqualityT ..) ..
    // Walks down the function side and records each form met. For AppT (AppT ArrowT a) b it
    // inserts AppT, AppT again, which the set ignores, and then ArrowT, where the loop ends.
    for (heads.insert(t.form().index()); head->is<AppT>(); head = &head->as<AppT>()->function)
      heads.insert(head->as<AppT>()->function.form().index());
    const std::string text = support::show(t);
    SCOPED_TRACE(text);
    // Without the table GHC.Types.Int would come back as a qualified name and compare unequal.
    // GHC.Show.Show is not in the table and is qualified in the corpus too, so it also returns
    // unchanged.
    const auto back = parseType(text, globals);
    // Fatal on purpose, since the next check dereferences the result.
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, t);
    std::string wrapped;
    support::showsPrec(wrapped, 11, t);
    // Compares the optional directly with the type, so a failed parse counts as unequal and needs
    // no check of its own.
    EXPECT_EQ(parseType(wrapped, globals), t);
  }
  // Compares the number of distinct forms seen with the number of alternatives in the variant, so
  // the corpus cannot silently lag behind the type.
  EXPECT_EQ(heads.size(), std::variant_size_v<TreeForms<TypeTag>::type>);
}

TEST(TypeText, ParserRefusesMalformedText) {
  // The causes differ: a missing argument, arguments without brackets, a missing name, an unknown
  // constructor, an unclosed bracket, a bare negative number, text left over, and a ForallT
  // lacking its context list.
  for (const char* text : {"AppT (VarT a)", "AppT VarT a VarT b", "VarT", "Foo", "(StarT",
                           "TupleT -1", "StarT StarT", "ForallT [] (VarT a)"})
    EXPECT_FALSE(parseType(text).has_value()) << text;
}

TEST(SourceForm, WritesTypesAsInSource) {
  struct Case {
    std::string constructorText;
    std::string source;
  };
  // Brackets appear only where the source needs them in applications and arrows: the left operand
  // of an arrow gets them, as in (a -> b) -> c. A signature and a single-predicate context carry
  // them even at the outermost level, and an operator in prefix position is bracketed together
  // with its module.
  const std::vector<Case> cases{
      {"AppT (AppT (ConT F) (ConT GHC.Types.Int)) (VarT a)", "F GHC.Types.Int a"},
      {"AppT (ConT GHC.Maybe.Maybe) (AppT (ConT GHC.Maybe.Maybe) (VarT a))",
       "GHC.Maybe.Maybe (GHC.Maybe.Maybe a)"},
      {"AppT (AppT ArrowT (AppT (AppT ArrowT (VarT a)) (VarT b))) (VarT c)", "(a -> b) -> c"},
      {"ForallT [PlainTV a SpecifiedSpec,KindedTV k InferredSpec StarT] [AppT (ConT C) (VarT a)] "
       "(AppT ListT (VarT a))",
       "forall a (k :: *) . (C a) => [a]"},
      {"AppT (AppT (TupleT 2) (VarT a)) (VarT b)", "(a, b)"},
      {"AppT (AppT EqualityT (VarT a)) (ConT GHC.Types.Int)", "a ~ GHC.Types.Int"},
      {"SigT (VarT a) StarT", "(a :: *)"},
      {"AppT (VarT f) (InfixT (VarT a) GHC.TypeNats.+ (VarT b))", "f (a GHC.TypeNats.+ b)"},
      {"AppT (ConT GHC.TypeNats.+) (VarT a)", "(GHC.TypeNats.+) a"},
      {"AppT (PromotedT Just) (LitT (StrTyLit \"x\"))", "'Just \"x\""},
      {"AppKindT (ConT Proxy) StarT", "Proxy @*"},
      {"ForallVisT [PlainTV a ()] (VarT a)", "forall a -> a"},
      {"ParensT (VarT a)", "(a)"},
      {"TupleT 0", "()"},
  };
  for (const Case& c : cases) {
    const auto t = parseType(c.constructorText, globals);
    ASSERT_TRUE(t.has_value()) << c.constructorText;
    EXPECT_EQ(pprint(*t), c.source);
  }
}

TEST(SyntaxEquality, IsStructuralWithNameEquality) {
  const Type x = AppT{ConT{maybeName}, VarT{a}};
  const Type y =
      AppT{ConT{Name::global(TcClsName, "base", "GHC.Maybe", "Maybe")}, VarT{Name::plain("a")}};
  EXPECT_EQ(x, y);
  // Both names show as GHC.Maybe.Maybe, but one is qualified and the other global, so equal text
  // does not make the types equal.
  EXPECT_NE(x, Type(AppT{ConT{Name::qualified("GHC.Maybe", "Maybe")}, VarT{a}}));
  EXPECT_NE(Type(TupleT{2}), Type(PromotedTupleT{2}));

  const Con k = ForallC{{PlainTV<Specificity>{a, SpecifiedSpec}},
                        {},
                        NormalC{Name::plain("K"), {{Bang{SourceUnpack, SourceStrict}, VarT{a}}}}};
  // Differs from k only in the strictness of its one field, the smallest change deep inside a
  // constructor. The declarations below repeat the comparison one level further out.
  const Con k2 = ForallC{{PlainTV<Specificity>{a, SpecifiedSpec}},
                         {},
                         NormalC{Name::plain("K"), {{Bang{SourceUnpack, SourceLazy}, VarT{a}}}}};
  EXPECT_EQ(k, Con(k));
  EXPECT_NE(k, k2);
  const Dec d = DataD{{}, Name::plain("T"), {PlainTV<Unit>{a, unit}}, std::nullopt, {k}, {}};
  EXPECT_EQ(d, Dec(DataD{{}, Name::plain("T"), {PlainTV<Unit>{a, unit}}, std::nullopt, {k}, {}}));
  EXPECT_NE(d, Dec(DataD{{}, Name::plain("T"), {PlainTV<Unit>{a, unit}}, std::nullopt, {k2}, {}}));
  // Haskell gives an operator without a fixity declaration infixl 9.
  EXPECT_EQ(defaultFixity, (Fixity{9, InfixL}));
}

}  // namespace
