// Tests of the tree form (the conversion table, its malformed streams and panics,
// the tree renderer and annotation maps) and of the style stack machine and its
// stream renderer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Docwell/Render/Util/Panic.hpp"
#include "Docwell/Render/Util/SimpleDocTree.hpp"
#include "Docwell/Render/Util/StackMachine.hpp"
#include "Raised.hpp"

namespace {

using namespace Docwell::Internal;
namespace Panic = Docwell::Render::Util::Panic;
namespace sm = Docwell::Render::Util::StackMachine;
using namespace Docwell::Render::Util::SimpleDocTree;
using S = SimpleDocStream<int>;
using T = SimpleDocTree<int>;

using docwell_test::messageOf;
// The expected messages are taken by raising each panic once at start-up, so the tables compare
// against what the panic functions really say and need no copy of the wording.
const std::string uncaught = messageOf(Panic::panicUncaughtFail);
const std::string unconsumed = messageOf(Panic::panicInputNotFullyConsumed);
const std::string unpaired = messageOf(Panic::panicUnpairedPop);

// The common tail of the sample streams. The streams below are written from the outside in and
// close with this element.
const S end = S(SEmpty());

TEST(TreeForm, ConversionTable) {
  struct Case {
    const char* what;
    S stream;
    T tree;
  };
  // One rule applies at the top level and inside a region: no elements give STEmpty, one stands
  // for itself, and two or more are gathered in an STConcat. The text row pairs "hi" with length 5
  // to show that the length is copied from the stream and not measured.
  const std::vector<Case> cases = {
      {"empty", end, STEmpty<int>()},
      {"one element is itself", SChar(U'a', end), STChar<int>(U'a')},
      {"two are a concat", SChar(U'a', SChar(U'b', end)),
       STConcat<int>({STChar<int>(U'a'), STChar<int>(U'b')})},
      {"carried length kept", SText(5, "hi", end), STText<int>(5, "hi")},
      {"line", SLine(4, end), STLine<int>(4)},
      {"empty region", SAnnPush(7, SAnnPop(end)), STAnn<int>(7, STEmpty<int>())},
      {"region of one", SAnnPush(7, SChar(U'a', SAnnPop(end))), STAnn<int>(7, STChar<int>(U'a'))},
      {"region of two", SAnnPush(7, SChar(U'a', SLine(0, SAnnPop(end)))),
       STAnn<int>(7, STConcat<int>({STChar<int>(U'a'), STLine<int>(0)}))},
      {"nested and followed",
       SAnnPush(1, SAnnPush(2, SText(1, "x", SAnnPop(SAnnPop(SChar(U'y', end)))))),
       STConcat<int>({STAnn<int>(1, STAnn<int>(2, STText<int>(1, "x"))), STChar<int>(U'y')})},
  };
  // Trees are compared by structure, so a needless STConcat around a single element would fail
  // here.
  for (const Case& c : cases) EXPECT_EQ(treeForm(c.stream), c.tree) << c.what;
}

TEST(TreeForm, MalformedStreamsRaiseTheirPanic) {
  struct Case {
    const char* what;
    S stream;
    // A reference is enough because the three messages live at namespace scope and outlast the
    // table.
    const std::string& message;
  };
  // What matters is where reading stops. A stray end mark stops it at the top level with input
  // left over, so the message is the unconsumed one, even when an SFail stands behind the mark and
  // is never reached. When SFail is reached first, its own panic wins, also with a region still
  // open.
  const std::vector<Case> cases = {
      {"stray end mark first", SAnnPop(SChar(U'a', end)), unconsumed},
      {"region never closed", SAnnPush(1, SChar(U'a', end)), unconsumed},
      {"stop before a later failure", SChar(U'a', SAnnPop(S(SFail()))), unconsumed},
      {"failure at top level", SChar(U'a', S(SFail())), uncaught},
      {"failure inside an unclosed region", SAnnPush(1, SChar(U'a', S(SFail()))), uncaught},
      {"failure inside a closed region", SAnnPush(1, S(SFail())), uncaught},
  };
  for (const Case& c : cases)
    EXPECT_EQ(messageOf([&] { (void)treeForm(c.stream); }), c.message) << c.what;
}

TEST(TreeForm, DeepNestingNeedsNoDeepStackToConvertOrFree) {
  S s = end;
  const int depth = 100000;
  // The stream is built from its tail: the end marks, then the character, then the start marks.
  // The last mark added is the outermost, so the outside of the tree carries depth - 1.
  for (int i = 0; i < depth; ++i) s = SAnnPop(s);
  s = SChar(U'z', s);
  for (int i = 0; i < depth; ++i) s = SAnnPush(i, s);
  const T t = treeForm(s);
  const T* p = &t;
  // The walk goes from the outermost region inwards, so the expected annotation counts down. It
  // follows a pointer in a loop and needs no recursion of its own.
  for (int i = depth - 1; i >= 0; --i) {
    // A wrong kind must end the test here, because the step below takes the first child of a node
    // that might have none.
    ASSERT_EQ(p->kind, TreeKind::STAnn);
    ASSERT_EQ(*p->ann, i);
    p = &p->children.front();
  }
  EXPECT_EQ(*p, STChar<int>(U'z'));
}

TEST(TreeRender, LinesTextsAndDecoration) {
  std::vector<std::string> calls;
  // Records each piece of text it is handed, so the number and order of calls can be checked as
  // well as the joined output.
  auto text = [&](const std::string& s) {
    calls.push_back(s);
    return s;
  };
  // Puts the annotation inside the bracket, so the output shows which region was decorated.
  auto brackets = [](int a, const std::string& in) { return "[" + std::to_string(a) + in + "]"; };
  // A line break is two calls, the second with the empty text for indentation 0.
  EXPECT_EQ(renderSimplyDecorated<std::string>(text, brackets, STLine<int>(0)), "\n");
  // The plain renderer asks for the line feed and the indentation separately, and it makes the
  // second call even when there are no spaces to write.
  EXPECT_EQ(calls, (std::vector<std::string>{"\n", ""}));
  // The stored length 99 does not agree with "ab" and must have no effect on the output. The empty
  // concat at the end must add nothing.
  const T t = STConcat<int>({STAnn<int>(1, STConcat<int>({STText<int>(99, "ab"), STLine<int>(2)})),
                             STChar<int>(U'c'), STConcat<int>({})});
  // The region gives "ab", a line feed and two spaces, which the brackets turn into "[1ab\n  ]";
  // "c" follows outside.
  EXPECT_EQ(renderSimplyDecorated<std::string>(text, brackets, t), "[1ab\n  ]c");
  // In an applicative context a line break is one call of text.
  calls.clear();
  // Wraps the recording function, so the calls of the applicative renderer land in the same list.
  auto textA = [&](const std::string& s) { return std::optional<std::string>(text(s)); };
  // Decorates a present value and hands an absent one on, so a failure inside a region is not
  // hidden by its decoration.
  auto bracketsA = [&](int a, const std::optional<std::string>& in) {
    return in ? std::optional<std::string>(brackets(a, *in)) : std::nullopt;
  };
  EXPECT_EQ(renderSimplyDecoratedA<std::optional<std::string>>(textA, bracketsA, t),
            std::optional<std::string>("[1ab\n  ]c"));
  // The line feed and its two spaces arrive as one string here, where the plain renderer would
  // make two calls. The empty concat causes no call.
  EXPECT_EQ(calls, (std::vector<std::string>{"ab", "\n  ", "c"}));
  // An empty concat is a success with empty output, not an absent value.
  EXPECT_EQ(renderSimplyDecoratedA<std::optional<std::string>>(textA, bracketsA, STConcat<int>({})),
            std::optional<std::string>(""));
}

TEST(TreeMaps, AlterReAnnotateUnAnnotate) {
  const T c = STChar<int>(U'c');
  EXPECT_EQ(alterAnnotationsST(
                [](int a) {
                  // For 5 this returns 5 and 6. The first becomes the outer region and the second
                  // the one inside it.
                  return std::vector<int>{a, a + 1};
                },
                STAnn<int>(5, c)),
            STAnn<int>(5, STAnn<int>(6, c)));
  // An empty result removes the region but keeps what it held.
  EXPECT_EQ(alterAnnotationsST([](int) { return std::vector<int>{}; }, STAnn<int>(5, c)), c);
  // The annotation type may change. The content is rebuilt as a tree of the new type, though it
  // holds no annotation itself.
  EXPECT_EQ(reAnnotateST([](int a) { return std::to_string(a); }, STAnn<int>(5, c)),
            STAnn<std::string>("5", STChar<std::string>(U'c')));
  // No flattening of the concat that an annotation held.
  const T p = STChar<int>(U'p'), q = STChar<int>(U'q'), r = STLine<int>(1);
  // Removing the region leaves its concat as one child of the outer concat, so the result still
  // has two children and not three.
  EXPECT_EQ(unAnnotateST<int>(STConcat<int>({STAnn<int>(1, STConcat<int>({p, q})), r})),
            STConcat<int>({STConcat<int>({p, q}), r}));
}

TEST(TreeForms, TextFormAndOrdering) {
  struct Case {
    T tree;
    int prec;
    const char* text;
  };
  // At precedence 11 a constructor with fields is put in parentheses and one without fields is
  // not. Negative numbers are put in parentheses as fields, and a quote inside a text is escaped.
  const std::vector<Case> cases = {
      {STConcat<int>({STEmpty<int>(), STChar<int>(U'x')}), 0, "STConcat [STEmpty,STChar 'x']"},
      {STLine<int>(2), 11, "(STLine 2)"},
      {STEmpty<int>(), 11, "STEmpty"},
      {STAnn<int>(-1, STText<int>(-3, "a\"b")), 0, "STAnn (-1) (STText (-3) \"a\\\"b\")"},
  };
  for (const Case& c : cases) {
    // The printer appends to its argument, so each row needs a fresh string.
    std::string out;
    support::showsPrec(out, c.prec, c.tree);
    EXPECT_EQ(out, c.text);
  }
  // The constructor decides first; then the fields, left to right.
  EXPECT_LT(STText<int>(99, "zz"), STLine<int>(0));
  // The stored length is compared before the text, so 1 against 2 decides although "zz" sorts
  // after "a".
  EXPECT_LT(STText<int>(1, "zz"), STText<int>(2, "a"));
  // The annotation decides before the child is looked at; by their constructors alone, STLine
  // would sort after STEmpty.
  EXPECT_LT(STAnn<int>(1, STLine<int>(9)), STAnn<int>(2, STEmpty<int>()));
  // When one list of children is the start of the other, the shorter one is smaller.
  EXPECT_LT(STConcat<int>({STChar<int>(U'a')}), STConcat<int>({STChar<int>(U'a'), STEmpty<int>()}));
  // The first differing child decides before the number of children does.
  EXPECT_GT(STConcat<int>({STChar<int>(U'b')}), STConcat<int>({STChar<int>(U'a'), STEmpty<int>()}));
}

TEST(UniqueParser, ChoiceAndRepetition) {
  using P = UniqueParser<int, char>;
  // Reads one step from a state below 3.
  const P step([](const int& s) {
    // State 0 gives 'a' and state 1, and so on up to 'c' at state 2. From state 3 on the parser
    // fails.
    return s < 3 ? std::optional<std::pair<char, int>>(std::in_place, static_cast<char>('a' + s),
                                                       s + 1)
                 : std::nullopt;
  });
  // Three steps succeed from state 0. The fourth fails at state 3, which ends the repetition
  // without failing the whole.
  const auto all = many(step).runParser()(0);
  // The result must be present before its fields are read through the optional.
  ASSERT_TRUE(all);
  EXPECT_EQ(all->first, (std::vector<char>{'a', 'b', 'c'}));
  EXPECT_EQ(all->second, 3);
  // many of a parser that fails at once: no results, the state unchanged; some fails.
  const auto none = many(step).runParser()(5);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->first.empty());
  EXPECT_EQ(none->second, 5);
  // some needs at least one success, so the failure that many accepts makes it fail.
  EXPECT_FALSE(some(step).runParser()(5));
  // The choice runs its second parser on the unchanged input.
  const auto chosen = (fail<int, char>("ignored") | pure<int>('z')).runParser()(7);
  // The second parser still sees state 7, and pure returns it without moving on.
  EXPECT_EQ(chosen, (std::optional<std::pair<char, int>>(std::in_place, 'z', 7)));
  // The second parser is built from the first one's letter, and the inner function joins the two.
  const auto two = bind(step, [&](char x) {
    return fmap([x](char y) { return std::string{x, y}; }, step);
  });
  // State 1 gives 'b', state 2 gives 'c', and state 3 remains.
  EXPECT_EQ(two.runParser()(1),
            (std::optional<std::pair<std::string, int>>(std::in_place, "bc", 3)));
  // The first step succeeds with 'c', but the second fails at state 3, so the whole pair is lost.
  EXPECT_FALSE(two.runParser()(2));
}

