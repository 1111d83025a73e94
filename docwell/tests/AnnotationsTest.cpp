// Tests of annotations: rewriting those of documents (lazily, node for node) and of
// laid-out streams (the maps, the removal pass with its panic), the folds over a
// stream's annotations and the traversal.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Docwell/Render/String.hpp"
#include "Docwell/Render/Util/Panic.hpp"
#include "Shape.hpp"
#include "support/Monoid.hpp"
#include "support/Show.hpp"

namespace {

using namespace Docwell::Internal;
using docwell_test::shape;
using support::show;
using S = SimpleDocStream<int>;

// Shows the stream itself rather than its rendered text, so two results are equal only if their
// elements and annotations agree too.
std::string laidOut(const Doc<int>& d) { return show(layoutPretty(defaultLayoutOptions(), d)); }

TEST(DocumentAnnotations, AlterReAndUnAnnotate) {
  // The 2 is the stored length, handed in by the caller next to the text.
  const Doc<int> t = Text(2, "hi");
  // unAnnotate drops the node, however deep the annotations are stacked.
  const Doc<int> bare = unAnnotate(annotate(1, t));
  EXPECT_EQ(bare.kind(), DocKind::Text);
  // Identity, not equal shape: with the annotation gone nothing is left to rewrite, so the very
  // node t must come back.
  EXPECT_TRUE(ptrEq(bare, t));
  // The Cat below the two annotations has children of its own, so this case compares the shape and
  // makes no claim about identity.
  const Doc<int> stacked = annotate(1, annotate(2, Cat(Char(U'x'), t)));
  EXPECT_EQ(shape(unAnnotate(stacked)), "Cat (Char 'x') (Text 2 \"hi\")");

  // Two annotations from one: the first is outermost.
  const Doc<int> two = alterAnnotations(
      [](int a) {
        // For the annotation 4 this gives 40 and 41, and the list order becomes the nesting order
        // from the outside in.
        return std::vector<int>{a * 10, a * 10 + 1};
      },
      annotate(4, t));
  EXPECT_EQ(shape(two), "Annotated 40 (Annotated 41 (Text 2 \"hi\"))");
  // A lazily produced list is read as the nested nodes are built.
  const Doc<int> fromList = alterAnnotations(
      [](int a) {
        // Two equal annotations stay two nodes; they are not merged into one.
        return support::LazyList<int>::fromVector({a, a});
      },
      annotate(3, t));
  EXPECT_EQ(shape(fromList), "Annotated 3 (Annotated 3 (Text 2 \"hi\"))");

  // reAnnotate with the identity lays out to the same stream.
  const Doc<int> d = group(Nest(2, annotate(5, Char(U'a')) + Doc<int>(line()) + annotate(6, t)));
  // The content is short enough for the group to be laid out flat, so the line turns into a space
  // and the Nest of 2 leaves no trace in the stream.
  EXPECT_EQ(laidOut(reAnnotate([](int a) { return a; }, d)), laidOut(d));
  // The function may change the annotation type: 5 becomes the string "5", which show prints in
  // quotes.
  EXPECT_EQ(show(layoutPretty(defaultLayoutOptions(),
                              reAnnotate([](int a) { return std::to_string(a); }, d))),
            "SAnnPush \"5\" (SChar 'a' (SAnnPop (SChar ' ' (SAnnPush \"6\" (SText 2 \"hi\" "
            "(SAnnPop SEmpty))))))");

  // `<$` replaces every annotation and keeps the nodes.
  const Doc<int> mixed = annotate(1, Char(U'a')) + annotate(2, annotate(3, Char(U'b')));
  // The nested pair 2 and 3 turns into two nested 9s, so the number of regions stays the same even
  // when their annotations become equal.
  EXPECT_EQ(shape(replace(9, mixed)),
            "Cat (Annotated 9 (Char 'a')) (Annotated 9 (Annotated 9 (Char 'b')))");
  EXPECT_EQ(shape(support::fmap([](int a) { return a + 100; }, mixed)),
            "Cat (Annotated 101 (Char 'a')) (Annotated 102 (Annotated 103 (Char 'b')))");
}

TEST(DocumentAnnotations, SameStructureAndSharedLeaves) {
  const Doc<int> c = Char(U'c');
  const Doc<int> t = Text(3, "abc");
  // Mixes nodes that have children with a Column, whose content exists only once its function is
  // called. The shape of a Column is just its name, so comparing shapes does not call that
  // function.
  const Doc<int> d = FlatAlt(
      Cat(c, t), Union(Nest(2, Line()), Column([](std::int64_t) { return Doc<int>(Empty()); })));
  const Doc<Void> u = unAnnotate(d);
  EXPECT_EQ(shape(u), shape(d));
  // The root has children and is therefore a new node. Wrapping u in Doc<int> gives both sides the
  // same type, which ptrEq needs for the comparison.
  EXPECT_FALSE(ptrEq(Doc<int>(u), d));
  // u.first() is the rewritten Cat. Its two leaves hold no annotation and no child, so they are
  // the original nodes c and t and not copies.
  EXPECT_TRUE(ptrEq(Doc<int>(u.first().first()), c));
  EXPECT_TRUE(ptrEq(Doc<int>(u.first().second()), t));
}

TEST(DocumentAnnotations, RewritingIsLazy) {
  // Both counters are captured by reference and changed during the layout further down, so they
  // have to outlive every document built from these functions.
  int calls = 0;
  int columnCalls = 0;
  const auto count = [&calls](int a) {
    ++calls;
    return std::vector<int>{a};
  };
  // The fallback of a choice the layout does not take is never rewritten.
  const Doc<int> d = Union(annotate(1, Char(U'a')), annotate(2, Char(U'b'))) +
                     Column([&columnCalls](std::int64_t) {
                       ++columnCalls;
                       return Doc<int>(annotate(3, Char(U'c')));
                     });
  const Doc<int> r = alterAnnotations(count, d);
  // Building the rewritten document runs neither the annotation function nor the column function;
  // both wait until the layout reads the parts concerned.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(columnCalls, 0);
  // The choice takes its first branch, 'a', and the column adds 'c'. The function thus ran for
  // annotations 1 and 3 but not for the 2 around 'b', which makes two calls, and the column
  // function ran once.
  EXPECT_EQ(Docwell::Render::String::renderString(layoutPretty(defaultLayoutOptions(), r)), "ac");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(columnCalls, 1);

  // reAnnotate calls its function only when the new annotation is read.
  int mapped = 0;
  const Doc<int> m = reAnnotate(
      [&mapped](int a) {
        ++mapped;
        return a;
      },
      annotate(1, Char(U'x')));
  // One annotation always maps to one here, so the node kind is known without calling the
  // function. alterAnnotations cannot know it that early, since the length of the returned list
  // decides how many nodes there are.
  EXPECT_EQ(m.kind(), DocKind::Annotated);
  EXPECT_EQ(mapped, 0);
  EXPECT_EQ(m.annotation(), 1);
  EXPECT_EQ(mapped, 1);
}

TEST(StreamAnnotations, UnReAndAlter) {
  // SEmpty() has no annotation type of its own; wrapping it in S supplies the one the enclosing
  // elements need.
  const S s = SAnnPush(1, SChar(U'x', SAnnPop(S(SEmpty()))));
  // Removing a region takes out both its push and its pop, and what stood between them moves up.
  EXPECT_EQ(show(unAnnotateS(s)), "SChar 'x' SEmpty");
  EXPECT_EQ(show(unAnnotateS(S(SFail()))), "SFail");
  EXPECT_EQ(show(reAnnotateS([](int a) { return a * 2; }, s)),
            "SAnnPush 2 (SChar 'x' (SAnnPop SEmpty))");
  EXPECT_EQ(show(replace(std::string("k"), s)), "SAnnPush \"k\" (SChar 'x' (SAnnPop SEmpty))");
  EXPECT_EQ(show(support::fmap([](int a) { return a + 1; }, s)),
            "SAnnPush 2 (SChar 'x' (SAnnPop SEmpty))");

  // A failing map does not fail until an annotation is read.
  const auto failing = reAnnotateS([](int) -> int { throw std::runtime_error("boom"); }, s);
  // The kind and the rest of the stream are readable although the mapped annotation would throw;
  // only annotation() runs the function.
  EXPECT_EQ(failing.kind(), StreamKind::SAnnPush);
  EXPECT_EQ(failing.rest().character(), U'x');
  EXPECT_THROW((void)failing.annotation(), std::runtime_error);

  // Outer region dropped, inner kept; text between them unchanged.
  const S nested =
      SAnnPush(1, SChar(U'a', SAnnPush(2, SChar(U'b', SAnnPop(SAnnPop(S(SEmpty())))))));
  // An odd annotation gives nullopt, which drops its region; an even one is kept unchanged.
  const auto keepEven = [](int a) { return a % 2 ? std::nullopt : std::optional<int>(a); };
  // The pass has to remember for each open region whether its push was written. The first pop
  // closes region 2 and is written; the second closes region 1, whose push was dropped, so it is
  // dropped as well.
  EXPECT_EQ(show(alterAnnotationsS(keepEven, nested)),
            "SChar 'a' (SAnnPush 2 (SChar 'b' (SAnnPop SEmpty)))");
  EXPECT_EQ(show(alterAnnotationsS([](int) { return std::optional<int>(); }, nested)),
            "SChar 'a' (SChar 'b' SEmpty)");
  EXPECT_EQ(show(alterAnnotationsS([](int a) { return std::optional<int>(a + 1); }, nested)),
            "SAnnPush 2 (SChar 'a' (SAnnPush 3 (SChar 'b' (SAnnPop (SAnnPop SEmpty)))))");
  // A region left open at the end is passed on.
  EXPECT_EQ(show(alterAnnotationsS(keepEven, SAnnPush(2, S(SEmpty())))), "SAnnPush 2 SEmpty");
}

TEST(StreamAnnotations, UnpairedPopPanicsWhereItIsRead) {
  // The pop after 'a' has no push before it, so the removal pass finds no open region when it gets
  // there.
  const S s = SChar(U'a', SAnnPop(SChar(U'b', S(SEmpty()))));
  const auto altered = alterAnnotationsS([](int a) { return std::optional<int>(a); }, s);
  // Reading the first element does not look ahead to the bad pop, so nothing is raised yet.
  EXPECT_EQ(altered.kind(), StreamKind::SChar);
  try {
    (void)altered.rest().kind();
    // FAIL records a failure and returns from the test; it throws no FatalError, so the handler
    // below does not swallow it.
    FAIL() << "no panic";
  } catch (const support::FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("empty"), std::string::npos) << e.what();
  }
  // The same panic as the one the renderers raise.
  std::string expected;
  // The expected text is taken from the panic function itself, so rewording that message needs no
  // change here. Only its first line is kept; whatever what() holds after a line break plays no
  // part in the comparison.
  try {
    Docwell::Render::Util::Panic::panicPeekedEmpty();
  } catch (const support::FatalError& e) {
    expected = std::string(e.what()).substr(0, std::string(e.what()).find('\n'));
  }
  // Here the pop is the first element, so asking the altered stream for its own kind is enough to
  // raise the panic.
  try {
    (void)alterAnnotationsS([](int a) { return std::optional<int>(a); }, S(SAnnPop(S(SEmpty()))))
        .kind();
    FAIL() << "no panic";
  } catch (const support::FatalError& e) {
    EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
  }
}

