// Tests for support/Capabilities.hpp: Identity and Const, the monoid laws, and the
// functor, applicative, foldable and traversable instances of std::optional, std::vector,
// Identity and Const.
#include "support/Capabilities.hpp"

#include <gtest/gtest.h>

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using std::nullopt;
using std::optional;
using std::string;
using std::vector;
using support::Const;
using support::Identity;
using support::Unit;

using Strings = vector<string>;

// Names just the container and its element type; the context of the result (optional, vector,
// Const, Identity) comes from what the traversing function returns.
template <class A>
using TraverseVector = support::Traversable<vector<A>>;

// ---------------------------------------------------------------------------------------
// Concepts: which types have which capability
// ---------------------------------------------------------------------------------------

struct NoCompare {
  // The struct declares no comparison and C++ supplies none by itself, so wrappers around it must
  // not claim to be comparable either.
  int x;
};

static_assert(support::IsMonoid<string> && support::IsMonoid<vector<int>> &&
              support::IsMonoid<Unit>);
// This is also why Const<int, int> is refused as an applicative below: its pure would need an
// empty int and its liftA2 a way to append two.
static_assert(!support::IsMonoid<int>);
static_assert(support::IsApplicative<optional<int>> && support::IsApplicative<vector<string>> &&
              support::IsApplicative<Identity<int>> && support::IsApplicative<Const<string, int>>);
// Const is an applicative only over a monoid, but a functor and foldable over anything.
static_assert(!support::IsApplicative<Const<int, int>>);
static_assert(support::IsFunctor<Const<int, int>> && support::IsFoldable<Const<int, int>>);
static_assert(support::IsTraversable<vector<int>> && support::IsTraversable<optional<int>> &&
              support::IsTraversable<Identity<int>>);
static_assert(!support::IsTraversable<Const<string, int>>);
static_assert(!support::IsFunctor<int> && !support::IsFoldable<string>);
// Comparisons exist exactly where the members have them.
static_assert(std::totally_ordered<Identity<int>> && std::totally_ordered<Const<string, int>>);
// The concept has to answer false here; an operator that was declared regardless and broke only
// when instantiated would not pass this check.
static_assert(!std::equality_comparable<Identity<NoCompare>>);
static_assert(!std::equality_comparable<Const<NoCompare, int>>);

TEST(IdentityAndConst, CompareByTheirValue) {
  EXPECT_EQ(Identity{3}, Identity<int>{3});
  EXPECT_LT(Identity{2}, Identity{10});
  // std::string compares with strong ordering, and Identity has to pass that category through
  // unchanged.
  EXPECT_EQ(Identity{string("b")} <=> Identity{string("a")}, std::strong_ordering::greater);
  // The phantom type plays no part in Const's value.
  EXPECT_EQ((Const<string, int>{"x"}), (Const<string, int>{"x"}));
  EXPECT_LT((Const<string, double>{"a"}), (Const<string, double>{"b"}));
}

// ---------------------------------------------------------------------------------------
// Monoid
// ---------------------------------------------------------------------------------------

template <class M>
void expectMonoidLaws(const vector<M>& samples) {
  // Checks both identity laws on each sample and associativity on each ordered triple, repeats
  // included, so four samples give 4 * 4 * 4 = 64 triples. The cost is cubic, so sample lists
  // should stay short.
  const M e = support::mempty<M>();
  for (const M& a : samples) {
    EXPECT_EQ(support::mappend(e, a), a);
    EXPECT_EQ(support::mappend(a, e), a);
    for (const M& b : samples) {
      for (const M& c : samples) {
        EXPECT_EQ(support::mappend(support::mappend(a, b), c),
                  support::mappend(a, support::mappend(b, c)));
      }
    }
  }
}

TEST(Monoid, LawsHoldForEachInstance) {
  // The length argument keeps the leading zero byte; built from the bare literal, the string would
  // be empty and add nothing to the first sample.
  expectMonoidLaws<string>({"", "a", "bc", string("\0z", 2)});
  expectMonoidLaws<vector<int>>({{}, {1}, {2, 3}, {3, 2, 1}});
  // One sample gives one triple, which is enough if Unit has a single value to offer.
  expectMonoidLaws<Unit>({Unit{}});
}

