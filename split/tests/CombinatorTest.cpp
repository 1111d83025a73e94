// Splitting combinators: the policies each one sets, each splitting function against
// split with its splitter (vectors, lazy lists and strings), and the documented cases.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Fields.hpp"
#include "support/Show.hpp"

namespace {

using namespace split_test;
using support::show;

// The tables here tie the named splitters and splitting functions to one model: a delimiter plus
// four policies. Policies copies those four fields out of a Splitter so that a row can compare and
// print them as one value. The first test reads the policies off finished splitters. The second
// goes the other way, building a Splitter from each row's delimiter and policies and requiring the
// named function to give the same fields as split. The last two compare against literal fields,
// for vectors and for strings.
struct Policies {
  DelimPolicy d;
  CondensePolicy c;
  EndPolicy i, f;
  bool operator==(const Policies&) const = default;
};
template <class T>
Policies policiesOf(const Splitter<T>& s) {
  // The order must follow the members d, c, i, f. The last two share a type, so swapping them
  // would still compile and would exchange the rules for the two ends.
  return {s.delimPolicy, s.condensePolicy, s.initBlankPolicy, s.finalBlankPolicy};
}
std::string show(const Policies& p) {
  return support::show(p.d) + " " + support::show(p.c) + " " + support::show(p.i) + " " +
         support::show(p.f);
}

// Delimiters stay as fields of their own and blanks stay too: with delimiter 0, {1, 0, 2} gives
// {1}, {0}, {2}.
const Policies keepAll{Keep, KeepBlankFields, KeepBlank, KeepBlank};

TEST(SplitCombinators, SplittersSetTheirFourPolicies) {
  const std::vector<int> s{0};
  const auto negative = [](int x) { return x < 0; };
  const struct {
    const char* name;
    Splitter<int> splitter;
    Policies expected;
  } rows[] = {
      {"onSublist", onSublist(s), keepAll},
      {"oneOf", oneOf(s), keepAll},
      {"whenElt", whenElt<int>(negative), keepAll},
      {"startsWith", startsWith(s), {KeepLeft, KeepBlankFields, DropBlank, KeepBlank}},
      {"startsWithOneOf", startsWithOneOf(s), {KeepLeft, KeepBlankFields, DropBlank, KeepBlank}},
      {"endsWith", endsWith(s), {KeepRight, KeepBlankFields, KeepBlank, DropBlank}},
      {"endsWithOneOf", endsWithOneOf(s), {KeepRight, KeepBlankFields, KeepBlank, DropBlank}},
  };
  // Every row fails at the same source line, so the message carries the row's name and the
  // policies found.
  for (const auto& row : rows)
    EXPECT_EQ(policiesOf(row.splitter), row.expected)
        << row.name << ": " << show(policiesOf(row.splitter));
  // Checked outside the table because its splitter is built from characters, while the table's
  // column is Splitter<int>.
  EXPECT_EQ(policiesOf(onSublist(std::string_view("ab"))), keepAll);
}

// Each splitting function gives the fields of split with the splitter of its row, in
// every input form.
TEST(SplitCombinators, SplittingFunctionsAreSplitWithTheirPolicies) {
  // Serves only the delimiter zero. The rows spell the predicate out again because the lambdas
  // that BOTH makes capture nothing.
  const auto isZero = [](int x) { return x == 0; };
  const Delimiter<int> sub = Delimiter<int>::sublist({0, 1});
  // Matches a single element, 0 or 1, where sub needs the pair 0, 1. On {0, 1} sub matches once
  // and any matches twice.
  const Delimiter<int> any = oneOf(std::vector{0, 1}).delimiter;
  const Delimiter<int> zero({isZero});
  const struct {
    const char* name;
    // BOTH expands to two initialisers separated by a comma, so eager and lazy must stay next to
    // each other in this order.
    EagerRun eager;
    LazyRun lazy;
    Delimiter<int> delimiter;
    Policies policies;
  } rows[] = {
      {"splitOn", BOTH(splitOn({0, 1}, xs)), sub, {Drop, KeepBlankFields, KeepBlank, KeepBlank}},
      {"sepBy", BOTH(sepBy({0, 1}, xs)), sub, {Drop, KeepBlankFields, KeepBlank, KeepBlank}},
      {"unintercalate",
       BOTH(unintercalate({0, 1}, xs)),
       sub,
       {Drop, KeepBlankFields, KeepBlank, KeepBlank}},
      {"splitOneOf",
       BOTH(splitOneOf({0, 1}, xs)),
       any,
       {Drop, KeepBlankFields, KeepBlank, KeepBlank}},
      {"sepByOneOf",
       BOTH(sepByOneOf({0, 1}, xs)),
       any,
       {Drop, KeepBlankFields, KeepBlank, KeepBlank}},
      {"splitWhen",
       BOTH(splitWhen([](int x) { return x == 0; }, xs)),
       zero,
       {Drop, KeepBlankFields, KeepBlank, KeepBlank}},
      {"endBy", BOTH(endBy({0, 1}, xs)), sub, {Drop, KeepBlankFields, KeepBlank, DropBlank}},
      {"endByOneOf",
       BOTH(endByOneOf({0, 1}, xs)),
       any,
       {Drop, KeepBlankFields, KeepBlank, DropBlank}},
      {"linesBy",
       BOTH(linesBy([](int x) { return x == 0; }, xs)),
       zero,
       {Drop, KeepBlankFields, KeepBlank, DropBlank}},
      {"wordsBy",
       BOTH(wordsBy([](int x) { return x == 0; }, xs)),
       zero,
       {Drop, Condense, DropBlank, DropBlank}},
  };
  // A fixed seed gives the same inputs on each run, so a failure can be repeated.
  std::mt19937 rng(28);
  // Fixed cases first: empty input, half a pair, input that is all delimiter, two matches in a
  // row, and pairs mixed with stray zeros.
  std::vector<std::vector<int>> inputs{{},     {0},          {1},
                                       {0, 1}, {0, 1, 0, 1}, {2, 0, 1, 0, 0, 1, 2, 0}};
  for (int n = 0; n < 200; ++n) {
    // Lengths run from 0 to 8 and elements from 0 to 2. So few values make the pair 0, 1 common,
    // and 2 is the one value that no delimiter here matches.
    std::vector<int> xs(rng() % 9);
    for (int& x : xs) x = static_cast<int>(rng() % 3);
    inputs.push_back(xs);
  }
  for (const auto& row : rows) {
    const Splitter<int> s{row.delimiter, row.policies.d, row.policies.c, row.policies.i,
                          row.policies.f};
    for (const auto& xs : inputs) {
      // The vector form of split is the reference for both runs, so the lazy form is held to the
      // eager result as well.
      const Fields expected = split(s, xs);
      EXPECT_EQ(row.eager(xs), expected) << row.name << " on " << support::show(xs);
      EXPECT_EQ(toVectors(row.lazy(L(xs))), expected) << row.name << " on " << support::show(xs);
    }
  }
}

TEST(SplitCombinators, DocumentedCases) {
  const auto isZero = [](int x) { return x == 0; };
  const struct {
    const char* what;
    // Gives lambdas of different types one column type. Their auto& parameter deduces const
    // std::vector<int>, which selects the vector forms.
    std::function<Fields(const std::vector<int>&)> run;
    std::vector<int> input;
    Fields expected;
  } rows[] = {
      {"splitOn [0]", [](auto& xs) { return splitOn({0}, xs); }, {1, 0, 2, 0}, {{1}, {2}, {}}},
      {"splitOn [0]", [](auto& xs) { return splitOn({0}, xs); }, {}, {{}}},
      {"splitOn [0]", [](auto& xs) { return splitOn({0}, xs); }, {0}, {{}, {}}},
      {"endBy [0]", [](auto& xs) { return endBy({0}, xs); }, {1, 0, 2, 0}, {{1}, {2}}},
      {"endBy [0]", [](auto& xs) { return endBy({0}, xs); }, {}, {}},
      {"endBy [0]", [](auto& xs) { return endBy({0}, xs); }, {1, 0, 2}, {{1}, {2}}},
      {"splitOn []", [](auto& xs) { return splitOn({}, xs); }, {1, 2, 3}, {{}, {1}, {2}, {3}}},
      {"splitOn [0,0]",
       [](auto& xs) {
         // The leftmost match takes the first two zeros of {1, 0, 0, 0, 2}, and the third opens
         // the next field: {1}, {0, 2}.
         return splitOn({0, 0}, xs);
       },
       {1, 0, 0, 0, 2},
       {{1}, {0, 2}}},
      {"splitOneOf [0,9]",
       [](auto& xs) {
         // Either element matches alone, and the 0 at the end leaves an empty last field.
         return splitOneOf({0, 9}, xs);
       },
       {1, 9, 2, 0},
       {{1}, {2}, {}}},
      {"oneOf [0,9]",
       [](auto& xs) {
         // Same input as the row above, but this splitter keeps its delimiters, so {9} and {0}
         // appear between the text fields.
         return split(oneOf(std::vector{0, 9}), xs);
       },
       {1, 9, 2, 0},
       {{1}, {9}, {2}, {0}, {}}},
      {"splitOneOf []", [](auto& xs) { return splitOneOf({}, xs); }, {1, 2}, {{1, 2}}},
      {"linesBy 0", [=](auto& xs) { return linesBy(isZero, xs); }, {1, 0, 0, 2, 0}, {{1}, {}, {2}}},
      {"wordsBy 0",
       [=](auto& xs) { return wordsBy(isZero, xs); },
       {0, 0, 1, 0, 0, 2, 0},
       {{1}, {2}}},
      {"wordsBy 0", [=](auto& xs) { return wordsBy(isZero, xs); }, {0, 0}, {}},
      {"wordsBy 0", [=](auto& xs) { return wordsBy(isZero, xs); }, {}, {}},
      {"startsWith [0]",
       [](auto& xs) { return split(startsWith(std::vector{0}), xs); },
       {0, 1, 0, 2},
       {{0, 1}, {0, 2}}},
      {"startsWith [0]",
       [](auto& xs) { return split(startsWith(std::vector{0}), xs); },
       {1, 0, 2},
       {{1}, {0, 2}}},
      {"endsWith [0]",
       [](auto& xs) { return split(endsWith(std::vector{0}), xs); },
       {1, 0, 2, 0},
       {{1, 0}, {2, 0}}},
      {"endsWith [0]",
       [](auto& xs) { return split(endsWith(std::vector{0}), xs); },
       {1, 0, 2},
       {{1, 0}, {2}}},
      {"whenElt <0",
       [](auto& xs) { return split(whenElt<int>([](int x) { return x < 0; }), xs); },
       {1, -1, 2},
       {{1}, {-1}, {2}}},
  };
  for (const auto& row : rows) EXPECT_EQ(row.run(row.input), row.expected) << row.what;
}

TEST(SplitCombinators, StringForms) {
  using S = std::vector<std::string>;
  EXPECT_EQ(splitOn(",", std::string_view("a,b,,c")), (S{"a", "b", "", "c"}));
  // The comma in "b,c" has no space after it and does not match. The match at the very end leaves
  // an empty last field.
  EXPECT_EQ(splitOn(", ", std::string("a, b,c, ")), (S{"a", "b,c", ""}));
  // An empty delimiter matches before each element, which puts a blank in front of "a".
  EXPECT_EQ(splitOn("", "ab"), (S{"", "a", "b"}));
  EXPECT_EQ(splitOneOf(",;", "a;b,c"), (S{"a", "b", "c"}));
  EXPECT_EQ(wordsBy([](char c) { return c == ' '; }, "  two  words "), (S{"two", "words"}));
  // The blank after the last newline is dropped, so ended lines give no extra field.
  EXPECT_EQ(endBy("\n", "l1\nl2\n"), (S{"l1", "l2"}));
  EXPECT_EQ(split(startsWithOneOf("#"), "#a#b"), (S{"#a", "#b"}));
  // Bytes that are not text, and NUL, are elements like any other.
  EXPECT_EQ(splitOn(std::string_view("\0", 1), std::string_view("a\0\xff", 3)), (S{"a", "\xff"}));
  // The lazy form over characters gives the same fields.
  const auto lazy = splitOn({',', ' '}, LazyList<char>::fromVector({'a', ',', ' ', 'b'}));
  // Lazy fields over characters read back as vectors of char, not as strings.
  EXPECT_EQ(toVectors(lazy), (std::vector<std::vector<char>>{{'a'}, {'b'}}));
}

}  // namespace