TEST(StreamAnnotations, LongStreamsInALoop) {
  constexpr int n = 1000000;
  S s = SEmpty();
  // Each round puts a pair in front of the stream so far, so the finished stream starts with
  // annotation n - 1 and ends with annotation 0.
  for (int i = 0; i < n; ++i) s = SAnnPush(i, SAnnPop(s));
  s = SChar(U'x', s);
  // After 'x' a single read has to pass over two million elements to reach SEmpty. A pass that
  // used one call per dropped element could exhaust the call stack here.
  EXPECT_EQ(show(unAnnotateS(s)), "SChar 'x' SEmpty");
  EXPECT_EQ(show(alterAnnotationsS([](int) { return std::optional<int>(); }, s)),
            "SChar 'x' SEmpty");
  // Only pushes count as annotations, so the result is n although pushes and pops together are 2n.
  EXPECT_EQ(length(s), n);
}

// ---------------------------------------------------------------------------
// Folds and the traversal
// ---------------------------------------------------------------------------

S annotations(const std::vector<int>& as) {
  // Built from the last annotation to the first, because an element can only be put in front. Each
  // annotation gets a closed region around one dot, so the folds also meet text and pops that they
  // must skip.
  S s = SEmpty();
  for (auto it = as.rbegin(); it != as.rend(); ++it) s = SAnnPush(*it, SChar(U'.', SAnnPop(s)));
  return s;
}