TEST(Monoid, AppendKeepsTheLeftOperandFirst) {
  EXPECT_EQ(support::mempty<string>(), "");
  EXPECT_EQ(support::mappend(string("ab"), string("cd")), "abcd");
  EXPECT_EQ(support::mappend(vector<int>{1, 2}, vector<int>{3}), (vector<int>{1, 2, 3}));
}

// ---------------------------------------------------------------------------------------
// Functor
// ---------------------------------------------------------------------------------------

TEST(Functor, MapsEveryElementAndKeepsTheShape) {
  auto show = [](int x) { return std::to_string(x); };
  // The input is deliberately unsorted, so a result that came out sorted or reversed would not
  // match.
  EXPECT_EQ(support::fmap(show, vector<int>{3, 1, 2}), (Strings{"3", "1", "2"}));
  EXPECT_EQ(support::fmap(show, vector<int>{}), Strings{});
  EXPECT_EQ(support::fmap(show, optional<int>(7)), optional<string>("7"));
  EXPECT_EQ(support::fmap(show, optional<int>()), optional<string>());
  EXPECT_EQ(support::fmap(show, Identity{5}), Identity<string>{"5"});
}

TEST(Functor, ConstKeepsItsValueAndNeverCallsTheFunction) {
  // Counts through a reference capture, so the total is right even if fmap works on a copy of the
  // lambda.
  int calls = 0;
  auto counted = [&calls](int x) {
    ++calls;
    return std::to_string(x);
  };
  const auto mapped = support::fmap(counted, Const<string, int>{"kept"});
  // The phantom type still follows the function's result, int to string, although the function is
  // never run; the outer const comes from the variable's declaration.
  static_assert(std::is_same_v<decltype(mapped), const Const<string, string>>);
  EXPECT_EQ(mapped.value, "kept");
  EXPECT_EQ(calls, 0);
}

// ---------------------------------------------------------------------------------------
// Applicative
// ---------------------------------------------------------------------------------------

TEST(Applicative, PureRebindsToTheArgumentsType) {
  // The template argument selects the context only: its int is dropped and the element type is
  // taken from the argument, here string.
  const auto o = support::pure<optional<int>>(string("s"));
  static_assert(std::is_same_v<decltype(o), const optional<string>>);
  EXPECT_EQ(o, optional<string>("s"));
  EXPECT_EQ(support::pure<vector<int>>(string("s")), Strings{"s"});
  // Were the value converted to the int named in the template argument, 2.5 would be cut to 2.
  EXPECT_EQ(support::pure<Identity<int>>(2.5), Identity{2.5});
  const auto c = support::pure<Const<string, int>>(42);
  static_assert(std::is_same_v<decltype(c), const Const<string, int>>);
  // Const has nowhere to keep the 42, so pure holds the empty string, the neutral value that later
  // appends leave unchanged.
  EXPECT_EQ(c.value, "");
}

