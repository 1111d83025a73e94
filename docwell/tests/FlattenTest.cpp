// Tests of flattening and grouping: the node shape group gives for each kind of
// document, what changesUponFlattening reports and how far it looks, that no
// function of a document is called while grouping, and that flattening a part that
// only the walk itself holds keeps what it reads alive.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Docwell/Internal/Debug.hpp"
#include "Docwell/Render/String.hpp"
#include "OwnProcess.hpp"
#include "Shape.hpp"
#include "support/Show.hpp"

namespace {

using namespace Docwell::Internal;
using docwell_test::shape;

Doc<Void> text(const std::string& s) { return unsafeTextWithoutNewlines(s); }

// A document that fails the test if any layout or analysis reads it.
Doc<Void> untouchable() {
  // Wrapping the throw in defer allows the document to be built, stored in a node and passed on;
  // the exception comes when something first needs its content.
  return Doc<Void>::defer(
      []() -> Doc<Void> { throw std::logic_error("read a part that must stay unread"); });
}

TEST(Group, NodeShapeForEachKindOfDocument) {
  struct Case {
    const char* what;
    Doc<Void> doc;
    std::string grouped;
  };
  // A document that is already flat, or can never be, comes back as it is; otherwise the result is
  // a Union of the flat form and the original. A bare FlatAlt is special: its second side in the
  // Union is just the default, so line() gives Line there, while the nested line keeps its whole
  // FlatAlt. If its flat side can never be flat, the default is returned without being grouped
  // itself.
  const std::vector<Case> cases = {
      {"line flattens to a space", line(), "Union (Char ' ') Line"},
      {"line' flattens to nothing", lineNoSpace(), "Union Empty Line"},
      {"hardline never flattens", hardline(), "Line"},
      {"Fail never flattens", Fail(), "Fail"},
      {"text then a hard break", Cat(text("ab"), Line()), "Cat (Text 2 \"ab\") Line"},
      {"already flat", Nest(3, Cat(Char('a'), Cat(Empty(), text("bc")))),
       "Nest 3 (Cat (Char 'a') (Cat Empty (Text 2 \"bc\")))"},
      {"nested line", Nest(2, line()),
       "Union (Nest 2 (Char ' ')) (Nest 2 (FlatAlt Line (Char ' ')))"},
      {"FlatAlt whose flat side has a hard break gives its default",
       FlatAlt(text("ab"), hardline()), "Text 2 \"ab\""},
      {"FlatAlt whose flat side is flat", FlatAlt(Char('a'), text("xy")),
       "Union (Text 2 \"xy\") (Char 'a')"},
      {"FlatAlt whose flat side changes", FlatAlt(Char('a'), line()),
       "Union (Char ' ') (Char 'a')"},
      {"FlatAlt line hardline is line itself", FlatAlt(line(), hardline()),
       "FlatAlt Line (Char ' ')"},
      {"Cat of flat and changing halves", Cat(text("ab"), Cat(line(), Char('c'))),
       "Union (Cat (Text 2 \"ab\") (Cat (Char ' ') (Char 'c'))) (Cat (Text 2 \"ab\") (Cat (FlatAlt "
       "Line (Char ' ')) (Char 'c')))"},
      {"a hard break inside a FlatAlt's flat side becomes Fail",
       Cat(FlatAlt(Char('a'), Cat(Char('b'), hardline())), Char('c')),
       "Union (Cat (Cat (Char 'b') Fail) (Char 'c')) (Cat (FlatAlt (Char 'a') (Cat (Char 'b') "
       "Line)) (Char 'c'))"},
      {"a Union inside is taken unchanged", Cat(Char('a'), Union(Cat(Char('b'), Line()), Empty())),
       "Union (Cat (Char 'a') (Cat (Char 'b') Line)) (Cat (Char 'a') (Union (Cat (Char 'b') Line) "
       "Empty))"},
  };
  // The Fail row depends on laziness: inside a Cat, a FlatAlt is taken as changeable without a
  // look at its flat side, so the hard break there is found only when the flat form is built, and
  // it becomes Fail. A hard break inside a Union's first side stays Line, because that side is
  // reused unflattened.
  for (const Case& c : cases) EXPECT_EQ(shape(group(c.doc)), c.grouped) << c.what;
}

TEST(Group, AnnotatedDocumentsKeepTheirAnnotationOnBothSides) {
  Doc<int> d = Annotated(7, Cat(Char('a'), line()));
  EXPECT_EQ(shape(group(d)),
            "Union (Annotated 7 (Cat (Char 'a') (Char ' '))) (Annotated 7 (Cat (Char 'a') (FlatAlt "
            "Line (Char ' '))))");
}

TEST(Group, GroupingIsIdempotentOnWhatGroupBuilt) {
  const Doc<Void> once = group(Cat(text("ab"), line()));
  EXPECT_TRUE(ptrEq(group(once), once)) << "a Union comes back as the very same node";
  const Doc<Void> l = line();
  // The flat side has a hard break, so group hands back the default, here l itself. As l is still
  // an ungrouped FlatAlt, a second group does change it, as the shape two lines down shows.
  const Doc<Void> fromFlatAlt = group(FlatAlt(l, hardline()));
  EXPECT_TRUE(ptrEq(fromFlatAlt, l));
  EXPECT_EQ(shape(group(fromFlatAlt)), "Union (Char ' ') Line");
  const Doc<Void> flat = Cat(Char('a'), Char('b'));
  EXPECT_TRUE(ptrEq(group(flat), flat)) << "an already flat document is returned itself";
}

TEST(Group, NeverCallsTheFunctionOfAFunctionNode) {
  // The auto parameter lets one lambda serve all three node kinds, whose functions take different
  // argument types.
  auto refuse = [](auto) -> Doc<Void> { throw std::logic_error("function called by group"); };
  const std::vector<Doc<Void>> docs = {Column(refuse), Nesting(refuse), WithPageWidth(refuse),
                                       Cat(Char('a'), Column(refuse)), Nest(1, Nesting(refuse))};
  // Matched to the documents by index, so both lists must keep the same order. A function's result
  // is unknown while grouping, so its node is assumed to change and gets a Union; the shape shows
  // such a node by name alone and does not call it either.
  const std::vector<std::string> shapes = {"Union Column Column", "Union Nesting Nesting",
                                           "Union WithPageWidth WithPageWidth",
                                           "Union (Cat (Char 'a') Column) (Cat (Char 'a') Column)",
                                           "Union (Nest 1 Nesting) (Nest 1 Nesting)"};
  for (std::size_t i = 0; i < docs.size(); ++i) EXPECT_EQ(shape(group(docs[i])), shapes[i]);
}

TEST(Group, FlattenedFunctionNodesFlattenTheirResults) {
  const Doc<Void> d =
      group(Column([](std::int64_t c) { return Cat(text(std::to_string(c) + "x"), line()); }));
  // Both sides call the same function with 42 and get the text 42x, of length 3, followed by a
  // line. The first side then flattens that result, turning the line into a space, and the second
  // leaves it as it was.
  EXPECT_EQ(shape(d.first().call(std::int64_t{42})), "Cat (Text 3 \"42x\") (Char ' ')");
  EXPECT_EQ(shape(d.second().call(std::int64_t{42})),
            "Cat (Text 3 \"42x\") (FlatAlt Line (Char ' '))");
  const Doc<Void> w = group(WithPageWidth([](const PageWidth&) { return Doc<Void>(hardline()); }));
  // Grouping could not know that the result is a hard break, so the flat side turns into Fail only
  // when the function is called.
  EXPECT_EQ(shape(w.first().call(defaultPageWidth())), "Fail");
}

TEST(ChangesUponFlattening, ResultsAndHowFarTheAnalysisLooks) {
  EXPECT_EQ(changesUponFlattening(Cat(Line(), untouchable())).kind(), NeverFlat)
      << "the right side is not looked at after a NeverFlat left side";
  EXPECT_EQ(changesUponFlattening(Cat(text("ab"), Line())).kind(), NeverFlat);
  EXPECT_EQ(changesUponFlattening(Cat(Char('a'), Empty())).kind(), AlreadyFlat);
  // This holds for the analysis alone. group does examine the flat side of a bare FlatAlt, as its
  // table of shapes shows, since it has to choose between a Union and the default.
  EXPECT_EQ(changesUponFlattening(FlatAlt(untouchable(), untouchable())).kind(), Flattened)
      << "a FlatAlt is Flattened without examining either side";
  EXPECT_EQ(shape(changesUponFlattening(FlatAlt(hardline(), Empty())).value()), "Empty");

  const Doc<Void> x = Cat(Char('a'), Line());
  // The second field throws if read, so this also proves that the analysis leaves it alone.
  const auto u = changesUponFlattening(Union(x, untouchable()));
  ASSERT_EQ(u.kind(), Flattened);
  EXPECT_TRUE(ptrEq(u.value(), x)) << "a Union's first field, itself, not flattened again";
  EXPECT_EQ(shape(group(Cat(Char('b'), Union(x, Empty()))).first()),
            "Cat (Char 'b') (Cat (Char 'a') Line)");
}

TEST(ChangesUponFlattening, OfCatMatchesTheAnalysisOfTheCat) {
  // The pairs cover all three outcomes: the first and last are Flattened, the second is
  // AlreadyFlat, and the third and fourth are NeverFlat because of a hard break on the left or a
  // Fail on the right.
  const std::vector<std::pair<Doc<Void>, Doc<Void>>> pairs = {{Char('a'), line()},
                                                              {text("ab"), Empty()},
                                                              {Line(), Char('a')},
                                                              {Char('a'), Fail()},
                                                              {line(), lineNoSpace()}};
  for (const auto& [x, y] : pairs) {
    const auto pair = changesUponFlatteningOfCat(x, y);
    const auto cat = changesUponFlattening(Cat(x, y));
    ASSERT_EQ(pair.kind(), cat.kind());
    // Only a Flattened result carries a value; asking an AlreadyFlat one for it raises a
    // FatalError.
    if (pair.kind() == Flattened) {
      EXPECT_EQ(shape(pair.value()), shape(cat.value()));
    }
  }
}

TEST(ChangesUponFlattening, FlattenedPartsAreBuiltOnFirstReadAndShared) {
  int calls = 0;
  // The counter goes up when this part is first read. It stays 0 after the analysis and 1 after
  // two readings of the value, so the first reading builds the flat form and the second reuses it.
  const Doc<Void> counted = Doc<Void>::defer([&] {
    ++calls;
    return Doc<Void>(line());
  });
  const auto r = changesUponFlattening(FlatAlt(Char('a'), Cat(counted, Char('b'))));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(shape(r.value()), "Cat (Char ' ') (Char 'b')");
  EXPECT_EQ(shape(r.value()), "Cat (Char ' ') (Char 'b')");
  EXPECT_EQ(calls, 1);
}

// The flattened form of a FlatAlt or Union that nothing but the walk holds: its side
// is read out of the node before the node goes. Each runs in its own process, since
// reading freed memory may crash it.
TEST(FlatForm, SideOfANodeOnlyTheWalkHoldsStaysAlive) {
  using Docwell::Render::String::renderString;
  // Builds a new document on each call and returns it as a temporary. A named copy kept in the
  // test would hold the nodes alive and hide the very case tested here.
  const auto keyValue = [] {
    return group(fuse(FusionDepth::Deep,
                      align(group(text("key") + line() + text("value")))));
  };
  struct Case {
    const char* what;
    std::function<std::string()> run;
    std::string expected;
  };
  // Each expected text is the flat form, so a layout that lost the flat side or read the wrong one
  // would show up as different output even without a crash.
  const std::vector<Case> cases = {
      {"a fused, aligned group inside a group",
       [&] { return renderString(layoutPretty(defaultLayoutOptions(), keyValue())); },
       "key value"},
      {"a fused, aligned FlatAlt inside a group",
       [] {
         // Both sides of the FlatAlt are joined texts, and the broken one has a hard break, so its
         // word would appear if the flat side were not chosen.
         const Doc<Void> d = group(fuse(FusionDepth::Deep,
                                        align(flatAlt(text("broken") + hardline(),
                                                      text("flat") + text(" form")))));
         return renderString(layoutPretty(defaultLayoutOptions(), d));
       },
       "flat form"},
      {"a column function giving a union whose first side is deferred",
       [] {
         // This Union comes into being only when the function is called, and nothing in the test
         // keeps it. Its first side is still unbuilt at that point, so it has to be taken out of
         // the node and then forced.
         const Doc<Void> d = group(Column([](std::int64_t) {
           return Union(Doc<Void>::defer([] { return text("flat"); }), text("broken"));
         }));
         return renderString(layoutPretty(defaultLayoutOptions(), d));
       },
       "flat"},
      {"the debug mirror of the first",
       [&] { return support::show(Debug::diag(keyValue())); },
       "Union (Column [(10,Nesting [(10,Text 9 \"key value\")])]) (Column [(10,Nesting [(10,Union "
       "(Text 9 \"key value\") (Cat (Cat (Text 3 \"key\") (FlatAlt Line (Char ' '))) (Text 5 "
       "\"value\")))])])"},
  };
  // In the last row a function node is shown as a list of pairs of argument and result, here for
  // the argument 10. The flat text has length 9 from 3 + 1 + 5, while the second side of the inner
  // Union keeps the three unjoined parts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DOCWELL_EXPECT_IN_OWN_PROCESS(c.run, c.expected);
  }
}

TEST(FlattenResult, FmapDefersTheFunctionAndReplaceKeepsTheKind) {
  int calls = 0;
  const auto f = FlattenResult<int>::flattened(support::Lazy<int>(20));
  // The comma counts the call and then returns v + 1, so 20 becomes 21. The count shows that fmap
  // stores the function, runs it on the first value() and keeps the result for the second.
  const auto g = f.fmap([&](int v) { return ++calls, v + 1; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(g.value(), 21);
  EXPECT_EQ(g.value(), 21);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f.replace(std::string("x")).value(), "x");
  // Without a value there is nothing to apply the function to, so the kind passes through both
  // fmap and replace.
  EXPECT_EQ(FlattenResult<int>::neverFlat().fmap([](int v) { return v; }).kind(), NeverFlat);
  EXPECT_EQ(FlattenResult<int>::alreadyFlat().replace(1).kind(), AlreadyFlat);
  EXPECT_THROW((void)FlattenResult<int>::alreadyFlat().value(), support::FatalError);
}

}  // namespace