TEST(StackMachine, Operations) {
  using Stack = std::vector<int>;
  // Both machines leave their mark on the run: the push changes the stack and the write adds
  // output.
  const auto m = sm::then(sm::pushStyle<std::string>(1), sm::writeOutput<int>(std::string("w")));
  // The back of the vector is the top of the stack, so pushing 1 onto {0} gives {0, 1}.
  EXPECT_EQ(sm::execStackMachine(Stack{0}, m), (std::pair<std::string, Stack>{"w", {0, 1}}));
  // A run returns three things in order: the result, the output and the stack that is left.
  const auto [top, w, rest] = sm::unsafePopStyle<std::string, int>().run(Stack{2, 9});
  EXPECT_EQ(top, 9);
  EXPECT_EQ(rest, Stack{2});
  const auto peeked = sm::unsafePeekStyle<std::string, int>().run(Stack{2, 9});
  EXPECT_EQ(std::get<0>(peeked), 9);
  // Peeking returns the top style and leaves the stack as it was.
  EXPECT_EQ(std::get<2>(peeked), (Stack{2, 9}));
  // With no style on the stack there is nothing to return, so a pop raises its own panic; a peek
  // has a separate one.
  EXPECT_EQ(messageOf([] { (void)sm::unsafePopStyle<std::string, int>().run({}); }),
            messageOf(Panic::panicPoppedEmpty));
  EXPECT_EQ(messageOf([] { (void)sm::unsafePeekStyle<std::string, int>().run({}); }),
            messageOf(Panic::panicPeekedEmpty));
  // bind sees the stack and result the first machine left; outputs in order.
  const auto popWrite = sm::bind(sm::unsafePopStyle<std::string, int>(),
                                 [](int s) { return sm::writeOutput<int>(std::to_string(s)); });
  // "<" is written first, then 8 is popped from {4, 8} and written as text, which gives "<8" and
  // leaves {4}.
  const auto both = sm::then(sm::writeOutput<int>(std::string("<")), popWrite);
  EXPECT_EQ(sm::execStackMachine(Stack{4, 8}, both), (std::pair<std::string, Stack>{"<8", {4}}));
  // fmap changes the result alone. pure needs no style, so an empty stack is enough to run it.
  EXPECT_EQ(
      std::get<0>(sm::fmap([](int x) { return x * 2; }, sm::pure<std::string, int>(21)).run({})),
      42);
}