TEST(Applicative, OptionalLiftA2FailsWhenEitherSideFails) {
  auto concat = [](const string& a, int b) { return a + std::to_string(b); };
  struct Case {
    optional<string> a;
    optional<int> b;
    optional<string> expected;
  };
  // Covers the four combinations of present and absent; only the first, "x" with 1, reaches the
  // function and gives "x1".
  const vector<Case> cases = {
      {"x", 1, "x1"},
      {nullopt, 1, nullopt},
      {"x", nullopt, nullopt},
      {nullopt, nullopt, nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(support::liftA2(concat, c.a, c.b), c.expected);
}

TEST(Applicative, VectorLiftA2PairsEveryXWithEveryYXOutermost) {
  auto pairUp = [](int x, char y) { return std::to_string(x) + y; };
  // Two xs and three ys give 2 * 3 = 6 results, and the y changes fastest. Adding a char to a
  // string appends the character itself, not its numeric code.
  EXPECT_EQ(support::liftA2(pairUp, vector<int>{1, 2}, vector<char>{'a', 'b', 'c'}),
            (Strings{"1a", "1b", "1c", "2a", "2b", "2c"}));
  // No elements on either side means no pairs: 0 * 1 here and 1 * 0 in the next check.
  EXPECT_EQ(support::liftA2(pairUp, vector<int>{}, vector<char>{'a'}), Strings{});
  EXPECT_EQ(support::liftA2(pairUp, vector<int>{1}, vector<char>{}), Strings{});
}

TEST(Applicative, IdentityLiftA2IsPlainApplication) {
  // Subtraction shows the argument order: swapped operands would give -7.
  EXPECT_EQ(support::liftA2(std::minus<>{}, Identity{10}, Identity{3}), Identity{7});
}

TEST(Applicative, ConstLiftA2AppendsLeftThenRightWithoutCallingTheFunction) {
  int calls = 0;
  auto counted = [&calls](int, int) {
    ++calls;
    return 0.5;
  };
  const auto c = support::liftA2(counted, Const<string, int>{"left,"}, Const<string, int>{"right"});
  // The double comes from the return type of counted, which is worked out at compile time; the
  // call count below confirms the body never ran.
  static_assert(std::is_same_v<decltype(c), const Const<string, double>>);
  EXPECT_EQ(c.value, "left,right");
  EXPECT_EQ(calls, 0);
}

// ---------------------------------------------------------------------------------------
// Foldable
// ---------------------------------------------------------------------------------------

// Folds with an operation that records its grouping, so order and association both show.
string right(const string& element, const string& acc) { return "(" + element + " " + acc + ")"; }
// The parameters are mirrored because the folds pass them differently: foldl gives the accumulator
// first, foldr gives it second. Swapping them would change the recorded text.
string left(const string& acc, const string& element) { return "(" + acc + " " + element + ")"; }

TEST(Foldable, FoldrAndFoldlAssociateFromOppositeEnds) {
  using F = support::Foldable<Strings>;
  const Strings xs = {"a", "b", "c"};
  // The innermost brackets show the first step: foldr starts by joining c with z, while foldl
  // below starts by joining z with a.
  EXPECT_EQ(F::foldr(right, string("z"), xs), "(a (b (c z)))");
  EXPECT_EQ(F::foldl(left, string("z"), xs), "(((z a) b) c)");
  EXPECT_EQ(F::foldr(right, string("z"), Strings{}), "z");
  EXPECT_EQ(F::foldl(left, string("z"), Strings{}), "z");
}

TEST(Foldable, OptionalAndIdentityHoldAtMostOneElementConstNone) {
  using FO = support::Foldable<optional<string>>;
  EXPECT_EQ(FO::foldr(right, string("z"), optional<string>("a")), "(a z)");
  EXPECT_EQ(FO::foldl(left, string("z"), optional<string>("a")), "(z a)");
  EXPECT_EQ(FO::foldr(right, string("z"), optional<string>()), "z");
  EXPECT_EQ(FO::toList(optional<string>("a")), Strings{"a"});
  EXPECT_EQ(FO::toList(optional<string>()), Strings{});

  using FI = support::Foldable<Identity<string>>;
  EXPECT_EQ(FI::foldr(right, string("z"), Identity<string>{"a"}), "(a z)");
  EXPECT_EQ(FI::toList(Identity<string>{"a"}), Strings{"a"});

  using FC = support::Foldable<Const<string, string>>;
  // Both type arguments are string, yet "m" is Const's own value and not an element, so the fold
  // returns its start value and toList is empty.
  EXPECT_EQ(FC::foldr(right, string("z"), Const<string, string>{"m"}), "z");
  EXPECT_EQ(FC::toList(Const<string, string>{"m"}), Strings{});
}

TEST(Foldable, FoldMapAppendsInElementOrder) {
  auto tag = [](int x) { return "<" + std::to_string(x) + ">"; };
  // The monoid is named explicitly; its mempty is the answer for the empty vector checked next.
  EXPECT_EQ(support::Foldable<vector<int>>::foldMap<string>(tag, vector<int>{3, 1, 2}),
            "<3><1><2>");
  EXPECT_EQ(support::Foldable<vector<int>>::foldMap<string>(tag, vector<int>{}), "");
  EXPECT_EQ(support::Foldable<optional<int>>::foldMap<string>(tag, optional<int>(9)), "<9>");
  // Each element may contribute several items: 1 gives {1, 1}, 2 gives {2, 2}, and the two are
  // appended in that order.
  auto twice = [](int x) { return vector<int>{x, x}; };
  EXPECT_EQ(support::Foldable<vector<int>>::foldMap<vector<int>>(twice, vector<int>{1, 2}),
            (vector<int>{1, 1, 2, 2}));
}

TEST(Foldable, ToListKeepsOrderIncludingVectorBool) {
  EXPECT_EQ(support::Foldable<vector<int>>::toList({4, 2, 9}), (vector<int>{4, 2, 9}));
  // vector<bool> hands out proxy objects, not references to bool, so generic code that binds
  // elements as bool& would not compile for it.
  EXPECT_EQ(support::Foldable<vector<bool>>::toList({true, false}), (vector<bool>{true, false}));
}

// ---------------------------------------------------------------------------------------
// Traversable
// ---------------------------------------------------------------------------------------

// A function into the optional applicative that fails on negative numbers and logs
// every call.
struct HalveOrFail {
  // A pointer, so that each copy of this function object logs into the caller's one vector, and so
  // that the const call operator can still append. The vector must outlive the traversal.
  vector<int>* calls;
  optional<int> operator()(int x) const {
    // Logged before the sign test, so an element that fails is recorded too.
    calls->push_back(x);
    if (x < 0) return nullopt;
    return x / 2;
  }
};

TEST(Traverse, OptionalSucceedsOnlyWhenEveryElementDoes) {
  struct Case {
    vector<int> input;
    optional<vector<int>> expected;
  };
  // The empty input must succeed with an empty vector, which is different from nullopt. The two
  // failing inputs put the negative number first and last, so neither end can be overlooked.
  const vector<Case> cases = {
      {{}, vector<int>{}},
      {{8, 4, 6}, vector<int>{4, 2, 3}},
      {{-1, 4, 6}, nullopt},
      {{8, 4, -6}, nullopt},
  };
  for (const Case& c : cases) {
    vector<int> calls;
    EXPECT_EQ(TraverseVector<int>::traverse(HalveOrFail{&calls}, c.input), c.expected);
  }
}

// liftA2 takes both of its arguments evaluated, so after a failure the function is still
// called on every remaining element, once each and in element order; only the result
// is absorbed by the failure.
TEST(Traverse, OptionalCallsTheFunctionOnEveryElementInOrderEvenAfterFailure) {
  vector<int> calls;
  EXPECT_EQ(TraverseVector<int>::traverse(HalveOrFail{&calls}, vector<int>{2, -1, 4, -3, 6}),
            nullopt);
  // Five calls, including the second failure at -3. Code moved between containers should not
  // assume the same of support::Vector, whose traversal defers each call through liftA2Lazy.
  EXPECT_EQ(calls, (vector<int>{2, -1, 4, -3, 6}));
}

TEST(Traverse, VectorGivesTheProductOfChoicesFirstElementSlowest) {
  // Each element offers two choices, so three elements give 2 * 2 * 2 = 8 results, with the last
  // element's sign changing fastest.
  auto choices = [](int x) { return vector<int>{x, -x}; };
  EXPECT_EQ(TraverseVector<int>::traverse(choices, vector<int>{1, 2, 3}),
            (vector<vector<int>>{{1, 2, 3},
                                 {1, 2, -3},
                                 {1, -2, 3},
                                 {1, -2, -3},
                                 {-1, 2, 3},
                                 {-1, 2, -3},
                                 {-1, -2, 3},
                                 {-1, -2, -3}}));
  // No elements: one way to choose nothing. One element without choices: no way at all.
  EXPECT_EQ(TraverseVector<int>::traverse(choices, vector<int>{}), vector<vector<int>>{{}});
  // The number of results is the product of the choice counts, 1 * 0 * 1 = 0, so a single element
  // without choices empties the whole result.
  auto noneForTwo = [](int x) { return x == 2 ? vector<int>{} : vector<int>{x}; };
  EXPECT_EQ(TraverseVector<int>::traverse(noneForTwo, vector<int>{1, 2, 3}), vector<vector<int>>{});
  // Choices of different sizes.
  auto upTo = [](int x) {
    // Gives the first x letters: 2, 1 and 3 offer {a, b}, {a} and {a, b, c}, which makes 2 * 1 * 3
    // = 6 results whose middle letter is always 'a'.
    vector<char> out;
    for (int i = 0; i < x; ++i) out.push_back(static_cast<char>('a' + i));
    return out;
  };
  EXPECT_EQ(TraverseVector<int>::traverse(upTo, vector<int>{2, 1, 3}),
            (vector<vector<char>>{{'a', 'a', 'a'},
                                  {'a', 'a', 'b'},
                                  {'a', 'a', 'c'},
                                  {'b', 'a', 'a'},
                                  {'b', 'a', 'b'},
                                  {'b', 'a', 'c'}}));
}

TEST(Traverse, ConstCollectsInElementOrder) {
  auto record = [](const string& s) { return Const<string, Unit>{s + ";"}; };
  const auto collected = TraverseVector<string>::traverse(record, Strings{"c", "a", "b"});
  // The phantom type becomes a vector of the function's phantom type, as for a real traversal,
  // although no such vector is stored.
  static_assert(std::is_same_v<decltype(collected), const Const<string, vector<Unit>>>);
  EXPECT_EQ(collected.value, "c;a;b;");
  EXPECT_EQ(TraverseVector<string>::traverse(record, Strings{}).value, "");

  // Any monoid can do the collecting. The outer braces build the Const and the inner ones its
  // vector, so 1 adds {1, 10} and 2 adds {2, 20}.
  auto positions = [](int x) { return Const<vector<int>, int>{{x, x * 10}}; };
  EXPECT_EQ(TraverseVector<int>::traverse(positions, vector<int>{1, 2}).value,
            (vector<int>{1, 10, 2, 20}));
}

TEST(Traverse, IdentityIsFmap) {
  auto show = [](int x) { return Identity{std::to_string(x)}; };
  // Identity adds no effect, so what remains is the mapped vector in one wrapper around the whole,
  // not one around each element.
  EXPECT_EQ(TraverseVector<int>::traverse(show, vector<int>{5, 6}), (Identity{Strings{"5", "6"}}));
}

TEST(Traverse, OptionalAndIdentityContainersKeepTheirShape) {
  auto choices = [](int x) { return vector<int>{x, -x}; };
  using TO = support::Traversable<optional<int>>;
  EXPECT_EQ(TO::traverse(choices, optional<int>(4)),
            (vector<optional<int>>{optional<int>(4), optional<int>(-4)}));
  // An empty container is pure: one result, itself empty.
  EXPECT_EQ(TO::traverse(choices, optional<int>()), vector<optional<int>>{optional<int>()});
  auto record = [](int x) { return Const<string, int>{std::to_string(x)}; };
  EXPECT_EQ(TO::traverse(record, optional<int>()).value, "");
  EXPECT_EQ(TO::traverse(record, optional<int>(3)).value, "3");

  using TI = support::Traversable<Identity<int>>;
  EXPECT_EQ(TI::traverse(choices, Identity{4}), (vector<Identity<int>>{Identity{4}, Identity{-4}}));
  vector<int> calls;
  // The negative value fails the only call, so the optional ends up outside and no Identity is
  // produced.
  EXPECT_EQ(TI::traverse(HalveOrFail{&calls}, Identity{-4}), nullopt);
}

// A long traversal must neither copy its partial results per element nor release them
// recursively: this size overflows the stack if it did the latter.
TEST(Traverse, LongVectorsTraverseWithoutExhaustingTheStack) {
  const std::size_t n = 200'000;
  vector<int> xs(n);
  for (std::size_t i = 0; i < n; ++i) xs[i] = static_cast<int>(i);
  auto keep = [](int x) { return optional<int>(x); };
  const optional<vector<int>> kept = TraverseVector<int>::traverse(keep, xs);
  // Stops the test here on failure, because the next line dereferences the optional.
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(*kept, xs);
  vector<int> calls;
  // Putting the failure last means 199,999 results have been gathered by the time it discards
  // them, so releasing a long partial result is exercised as well as completing one.
  xs.back() = -1;
  EXPECT_EQ(TraverseVector<int>::traverse(HalveOrFail{&calls}, xs), nullopt);
}

}  // namespace