TEST(StreamFolds, Queries) {
  // The unpaired pop does not disturb the folds, which take values from pushes only. With no push,
  // sum and product give their neutral values 0 and 1.
  const S none = SChar(U'a', SAnnPop(S(SEmpty())));
  EXPECT_EQ(length(none), 0);
  EXPECT_TRUE(null(none));
  EXPECT_TRUE(toList(none).null());
  EXPECT_EQ(sum(none), 0);
  EXPECT_EQ(product(none), 1);
  // These four have no neutral value to fall back on, so each must raise an error that starts with
  // its own name. Wrapping the calls in functions delays them until they run inside the try block.
  for (auto [name, call] : std::vector<std::pair<std::string, std::function<void()>>>{
           {"maximum", [&] { (void)maximum(none); }},
           {"minimum", [&] { (void)minimum(none); }},
           {"foldr1", [&] { (void)foldr1([](int a, int b) { return a + b; }, none); }},
           {"foldl1", [&] { (void)foldl1([](int a, int b) { return a + b; }, none); }}}) {
    try {
      call();
      FAIL() << name;
    } catch (const support::FatalError& e) {
      EXPECT_EQ(std::string(e.what()), name + ": empty structure");
    }
  }

  const S s = annotations({3, 1, 3});
  EXPECT_EQ(length(s), 3);
  // 3 + 1 + 3 = 7, and the product below is 3 * 1 * 3 = 9.
  EXPECT_EQ(sum(s), 7);
  EXPECT_EQ(product(s), 9);
  EXPECT_EQ(minimum(s), 1);
  EXPECT_TRUE(elem(1, s));
  EXPECT_FALSE(elem(2, s));
  EXPECT_EQ(toList(s).toVector(), (std::vector<int>{3, 1, 3}));
  // Subtraction shows the grouping: from the right 3 - (1 - 3) = 5, from the left (3 - 1) - 3 =
  // -1.
  EXPECT_EQ(foldr1([](int a, int b) { return a - b; }, s), 3 - (1 - 3));
  EXPECT_EQ(foldl1([](int a, int b) { return a - b; }, s), (3 - 1) - 3);
  // Starts at the last annotation and appends towards the first: "", "3", "31", "313".
  EXPECT_EQ(
      foldrStrict([](int a, std::string acc) { return acc + std::to_string(a); }, std::string(), s),
      "313");
  EXPECT_EQ(foldl([](std::string acc, int a) { return acc + std::to_string(a); }, std::string(), s),
            "313");
  EXPECT_EQ(foldMapStrict<std::string>([](int a) { return std::to_string(a); }, s), "313");
  EXPECT_EQ(foldMap<std::string>([](int a) { return std::to_string(a); }, s), "313");
  // The Foldable instance gives a vector directly, while the free toList above gives a lazy list
  // that still has to be converted.
  EXPECT_EQ(support::Foldable<S>::toList(s), (std::vector<int>{3, 1, 3}));
  // One annotation: returned without calling the function.
  EXPECT_EQ(foldr1([](int, int) -> int { throw std::logic_error("called"); }, annotations({4})), 4);
  EXPECT_EQ(foldl1([](int, int) -> int { throw std::logic_error("called"); }, annotations({4})), 4);

  // Of equal annotations, the earliest is the extreme.
  struct Tagged {
    // Comparison looks at the key alone, so the tag reveals which of several equal annotations a
    // fold returned.
    int key;
    char tag;
    bool operator==(const Tagged& o) const { return key == o.key; }
    auto operator<=>(const Tagged& o) const { return key <=> o.key; }
  };
  using T = SimpleDocStream<Tagged>;
  const T tagged =
      SAnnPush(Tagged{3, 'a'}, SAnnPush(Tagged{1, 'b'}, SAnnPush(Tagged{3, 'c'}, T(SEmpty()))));
  // The maximum key 3 occurs with tags 'a' and 'c'. A fold that replaced its candidate on equality
  // would return 'c'.
  EXPECT_EQ(maximum(tagged).tag, 'a');
  const T ties = SAnnPush(Tagged{2, 'x'}, SAnnPush(Tagged{2, 'y'}, T(SEmpty())));
  EXPECT_EQ(maximum(ties).tag, 'x');
  EXPECT_EQ(minimum(ties).tag, 'x');
}