TEST(StackMachine, StreamRendererCallsInStreamOrder) {
  std::vector<std::string> calls;
  auto text = [&](const std::string& s) {
    calls.push_back("t:" + s);
    return s;
  };
  auto push = [&](int a) {
    calls.push_back("push " + std::to_string(a));
    return std::string("[");
  };
  auto pop = [&](int a) {
    calls.push_back("pop " + std::to_string(a));
    return std::string("]");
  };
  // An end mark carries no annotation. The renderer must remember the open ones on its stack, so
  // the first end mark closes 2 and the last one closes 1.
  const S s = SAnnPush(1, SAnnPush(2, SText(3, "abc", SAnnPop(SLine(0, SLine(2, SAnnPop(end)))))));
  EXPECT_EQ(sm::renderSimplyDecorated<std::string>(text, push, pop, s), "[[abc]\n\n  ]");
  // The line feed is computed once; each break's indentation is its own call.
  EXPECT_EQ(calls, (std::vector<std::string>{"push 1", "push 2", "t:abc", "pop 2", "t:\n",
                                             "t:", "t:  ", "pop 1"}));
  // In an applicative context: the same text, effects in stream order, and pure of
  // the empty output for the empty stream.
  calls.clear();
  // The three wrappers call the recording functions, so the applicative run can be held to the
  // same list of calls.
  auto textA = [&](const std::string& t) { return std::optional<std::string>(text(t)); };
  auto pushA = [&](int a) { return std::optional<std::string>(push(a)); };
  auto popA = [&](int a) { return std::optional<std::string>(pop(a)); };
  EXPECT_EQ(sm::renderSimplyDecoratedA<std::optional<std::string>>(textA, pushA, popA, s),
            std::optional<std::string>("[[abc]\n\n  ]"));
  EXPECT_EQ(calls, (std::vector<std::string>{"push 1", "push 2", "t:abc", "pop 2", "t:\n",
                                             "t:", "t:  ", "pop 1"}));
  EXPECT_EQ(sm::renderSimplyDecoratedA<std::optional<std::string>>(textA, pushA, popA, end),
            std::optional<std::string>(""));
  auto refuse = [](const std::string&) { return std::optional<std::string>(); };
  // The first text refuses, and that makes the entire result absent, not a partial text.
  EXPECT_EQ(sm::renderSimplyDecoratedA<std::optional<std::string>>(refuse, pushA, popA, s),
            std::nullopt);
  struct Case {
    const char* what;
    S stream;
    const std::string& message;
  };
  // The renderer finds a stray end mark by its empty stack and reports it as unpaired, where the
  // tree conversion speaks of unconsumed input. A style still on the stack at the end of the
  // stream is the unconsumed case.
  const std::vector<Case> cases = {
      {"failure inside a region", SAnnPush(1, S(SFail())), uncaught},
      {"stray end mark", SAnnPop(end), unpaired},
      {"region open at the end", SAnnPush(1, end), unconsumed},
  };
  for (const Case& c : cases) {
    // The same row goes through the plain and the applicative renderer, and both must raise the
    // same panic.
    EXPECT_EQ(
        messageOf([&] { (void)sm::renderSimplyDecorated<std::string>(text, push, pop, c.stream); }),
        c.message)
        << c.what;
    EXPECT_EQ(messageOf([&] {
                (void)sm::renderSimplyDecoratedA<std::optional<std::string>>(textA, pushA, popA,
                                                                             c.stream);
              }),
              c.message)
        << c.what;
  }
}

}  // namespace
