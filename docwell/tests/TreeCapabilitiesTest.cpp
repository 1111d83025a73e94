// Tests of the tree's mapping, folds and traversal, the conversion's tokens, the
// applicative combinators of the unique parser and of the stack machine, and of every
// tree operation on a tree nested 100,000 levels deep.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Docwell/Render/Util/SimpleDocTree.hpp"
#include "Docwell/Render/Util/StackMachine.hpp"
#include "Raised.hpp"

namespace {
// An output that only counts bytes, combined in constant time.
struct Count {
  // The default 0 is what the monoid uses as its empty output.
  std::size_t n = 0;
  // Comparing optional counts in the deep test needs this equality.
  bool operator==(const Count&) const = default;
};

}  // namespace

// A specialization has to stand in a namespace that encloses the template, so the unnamed
// namespace is closed before it and opened again after it. It must also come before the first use
// that needs it.
template <>
struct support::Monoid<Count> {
  static Count mempty() { return {}; }
  // Joining is one addition whatever the size of the output, so a tree of 100,000 levels is not
  // slowed by copying text that grows with the depth.
  static Count mappend(const Count& a, const Count& b) { return {a.n + b.n}; }
};

namespace {

using namespace Docwell::Internal;
namespace sm = Docwell::Render::Util::StackMachine;
namespace tree = Docwell::Render::Util::SimpleDocTree;
using tree::STAnn;
using tree::STChar;
using tree::STConcat;
using tree::STEmpty;
using tree::STLine;
using tree::STText;
using T = tree::SimpleDocTree<int>;
using docwell_test::messageOf;

// Annotations 1..5 in pre-order, at several depths and inside concats.
T sample() {
  // Region 1 holds region 2, a character and region 3, which holds 4; region 5 stands after it. A
  // parent comes before its children and children go left to right, which gives 1 to 5. Plain
  // elements lie in between to show that folds pass over them.
  return STConcat<int>(
      {STAnn<int>(1, STConcat<int>({STAnn<int>(2, STEmpty<int>()), STChar<int>(U'c'),
                                    STAnn<int>(3, STAnn<int>(4, STLine<int>(1)))})),
       STText<int>(1, "x"), STAnn<int>(5, STChar<int>(U'y'))});
}

// Walks a lazy list to its end, so it suits finite lists. It makes the result comparable with a
// vector.
std::vector<int> listed(const support::LazyList<int>& xs) {
  std::vector<int> out;
  for (int x : xs) out.push_back(x);
  return out;
}

std::string digits(int a) { return std::to_string(a); }

TEST(TreeCapabilities, MapKeepsShapeAndReplaceSetsEveryAnnotation) {
  const T c = STChar<int>(U'c');
  const T t = STConcat<int>({STAnn<int>(1, STAnn<int>(2, c)), STLine<int>(3)});
  using TS = tree::SimpleDocTree<std::string>;
  const TS c2 = STChar<std::string>(U'c');
  // The annotations 1 and 2 become "10" and "20". The number 3 of the line is an indentation and
  // stays.
  EXPECT_EQ(support::fmap([](int a) { return std::to_string(a * 10); }, t),
            STConcat<std::string>(
                {STAnn<std::string>("10", STAnn<std::string>("20", c2)), STLine<std::string>(3)}));
  // The old annotations are not looked at; both become "z" in an otherwise equal tree.
  EXPECT_EQ(tree::replace(std::string("z"), t),
            STConcat<std::string>(
                {STAnn<std::string>("z", STAnn<std::string>("z", c2)), STLine<std::string>(3)}));
}

TEST(TreeCapabilities, FoldsSeeAnnotationsInPreOrder) {
  const T t = sample();
  EXPECT_EQ(listed(tree::toList(t)), (std::vector<int>{1, 2, 3, 4, 5}));
  // The capability trait must give the same list as the tree's own function.
  EXPECT_EQ(support::Foldable<T>::toList(t), (std::vector<int>{1, 2, 3, 4, 5}));
  // Annotations are counted, not nodes: the sample has more nodes than its five regions.
  EXPECT_EQ(tree::length(t), 5);
  EXPECT_FALSE(tree::null(t));
  EXPECT_EQ(tree::sum(t), 15);
  EXPECT_EQ(tree::product(t), 120);
  EXPECT_TRUE(tree::elem(4, t));
  EXPECT_FALSE(tree::elem(6, t));
  EXPECT_EQ(tree::maximum(t), 5);
  EXPECT_EQ(tree::minimum(t), 1);
  // Joining strings depends on order, so this also shows that the pieces are combined from left to
  // right.
  EXPECT_EQ(tree::foldMap<std::string>(digits, t), "12345");
  // fold joins the annotations themselves, so they are first turned into strings, which can be
  // joined.
  EXPECT_EQ(tree::fold(tree::reAnnotateST(digits, t)), "12345");
  // The function is first applied to the last annotation and the start value, so "z" ends up
  // innermost, next to 5.
  EXPECT_EQ(tree::foldrStrict([](int a, std::string acc) { return "(" + digits(a) + acc + ")"; },
                              std::string("z"), t),
            "(1(2(3(4(5z)))))");
  // Here the start value meets the first annotation, so "z" sits next to 1.
  EXPECT_EQ(tree::foldl([](std::string acc, int a) { return "(" + acc + digits(a) + ")"; },
                        std::string("z"), t),
            "(((((z1)2)3)4)5)");
  EXPECT_EQ(tree::foldr1([](int a, int b) { return a - b; }, t), 3);    // 1-(2-(3-(4-5)))
  EXPECT_EQ(tree::foldl1([](int a, int b) { return a - b; }, t), -13);  // (((1-2)-3)-4)-5
  // foldr's accumulator is forced only when the step needs it: the first even
  // annotation ends the fold.
  std::vector<int> seen;
  const int firstEven = tree::foldr(
      [&seen](int a, const support::Lazy<int>& rest) {
        // The visit is recorded before the rest can be forced, so the list shows how far the fold
        // went.
        seen.push_back(a);
        // 1 is odd and asks for the rest. 2 is even and returns without forcing, so 3, 4 and 5 are
        // not visited, and the start value -1 is not used.
        return a % 2 == 0 ? a : rest.force();
      },
      -1, t);
  EXPECT_EQ(firstEven, 2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(TreeCapabilities, FoldsOfATreeWithoutAnnotations) {
  // The tree has content but no region, so the folds must treat it as empty.
  const T t = STConcat<int>({STChar<int>(U'a'), STConcat<int>({}), STLine<int>(0)});
  EXPECT_TRUE(tree::null(t));
  EXPECT_EQ(tree::length(t), 0);
  EXPECT_EQ(tree::sum(t), 0);
  // With nothing to combine, a sum is 0 and a product is 1.
  EXPECT_EQ(tree::product(t), 1);
  EXPECT_TRUE(listed(tree::toList(t)).empty());
  auto minus = [](int a, int b) { return a - b; };
  // These four have no start value to fall back on, so an empty structure has to raise an error
  // that names the operation.
  EXPECT_EQ(messageOf([&] { (void)tree::foldr1(minus, t); }), "foldr1: empty structure");
  EXPECT_EQ(messageOf([&] { (void)tree::foldl1(minus, t); }), "foldl1: empty structure");
  EXPECT_EQ(messageOf([&] { (void)tree::maximum(t); }), "maximum: empty structure");
  EXPECT_EQ(messageOf([&] { (void)tree::minimum(t); }), "minimum: empty structure");
}

TEST(TreeCapabilities, TraverseRunsEffectsInPreOrderAndRebuildsTheShape) {
  const T t = sample();
  std::vector<int> seen;
  // Records the order in which the effects run and succeeds each time with twice the value.
  auto doubled = [&seen](int a) {
    seen.push_back(a);
    return std::optional<int>(a * 2);
  };
  // The expected tree comes from the pure map, so the traversal must change the annotations and
  // nothing else.
  EXPECT_EQ(tree::traverse(doubled, t),
            std::optional<T>(tree::reAnnotateST([](int a) { return a * 2; }, t)));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
  // A failure decides the result; the effects after it are not run.
  seen.clear();
  auto refuseThree = [&seen](int a) {
    seen.push_back(a);
    return a == 3 ? std::nullopt : std::optional<int>(a);
  };
  // The refusal at 3 makes the result absent. It goes through the trait, which must stop as early
  // as the tree's own function.
  EXPECT_EQ(support::Traversable<T>::traverse(refuseThree, t), std::nullopt);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  // An effect carried by the context itself accumulates in pre-order too.
  const auto written =
      tree::traverse([](int a) { return support::Const<std::string, int>{std::to_string(a)}; }, t);
  // The Const context keeps just its string and holds no tree, so the joined digits are all there
  // is to check.
  EXPECT_EQ(written.value, "12345");
  // In the list context every combination of choices is one tree.
  const T two = STConcat<int>({STAnn<int>(1, STEmpty<int>()), STAnn<int>(2, STEmpty<int>())});
  // Each annotation offers itself and its negative. The later one varies fastest: (1, 2), (1, -2),
  // (-1, 2), (-1, -2).
  const auto choices = tree::mapM([](int a) { return std::vector<int>{a, -a}; }, two);
  // The size is asserted first, because the next check reads the element at index 1.
  ASSERT_EQ(choices.size(), 4U);
  EXPECT_EQ(choices[1],
            STConcat<int>({STAnn<int>(1, STEmpty<int>()), STAnn<int>(-2, STEmpty<int>())}));
  // sequenceA runs annotations that are themselves applicative values.
  using TO = tree::SimpleDocTree<std::optional<int>>;
  const TO held =
      STAnn<std::optional<int>>(7, STAnn<std::optional<int>>(8, STChar<std::optional<int>>(U'q')));
  // With both annotations present, the optional moves from the annotations to the outside of the
  // whole tree.
  EXPECT_EQ(tree::sequenceA(held),
            std::optional<T>(STAnn<int>(7, STAnn<int>(8, STChar<int>(U'q')))));
  // One absent annotation below a present one is enough to make the result absent.
  const TO broken = STAnn<std::optional<int>>(
      7, STAnn<std::optional<int>>(std::nullopt, STEmpty<std::optional<int>>()));
  EXPECT_EQ(tree::sequence(broken), std::nullopt);
}

TEST(Tokens, TextFormAndOrdering) {
  using K = tree::SimpleDocTok<int>;
  struct Case {
    K tok;
    int prec;
    const char* text;
  };
  // The same text rules as for trees: at precedence 11 a token with a field gets parentheses, one
  // without does not, and negative fields get their own at precedence 0 too.
  const std::vector<Case> cases = {
      {tree::TokEmpty<int>(), 11, "TokEmpty"},
      {tree::TokAnnPop<int>(), 11, "TokAnnPop"},
      {tree::TokChar<int>(U'x'), 11, "(TokChar 'x')"},
      {tree::TokText<int>(-1, "a\""), 0, "TokText (-1) \"a\\\"\""},
      {tree::TokLine<int>(2), 0, "TokLine 2"},
      {tree::TokAnnPush<int>(-7), 11, "(TokAnnPush (-7))"},
  };
  for (const Case& c : cases) {
    std::string out;
    support::showsPrec(out, c.prec, c.tok);
    EXPECT_EQ(out, c.text);
  }
  // Constructor order first, whatever the fields; a text's length before its text.
  const std::vector<K> ascending = {tree::TokEmpty<int>(),      tree::TokChar<int>(U'z'),
                                    tree::TokText<int>(0, ""),  tree::TokText<int>(1, "z"),
                                    tree::TokText<int>(2, "a"), tree::TokLine<int>(-5),
                                    tree::TokAnnPush<int>(9),   tree::TokAnnPop<int>()};
  // Neighbours are compared pair by pair. Writing the bound as i + 1 avoids subtracting from an
  // unsigned size.
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_LT(ascending[i], ascending[i + 1]) << i;
    // Equality is checked on the same pair, so it cannot disagree with the ordering.
    EXPECT_NE(ascending[i], ascending[i + 1]) << i;
  }
  EXPECT_EQ(tree::TokText<int>(3, "abc"), tree::TokText<int>(3, "abc"));
}

// Reads one letter from a state below 3: 'a' at 0, 'b' at 1, 'c' at 2.
const tree::UniqueParser<int, char> step([](const int& s) {
  return s < 3
             ? std::optional<std::pair<char, int>>(std::in_place, static_cast<char>('a' + s), s + 1)
             : std::nullopt;
});

template <class A>
std::optional<std::pair<A, int>> gives(A x, int s) {
  // Builds the expected outcome of a run, a result together with the state that is left.
  return std::optional<std::pair<A, int>>(std::in_place, std::move(x), s);
}

TEST(UniqueParser, ApplicativeCombinatorsRunInOrderAndFailTogether) {
  auto pairUp = [](char x, char y) { return std::string{x, y}; };
  // ap needs a parser whose result is a function. The first letter is stored in it and the second
  // is passed later.
  const auto curried = tree::fmap(
      [](char x) {
        return std::function<std::string(char)>([x](char y) { return std::string{x, y}; });
      },
      step);
  // The letter is replaced but the step still runs, so the state moves from 1 to 2.
  EXPECT_EQ(tree::replace(std::string("q"), step).runParser()(1), gives(std::string("q"), 2));
  EXPECT_EQ(tree::liftA2(pairUp, step, step).runParser()(0), gives(std::string("ab"), 2));
  // The function holds 'b' from state 1 and receives 'c' from state 2.
  EXPECT_EQ(tree::ap(curried, step).runParser()(1), gives(std::string("bc"), 3));
  EXPECT_EQ(tree::thenRight(step, step).runParser()(0), gives('b', 2));
  EXPECT_EQ(tree::then(step, step).runParser()(0), gives('b', 2));
  // The first letter is kept, yet the state is 2 because the second parser ran as well.
  EXPECT_EQ(tree::thenLeft(step, step).runParser()(0), gives('a', 2));
  // Each fails when its first parser fails (at 3) or its second does (at 2).
  for (int s : {2, 3}) {
    // From state 2 the first step succeeds and the second fails; from state 3 the first one fails.
    // In neither case may a partial result come out.
    EXPECT_FALSE(tree::liftA2(pairUp, step, step).runParser()(s)) << s;
    EXPECT_FALSE(tree::ap(curried, step).runParser()(s)) << s;
    EXPECT_FALSE(tree::thenRight(step, step).runParser()(s)) << s;
    EXPECT_FALSE(tree::thenLeft(step, step).runParser()(s)) << s;
  }
  // A single step fails from state 3 on, and replacing its result does not turn that into a
  // success.
  EXPECT_FALSE(tree::replace(0, step).runParser()(3));
  // As a support applicative the parser drives a generic traversal: one step per
  // element, in order.
  const auto both = support::Traversable<std::vector<int>>::traverse(
      [](int shift) {
        // Takes one letter from the state and moves it by the element's value, so the output
        // depends on both the element and its position.
        return tree::fmap([shift](char c) { return static_cast<char>(c + shift); }, step);
      },
      std::vector<int>{0, 10});
  // 0 leaves 'a' as it is, and 10 moves 'b' to 'l'. Two elements use two steps, so the state ends
  // at 2.
  EXPECT_EQ(both.runParser()(0), gives(std::vector<char>{'a', 'l'}, 2));
}

TEST(StackMachine, ApplicativeCombinators) {
  using Stack = std::vector<int>;
  using M = sm::StackMachine<std::string, int>;
  const M a = sm::writeOutput<int>(std::string("a"));
  const M b = sm::writeOutput<int>(std::string("b"));
  const auto pop = sm::unsafePopStyle<std::string, int>();
  const auto peek = sm::unsafePeekStyle<std::string, int>();
  // Takes the stack by value and moves it into the machine, so the checks can pass brace lists
  // directly.
  auto run = [](const auto& m, Stack s) { return m.run(std::move(s)); };
  // The first machine runs first; the second sees the stack it left.
  EXPECT_EQ(run(sm::liftA2([](int x, int y) { return x * 10 + y; }, pop, pop), {1, 2}),
            std::tuple(21, std::string(), Stack{}));
  // The result of the write is dropped but its output "a" stays, next to the popped 3.
  EXPECT_EQ(run(sm::thenRight(a, pop), {3}), std::tuple(3, std::string("a"), Stack{}));
  // The peeked 5 is kept as the result although the write runs after it, and the stack still holds
  // 5.
  EXPECT_EQ(run(sm::thenLeft(peek, b), {5}), std::tuple(5, std::string("b"), Stack{5}));
  EXPECT_EQ(run(sm::thenRight(sm::pushStyle<std::string>(4), peek), {}),
            std::tuple(4, std::string(), Stack{4}));
  // The choice of result does not touch the output: both writes appear, in the order of the
  // machines.
  EXPECT_EQ(std::get<1>(run(sm::thenLeft(a, b), {})), "ab");
  EXPECT_EQ(std::get<1>(run(sm::then(b, a), {})), "ba");
  // The function is held in a std::function so that the machine has a result that ap can call.
  const auto negate = sm::pure<std::string, int>(std::function<int(int)>([](int x) { return -x; }));
  EXPECT_EQ(run(sm::ap(negate, pop), {8}), std::tuple(-8, std::string(), Stack{}));
  // The result alone is exchanged; the output "a" and the stack {1} pass through.
  EXPECT_EQ(run(sm::replace(std::string("r"), a), {1}),
            std::tuple(std::string("r"), std::string("a"), Stack{1}));
  // The same through the support capability traits.
  EXPECT_EQ(run(support::liftA2([](int x, int y) { return x - y; }, pop, peek), {1, 2}),
            std::tuple(1, std::string(), Stack{1}));
}

// 100,000 levels alternating STAnn i and an STConcat of the deeper part and a '.'.
T deepTree(int depth) {
  // The innermost node. For an even depth the last level is an annotation, so 100,000 levels end
  // in STAnn 99999 around a concat, and the annotations are the odd numbers below the depth.
  T t = STChar<int>(U'z');
  for (int i = 0; i < depth; ++i) {
    if (i % 2) {
      // Moving the tree hands it on without copying. A copy at each level would make the work grow
      // with the square of the depth.
      t = STAnn<int>(i, std::move(t));
      continue;
    }
    std::vector<T> pair;  // built by moving: an initializer list would copy
    pair.push_back(std::move(t));
    // The deeper part goes in first and the '.' second, so following first children leads to the
    // 'z'.
    pair.push_back(STChar<int>(U'.'));
    t = STConcat<int>(std::move(pair));
  }
  return t;
}

TEST(DeepTree, EveryOperationNeedsNoDeepCallStack) {
  const int depth = 100000;
  const T t = deepTree(depth);
  // Copying and comparing.
  T copy = t;
  // The two trees match all the way down, so the comparison has to reach the innermost node.
  EXPECT_TRUE(copy == t);
  T other = deepTree(depth);
  T* innermost = &other;
  while (!innermost->children.empty()) innermost = &innermost->children.front();
  // The trees now differ in their deepest character alone, 'y' against 'z', so no comparison can
  // be decided early.
  innermost->ch = U'y';
  EXPECT_FALSE(other == t);
  EXPECT_LT(other, t);
  // Assigning over a deep tree also releases the old one, which must work without recursion too.
  copy = other;
  EXPECT_EQ(copy <=> other, std::weak_ordering::equivalent);
  // Rendering: each region's output handed to decorate, which closes it.
  auto text = [](const std::string& s) { return s; };
  const std::string rendered = tree::renderSimplyDecorated<std::string>(
      text,
      [](int, std::string in) {
        in += ')';
        // The text is taken by value, extended by one character and returned, so it can be moved
        // from level to level.
        return in;
      },
      t);
  // One 'z', a '.' for each of the 50,000 concats and a ')' for each of the 50,000 regions.
  EXPECT_EQ(rendered.size(), 1U + depth / 2 + depth / 2);
  // Rendered from the inside out: level 0 adds '.', level 1 adds ')' and level 2 adds '.' again.
  EXPECT_EQ(rendered.substr(0, 4), "z.).");
  // In an applicative context, with an output that combines in constant time.
  const auto counted = tree::renderSimplyDecoratedA<std::optional<Count>>(
      [](const std::string& s) { return std::optional<Count>(Count{s.size()}); },
      [](int, std::optional<Count> in) {
        // Counts the ')' that the plain run appended, so both runs arrive at the same size.
        if (in) ++in->n;
        return in;
      },
      t);
  EXPECT_EQ(counted, std::optional<Count>(Count{rendered.size()}));
  // The text form.
  std::string shown;
  support::showsPrec(shown, 0, t);
  // The start shows the outermost region, its concat and the region two levels further in.
  EXPECT_EQ(shown.substr(0, 32), "STAnn 99999 (STConcat [STAnn 999");
  // The end closes the two outermost concats, each with its '.', and the parentheses opened around
  // them.
  EXPECT_EQ(shown.substr(shown.size() - 25), "STChar '.']),STChar '.'])");
  // Maps, folds and traversal.
  EXPECT_EQ(tree::length(tree::reAnnotateST([](int a) { return a + 1; }, t)), depth / 2);
  // 50,000 regions of 2 add up to the depth. The original annotations 1, 3, up to 99,999 would add
  // up to 2,500,000,000, more than a 32-bit int can hold.
  EXPECT_EQ(tree::sum(tree::replace(2, t)), depth);
  EXPECT_TRUE(tree::null(tree::unAnnotateST<int>(t)));
  // The outermost annotation is the largest.
  EXPECT_EQ(tree::maximum(t), depth - 1);
  // The effect succeeds each time and changes nothing, so the rebuilt tree must equal the
  // original.
  EXPECT_EQ(tree::traverse([](int a) { return std::optional<int>(a); }, t), std::optional<T>(t));
}

}  // namespace