TEST(StreamFolds, StopEarlyAndStopAtTheEnd) {
  // The rest of the stream is a failure: anything that reads past the first
  // annotation raises it.
  const S poisoned = SAnnPush(5, S::defer([]() -> S { throw std::runtime_error("read too far"); }));
  EXPECT_FALSE(null(poisoned));
  // The search stops at the match; looking for another value would read on and raise the error.
  EXPECT_TRUE(elem(5, poisoned));
  EXPECT_EQ(toList(poisoned).head(), 5);
  // The function gets the fold of the rest as a Lazy value and never forces it, so the deferred
  // part stays unread.
  EXPECT_EQ(foldr([](int a, const support::Lazy<int>&) { return a; }, 0, poisoned), 5);
  EXPECT_EQ(
      foldMap<support::First<int>>([](int a) { return support::First<int>{a}; }, poisoned).getFirst,
      std::optional<int>(5));
  // A count needs the end of the stream, so this fold does run into the failure.
  EXPECT_THROW((void)length(poisoned), std::runtime_error);
  // Nothing after SFail or SEmpty counts.
  EXPECT_EQ(length(S(SFail())), 0);
  // Forcing rest at each step gives 1 + (2 + (3 + 0)) = 6.
  EXPECT_EQ(foldr([](int a, const support::Lazy<int>& rest) { return a + rest.force(); }, 0,
                  annotations({1, 2, 3})),
            6);
}

