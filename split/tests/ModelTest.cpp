// Splitter model: the default splitter, the policy modifiers, chunk equality and the
// text forms of policies and chunks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/List/Split/Internals.hpp"
#include "support/Show.hpp"

namespace {

using namespace Data::List::Split::Internals;
using support::show;

// These tests cover the values that describe a split, not the splitting itself: the default
// splitter, the modifiers that change its policies, and the equality and printed form of chunks
// and policies. Modifiers return a changed copy, so the tests chain them and then check that
// earlier splitters are as they were. L turns a vector into the lazy list that a chunk holds.
template <class T>
LazyList<T> L(std::vector<T> xs) {
  return LazyList<T>::fromVector(std::move(xs));
}

TEST(SplitModel, DefaultSplitterKeepsTheWholeInputAsOneField) {
  using V = std::vector<std::vector<int>>;
  EXPECT_EQ(split(defaultSplitter<int>(), std::vector{1, 0, 2}), (V{{1, 0, 2}}));
  EXPECT_EQ(split(defaultSplitter<int>(), std::vector<int>{}), (V{{}}));
  EXPECT_EQ(split(defaultSplitter<char>(), std::string_view("")), std::vector<std::string>{""});
  // Equal addresses show that repeated calls return one shared object.
  EXPECT_EQ(&defaultSplitter<int>(), &defaultSplitter<int>());
}

TEST(SplitModel, ModifiersSetTheirFieldsAndLaterOnesOverride) {
  const auto s = dropInnerBlanks(defaultSplitter<int>());
  const auto blanks = dropBlanks(s);
  EXPECT_EQ(blanks.condensePolicy, Condense);
  EXPECT_EQ(blanks.initBlankPolicy, DropBlank);
  EXPECT_EQ(blanks.finalBlankPolicy, DropBlank);
  EXPECT_EQ(blanks.delimPolicy, Keep);
  // Sets only the condense policy again, so the end policies from dropBlanks stay.
  const auto again = dropInnerBlanks(blanks);
  EXPECT_EQ(again.condensePolicy, DropBlankFields);
  EXPECT_EQ(again.initBlankPolicy, DropBlank);
  EXPECT_EQ(again.finalBlankPolicy, DropBlank);
  // The original is unchanged, and the delimiter's tests are shared, not copied.
  EXPECT_EQ(s.condensePolicy, DropBlankFields);
  EXPECT_EQ(&again.delimiter.tests(), &defaultSplitter<int>().delimiter.tests());
}

TEST(SplitModel, ChunksAreEqualWhenKindAndElementsAre) {
  EXPECT_EQ(Text(L<int>({})), Text(L<int>({})));
  EXPECT_EQ(Delim(L<int>({})), Delim(L<int>({})));
  // The kind counts even when both chunks are empty.
  EXPECT_NE(Text(L<int>({})), Delim(L<int>({})));
  EXPECT_NE(Text(L<int>({1, 2})), Text(L<int>({1})));
  EXPECT_TRUE(isDelim(Delim(L<int>({}))) && !isText(Delim(L<int>({}))));
  EXPECT_EQ(fromElem(Text(L<int>({4}))).toVector(), std::vector{4});
}

TEST(SplitModel, TextForms) {
  EXPECT_EQ(show(std::vector{Drop, Keep, KeepLeft, KeepRight}), "[Drop,Keep,KeepLeft,KeepRight]");
  EXPECT_EQ(show(std::vector{Condense, DropBlankFields, KeepBlankFields}),
            "[Condense,DropBlankFields,KeepBlankFields]");
  EXPECT_EQ(show(std::vector{DropBlank, KeepBlank}), "[DropBlank,KeepBlank]");
  std::string atArg;
  // Precedence 11 is that of a function argument. A bare name needs no parentheses there, but a
  // chunk, a constructor with an argument, gets them below.
  support::showsPrec(atArg, 11, Drop);
  EXPECT_EQ(atArg, "Drop");

  const auto ab = Delim(L<char32_t>({U'a', U'b'}));
  // Character elements print as a quoted string, numbers as a bracketed list.
  EXPECT_EQ(show(ab), "Delim \"ab\"");
  EXPECT_EQ(show(std::vector{ab, Text(L<char32_t>({}))}), "[Delim \"ab\",Text \"\"]");
  std::string paren;
  support::showsPrec(paren, 11, ab);
  EXPECT_EQ(paren, "(Delim \"ab\")");
  EXPECT_EQ(show(Text(L<int>({1, 2}))), "Text [1,2]");
  EXPECT_EQ(show(Text(L<int>({-1}))), "Text [-1]");
  EXPECT_EQ(show(Delim(L<char>({'a', '"'}))), "Delim \"a\\\"\"");
}

}  // namespace
