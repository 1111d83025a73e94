// Tests of the document combinators: the exact node shapes they build, what they
// leave unread, and repetition with its counts and limits.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "Shape.hpp"

namespace {

using namespace Docwell::Internal;
using docwell_test::shape;

Doc<Void> t(const std::string& s) { return unsafeTextWithoutNewlines(s); }
// Deferred, so it can be built and passed around freely; only looking at its node throws. That
// turns an unwanted read into a test failure.
Doc<Void> untouchable() {
  return Doc<Void>::defer(
      []() -> Doc<Void> { throw std::logic_error("read a part that must stay unread"); });
}

TEST(Combinators, NodeShapes) {
  const Doc<Void> a = Char('a'), b = Char('b'), c = Char('c');
  struct Case {
    const char* what;
    Doc<Void> doc;
    std::string shape;
  };
  // In the ill-formed row the bytes C0 8A would decode to 0A, a line feed, but the overlong form
  // is not valid UTF-8, so the pair becomes one U+FFFD, whose bytes are EF BF BD. In the row for
  // encloseSep of two, the opening bracket is joined to the first element and the closing one
  // stands outside the Union. The branches differ only before the comma: Empty in the first,
  // FlatAlt Line Empty in the second.
  const std::vector<Case> cases = {
      {"empty text", t(""), "Empty"},
      {"one ASCII code point", t("x"), "Char 'x'"},
      {"one code point of three bytes", t("€"), "Char '€'"},
      {"two code points", t("ab"), "Text 2 \"ab\""},
      {"three code points of several bytes", t("é€😀"), "Text 3 \"é€😀\""},
      {"one ill-formed character (an overlong line feed)", t("\xc0\x8a"), "Char '\xef\xbf\xbd'"},
      {"nest 0 is the document", nest(0, a), "Char 'a'"},
      {"negative nest", nest(-2, a), "Nest -2 (Char 'a')"},
      {"<> keeps Empty", a + Empty(), "Cat (Char 'a') Empty"},
      {"<+>", catSpace(a, b), "Cat (Char 'a') (Cat (Char ' ') (Char 'b'))"},
      {"hcat of none", hcat<Void>(std::vector<Doc<Void>>{}), "Empty"},
      {"hcat of one", hcat<Void>({a}), "Char 'a'"},
      {"hcat of three", hcat<Void>({a, b, c}), "Cat (Char 'a') (Cat (Char 'b') (Char 'c'))"},
      {"hsep of one", hsep<Void>({a}), "Char 'a'"},
      {"hsep of three", hsep<Void>({a, b, c}),
       "Cat (Char 'a') (Cat (Char ' ') (Cat (Char 'b') (Cat (Char ' ') (Char 'c'))))"},
      {"encloseSep of none",
       encloseSep<Void>(Char('['), Char(']'), Char(','), std::vector<Doc<Void>>{}),
       "Cat (Char '[') (Char ']')"},
      {"encloseSep of one, no group", encloseSep<Void>(Char('['), Char(']'), Char(','), {a}),
       "Cat (Char '[') (Cat (Char 'a') (Char ']'))"},
      {"encloseSep of two", encloseSep<Void>(Char('['), Char(']'), Char(','), {a, b}),
       "Cat (Union (Cat (Cat (Char '[') (Char 'a')) (Cat Empty (Cat (Char ',') (Char 'b')))) "
       "(Cat (Cat (Char '[') (Char 'a')) (Cat (FlatAlt Line Empty) (Cat (Char ',') (Char 'b'))))) "
       "(Char ']')"},
      {"enclose", enclose(a, c, b), "Cat (Char 'a') (Cat (Char 'b') (Char 'c'))"},
      {"surround", surround(b, a, c), "Cat (Char 'a') (Cat (Char 'b') (Char 'c'))"},
      {"mempty", mempty(), "Empty"},
      {"sconcat", sconcat<Void>(a, DocList<Void>::fromVector({b})), "Cat (Char 'a') (Char 'b')"},
      {"column", column([](std::int64_t) { return Doc<Void>(Empty()); }), "Column"},
      {"nesting", nesting([](std::int64_t) { return Doc<Void>(Empty()); }), "Nesting"},
      {"pageWidth", pageWidth([](const PageWidth&) { return Doc<Void>(Empty()); }),
       "WithPageWidth"},
      {"align", align(a), "Column"},
  };
  // The label is printed with a mismatch, since all rows share this one line.
  for (const Case& k : cases) EXPECT_EQ(shape(k.doc), k.shape) << k.what;
}

// A braced list of documents is taken without a template argument: the result has the
// elements' annotation type, and an empty list is a Doc<Void>. Each gives the shape
// that the same list given as a vector with the type spelled out gives.
TEST(Combinators, BracedListsNeedNoTemplateArgument) {
  const Doc<Void> a = Char('a'), b = Char('b');
  const Doc<int> x = Annotated(1, Char('x')), y = Annotated(2, Char('y'));
  // Takes Doc<int> on both sides, so concatWith with this function yields documents annotated with
  // int.
  const auto join = [](const Doc<int>& p, const Doc<int>& q) { return Cat(p, q); };
  // These checks are made at compile time: a wrongly deduced annotation type stops the build
  // instead of failing a test.
  static_assert(std::is_same_v<decltype(vsep({a, b})), Doc<Void>>);
  static_assert(std::is_same_v<decltype(vsep({x, y})), Doc<int>>);
  static_assert(std::is_same_v<decltype(list({})), Doc<Void>>);
  static_assert(std::is_same_v<decltype(concatWith(join, {x, y})), Doc<int>>);
  // Holds shapes, not documents, so rows over Doc<Void> and Doc<int> fit into one table.
  struct Case {
    const char* what;
    std::string braced, spelled;
  };
  // listForm gives a function of the layout state, so its row first supplies column 3 and then
  // nesting 0 on both sides, and only then has a document whose shape can be compared.
  const std::vector<Case> cases = {
      {"hcat", shape(hcat({a, b})), shape(hcat<Void>(std::vector{a, b}))},
      {"hsep", shape(hsep({x, y})), shape(hsep<int>(std::vector{x, y}))},
      {"vcat", shape(vcat({a, b})), shape(vcat<Void>(std::vector{a, b}))},
      {"vsep", shape(vsep({x, y})), shape(vsep<int>(std::vector{x, y}))},
      {"fillCat", shape(fillCat({a, b})), shape(fillCat<Void>(std::vector{a, b}))},
      {"fillSep", shape(fillSep({a, b})), shape(fillSep<Void>(std::vector{a, b}))},
      {"cat", shape(cat({x, y})), shape(cat<int>(std::vector{x, y}))},
      {"sep", shape(sep({a, b})), shape(sep<Void>(std::vector{a, b}))},
      {"list", shape(list({a, b})), shape(list<Void>(std::vector{a, b}))},
      {"tupled", shape(tupled({x, y})), shape(tupled<int>(std::vector{x, y}))},
      {"listForm", shape(listForm({a, b}).call(std::int64_t{3}).call(std::int64_t{0})),
       shape(listForm<Void>(std::vector{a, b}).call(std::int64_t{3}).call(std::int64_t{0}))},
      {"concatWith", shape(concatWith(join, {x, y})), shape(Cat(x, y))},
      {"an empty list", shape(list({})), shape(list<Void>(std::vector<Doc<Void>>{}))},
      {"an empty hsep", shape(hsep({})), "Empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.braced, c.spelled) << c.what;
}

TEST(Combinators, PunctuateFollowsAllButTheLast) {
  const Doc<Void> p = Char(';');
  std::vector<std::string> shapes;
  // A separator follows an element only if another element comes after it, so three elements get
  // two semicolons and 'c' stays bare.
  for (const auto& d : punctuate<Void>(p, DocList<Void>::fromVector({t("a"), t("b"), t("c")})))
    shapes.push_back(shape(d));
  EXPECT_EQ(shapes, (std::vector<std::string>{"Cat (Char 'a') (Char ';')",
                                              "Cat (Char 'b') (Char ';')", "Char 'c'"}));
  const auto one = DocList<Void>::fromVector({t("a")});
  EXPECT_TRUE(ptrEq(punctuate<Void>(p, one), one)) << "a one-element list comes back itself";
  EXPECT_TRUE(punctuate<Void>(p, DocList<Void>()).null());
}

TEST(Combinators, ListFoldsReadOnlyAsFarAsTheResultIsRead) {
  // hcat of a, b and an element that must not be read: only the first two cells are
  // looked at until the inner fold is read.
  const auto ds = DocList<Void>::cons(
      Char('a'), DocList<Void>::cons(Char('b'), DocList<Void>::defer([]() -> DocList<Void> {
                                       throw std::logic_error("third cell read");
                                     })));
  const Doc<Void> d = hcat<Void>(ds);
  // Finding out that 'a' is not the last element takes the second cell only. Whether 'b' stands
  // alone or opens another Cat depends on the third, so reading the kind of the second half
  // throws.
  EXPECT_EQ(shape(d.first()), "Char 'a'");
  EXPECT_THROW((void)d.second().kind(), std::logic_error);
  int calls = 0;
  // The comma expression counts the call and then returns the left document. An empty list has no
  // pair to join, so the count stays 0.
  const Doc<Void> none = concatWith<Void>(
      [&](const Doc<Void>& x, const Doc<Void>&) { return ++calls, x; }, DocList<Void>());
  EXPECT_EQ(shape(none), "Empty");
  EXPECT_EQ(calls, 0);
  // The builders of one to three nodes examine none of their documents.
  EXPECT_NO_THROW(
      (void)enclose(untouchable(), untouchable(), catSpace(untouchable(), untouchable())));
  EXPECT_NO_THROW((void)nest(2, untouchable()));
}

TEST(Combinators, LayoutStateFunctionsSeeTheirArguments) {
  // width: f receives end - start, negative when d ends left of its start.
  std::int64_t seen = 0;
  const Doc<Void> w = width(Doc<Void>(t("abc")), [&](std::int64_t n) {
    seen = n;
    return Doc<Void>(Empty());
  });
  // Starting at column 10, the result is a Cat of the text and a function of the end column. An
  // end at 13 gives 13 - 10 = 3, and an end at 4 gives 4 - 10 = -6.
  const Doc<Void> afterStart = w.call(std::int64_t{10});
  EXPECT_EQ(shape(afterStart.first()), "Text 3 \"abc\"");
  (void)afterStart.second().call(std::int64_t{13});
  EXPECT_EQ(seen, 3);
  (void)afterStart.second().call(std::int64_t{4});
  EXPECT_EQ(seen, -6);
  (void)w.call(std::numeric_limits<std::int64_t>::min())
      .second()
      .call(std::numeric_limits<std::int64_t>::max());
  // The true difference is 2^64 - 1, which does not fit into 64 signed bits, so it is held at 2^63
  // - 1.
  EXPECT_EQ(seen, std::numeric_limits<std::int64_t>::max())
      << "the difference is held, not overflowed";

  // align: the document itself where column and nesting agree, a Nest otherwise.
  const Doc<Void> d = t("xy");
  // The calls supply the column first and the nesting second. At 4 and 4 the difference is 0, and
  // nesting by 0 returns the document itself.
  EXPECT_TRUE(ptrEq(align(d).call(std::int64_t{4}).call(std::int64_t{4}), d));
  EXPECT_EQ(shape(align(d).call(std::int64_t{6}).call(std::int64_t{2})), "Nest 4 (Text 2 \"xy\")");
  // The outer Nest is 5 - 1 = 4, the distance from nesting to column; the 3 given to hang sits
  // inside it. With hang 0 at column 1 and nesting 1 both amounts are 0, so the bare text is left.
  EXPECT_EQ(shape(hang(3, d).call(std::int64_t{5}).call(std::int64_t{1})),
            "Nest 4 (Nest 3 (Text 2 \"xy\"))");
  EXPECT_EQ(shape(hang(0, d).call(std::int64_t{1}).call(std::int64_t{1})), "Text 2 \"xy\"");
}

TEST(Combinators, PluralChoosesByEqualityWithOne) {
  // The -1 row shows that the size without its sign does not matter: only 1 itself selects the
  // singular.
  const std::vector<std::pair<long, std::string>> cases = {
      {1, "one"}, {0, "many"}, {2, "many"}, {-1, "many"}};
  for (const auto& [n, want] : cases)
    EXPECT_EQ(plural(std::string("one"), std::string("many"), n), want);
  // The count may be of another numeric type, and 1.0 equals one.
  EXPECT_EQ(plural(1, 2, 1.0), 1);
}

TEST(Stimes, CountsAndKinds) {
  const Doc<Void> a = Char('a');
  const Doc<Void> ab = t("ab");
  struct Case {
    const char* what;
    Doc<Void> doc;
    std::string shape;
  };
  // 2^64 does not fit a 64-bit integer, so it is made by shifting a GMP integer.
  const mpz_class two64 = mpz_class(1) << 64;
  // Zero and negative counts give Empty before any wrapping. Other counts of a text or character
  // wrap modulo 2^64: 2^64 + 3 gives 3 copies, 2^64 gives 0, and an unsigned 2^63 becomes -2^63.
  // Those last two yield a Text of length 0, not Empty, because the count itself was positive.
  // Copies of text merge into a single Text, with lengths multiplied as in 2 * 2 = 4, while copies
  // of a line stay separate nodes joined by Cat.
  const std::vector<Case> cases = {
      {"zero", stimes(0, ab), "Empty"},
      {"negative", stimes(-3, ab), "Empty"},
      {"three chars", stimes(3, a), "Text 3 \"aaa\""},
      {"a text twice", stimes(2, ab), "Text 4 \"abab\""},
      {"a surrogate becomes U+FFFD", stimes(2, Doc<Void>(Char(0xD800))), "Text 2 \"\uFFFD\uFFFD\""},
      {"hardline three times", stimes(3, Doc<Void>(hardline())), "Cat Line (Cat Line Line)"},
      {"Fail", stimes(5, Doc<Void>(Fail())), "Fail"},
      {"Empty", stimes(5, Doc<Void>(Empty())), "Empty"},
      {"2^64 + 3 wraps to 3", stimes(two64 + 3, a), "Text 3 \"aaa\""},
      {"2^64 of a line", stimes(two64, Doc<Void>(Line())), "Empty"},
      {"2^64 of a char", stimes(two64, a), "Text 0 \"\""},
      {"2^64 of a text", stimes(two64, ab), "Text 0 \"\""},
      {"an unsigned count above 2^63 wraps negative", stimes(std::uint64_t{1} << 63, ab),
       "Text 0 \"\""},
  };
  for (const Case& k : cases) EXPECT_EQ(shape(k.doc), k.shape) << k.what;
  // A single copy is the document itself, with no new node.
  EXPECT_TRUE(ptrEq(stimes(1, ab), ab));
  const Doc<Void> three = stimes(3, Doc<Void>(line()));
  // The shape is line, then a Cat of line and line, so this compares the first copy with the
  // second.
  EXPECT_TRUE(ptrEq(three.first(), three.second().first())) << "every copy is the same shared node";
}

TEST(Stimes, ATextTooLargeFailsWithOverflowBeforeAnyNodeIsBuilt) {
  const Doc<Void> ab = t("ab");
  // 2^62 copies of two characters make 2^63, one more than the largest signed 64-bit length. The
  // check has to come before the allocation, or the failure would be of another kind.
  try {
    (void)stimes(std::int64_t{1} << 62, ab);
    FAIL() << "expected overflow";
  } catch (const support::FatalError& e) {
    EXPECT_STREQ(e.what(), "overflow");
  }
  // With one character the length is 2^63 - 1 and still fits, so the overflow check passes and it
  // is the memory request that fails.
  EXPECT_THROW((void)stimes(std::numeric_limits<std::int64_t>::max(), Doc<Void>(Char('a'))),
               std::bad_alloc);
}

}  // namespace