TEST(StreamFolds, TraverseInStreamOrder) {
  const S s = SAnnPush(1, SChar(U'a', SAnnPop(SAnnPush(2, SLine(3, SAnnPop(S(SEmpty())))))));
  std::vector<int> seen;
  // Identity adds no effect of its own, so seen records just the order in which the annotations
  // are visited. The characters, the line and the pops are carried over unchanged.
  const auto r = support::Traversable<S>::traverse(
      [&seen](int a) {
        seen.push_back(a);
        return support::Identity<std::string>{std::to_string(a * 10)};
      },
      s);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(show(r.value),
            "SAnnPush \"10\" (SChar 'a' (SAnnPop (SAnnPush \"20\" (SLine 3 (SAnnPop SEmpty)))))");
  // A failing effect fails the whole; a stream ending in SFail keeps it.
  const auto none = support::Traversable<S>::traverse(
      [](int a) { return a == 2 ? std::nullopt : std::optional<int>(a); }, s);
  // The function succeeds for 1 and fails for 2, and that one failure leaves no stream at all
  // rather than a partial one.
  EXPECT_FALSE(none.has_value());
  const auto kept = support::Traversable<S>::traverse([](int a) { return std::optional<int>(a); },
                                                      S(SAnnPush(1, S(SFail()))));
  ASSERT_TRUE(kept.has_value());
  // SFail is the end of a stream here and not a failing effect, so the traversal succeeds and
  // hands it on.
  EXPECT_EQ(show(*kept), "SAnnPush 1 SFail");
  EXPECT_EQ(show(rebuildPush(4, rebuildPop(S(SEmpty())))), "SAnnPush 4 (SAnnPop SEmpty)");
}

}  // namespace
