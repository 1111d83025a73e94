// Tests of the boxed arrays' lifted text forms: the "fromListN" writer and reader
// with caller-given list writers and readers, lists of arrays, the readS-style
// entry points, and agreement with the plain forms when given the element type's
// own writers and readers.
#include "Data/Primitive/Array.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

using namespace Data::Primitive::Array;
using V = std::vector<int>;
using support::Input;
using support::TokenKind;

namespace {

// A list form of the caller's own, "{1;2;3}", so that a test can tell whose list
// writer and reader were used.
void showBraces(std::string& out, std::span<const int> xs) {
  // Separators go in front of each element but the first, so an empty span gives "{}" and {1, 2,
  // 3} gives "{1;2;3}".
  out.push_back('{');
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (i != 0) out.push_back(';');
    // Elements are written at precedence 0, so a negative one gets no parentheses: -1 comes out as
    // "{-1}", not "{(-1)}".
    support::showsPrec(out, 0, xs[i]);
  }
  out.push_back('}');
}
std::optional<V> readBraces(Input& in, int) {
  // Once "{" is consumed, a later failure has to give the input back, so a copy of the starting
  // position is kept and put back before nullopt is returned.
  const Input saved = in;
  V xs;
  if (!support::expect(in, TokenKind::Punc, "{")) return std::nullopt;
  // The empty list is settled before the loop, because the loop demands an element after "{" and
  // after every ";". That is also why "{1;}" is refused.
  if (support::expect(in, TokenKind::Punc, "}")) return xs;
  do {
    auto x = support::readPrec<int>(in, 0);
    if (!x) {
      in = saved;
      return std::nullopt;
    }
    xs.push_back(*x);
  } while (support::expect(in, TokenKind::Punc, ";"));
  if (!support::expect(in, TokenKind::Punc, "}")) {
    in = saved;
    return std::nullopt;
  }
  return xs;
}
// The element writer and reader are part of the interface but not used: these
// report a use.
void unusedShow(std::string&, int, const int&) { ADD_FAILURE() << "the element writer was used"; }
// Returning nullopt only satisfies the signature; ADD_FAILURE has already failed the test by then,
// without stopping it.
std::optional<int> unusedRead(Input&, int) {
  ADD_FAILURE() << "the element reader was used";
  return std::nullopt;
}

// The array goes through the lifted writer with showBraces for the list part. An element writer
// call would fail the test, so the braces in the result can only come from showBraces.
std::string shownAt(int prec, const Array<int>& a) {
  std::string out;
  liftShowsPrec(unusedShow, showBraces, out, prec, a);
  return out;
}
// The array read from the whole text (white space may follow), or nullopt.
std::optional<V> readAt(int prec, std::string_view text) {
  auto r = liftReadsPrec(unusedRead, readBraces, prec, text);
  // A parse that stops early also counts as a failure here: the remainder may be empty or hold
  // spaces, and any other character gives nullopt. Tests that care about the remainder call the
  // lifted readers directly.
  if (!r || r->second.find_first_not_of(' ') != std::string_view::npos) return std::nullopt;
  return toList(r->first);
}

TEST(ArrayLiftedText, WritesWithTheCallersListWriterAndReadsItBack) {
  struct Case {
    V elements;
    int prec;
    const char* text;
  };
  // The parentheses start at precedence 11: the same array is bare at 0 and wrapped at 11, and the
  // case at 10 pins the upper end of the bare range. Each text is used in both directions, so it
  // must be exactly what the writer produces and also readable at the same precedence.
  const Case cases[] = {
      {{1, 2, 3}, 0, "fromListN 3 {1;2;3}"},
      {{1, 2, 3}, 11, "(fromListN 3 {1;2;3})"},
      {{}, 0, "fromListN 0 {}"},
      {{-1}, 10, "fromListN 1 {-1}"},
  };
  for (const auto& c : cases) {
    const auto a = arrayFromList(c.elements);
    EXPECT_EQ(shownAt(c.prec, a), c.text);
    EXPECT_EQ(readAt(c.prec, c.text), c.elements) << c.text;
    std::string direct;
    // The array-specific writer is called directly as well and must append the same text as
    // liftShowsPrec.
    arrayLiftShowsPrec(unusedShow, showBraces, direct, c.prec, a);
    EXPECT_EQ(direct, c.text);
  }
}

TEST(ArrayLiftedText, ReaderAcceptsTheListFormsInTheCallersSyntax) {
  struct Case {
    const char* text;
    int prec;
    std::optional<V> expected;
  };
  // A brace may follow "fromList" without a space, but "fromListN3" is one word and is refused.
  // Square brackets fail because only readBraces reads the list part. At precedence 11 even the
  // bare list form needs parentheses around it, so "{1}" fails where "({1})" succeeds.
  const Case cases[] = {
      {"{1;2;3}", 0, V{1, 2, 3}},
      {"fromList {1;2}", 0, V{1, 2}},
      {"fromList{1}", 0, V{1}},
      {"fromListN 2 {1;2}", 0, V{1, 2}},
      {"(fromListN 2 {1;2})", 0, V{1, 2}},
      {"((fromList {1}))", 0, V{1}},
      {"fromListN (1) {-4}", 0, V{-4}},
      {"fromListN3 {1;2;3}", 0, std::nullopt},
      {"[1,2]", 0, std::nullopt},
      {"fromList [1]", 0, std::nullopt},
      {"{1;2", 0, std::nullopt},
      {"{1}", 11, std::nullopt},
      {"fromListN 1 {1}", 11, std::nullopt},
      {"({1})", 11, V{1}},
      {"(fromListN 1 {1})", 11, V{1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(readAt(c.prec, c.text), c.expected) << c.text << " at " << c.prec;
}

// Given the element type's own writers and readers, the lifted forms are the plain
// ones.
TEST(ArrayLiftedText, WithTheElementTypesOwnFormsTheyAreThePlainForms) {
  auto showElem = [](std::string& o, int p, const int& x) { support::showsPrec(o, p, x); };
  auto showList = [](std::string& o, std::span<const int> xs) {
    support::showListWith(o, xs.begin(), xs.end(),
                          [](std::string& s, int x) { support::showsPrec(s, 0, x); });
  };
  auto readElem = [](Input& in, int p) { return support::readPrec<int>(in, p); };
  // The precedence argument is dropped: the list reader is the same at every level.
  auto readList = [](Input& in, int) { return support::readListWith(in, support::readPrec<int>); };
  for (const V& xs : {V{}, V{7}, V{-3, 0, 12}}) {
    const auto a = arrayFromList(xs);
    for (int prec : {0, 11}) {
      std::string lifted, plain;
      liftShowsPrec(showElem, showList, lifted, prec, a);
      support::showsPrec(plain, prec, a);
      EXPECT_EQ(lifted, plain);
    }
  }
  // The texts mix accepted forms, one with text left over, and malformed ones. At precedence 11
  // the unparenthesised forms are refused too, so agreement is checked on failures as well as on
  // values.
  for (const char* text : {"[1,2,3]", "fromList [1]", "fromListN 2 [1,2] rest",
                           "(fromListN 1 [-1])", "fromListN3 [1]", "[1"}) {
    for (int prec : {0, 11}) {
      auto lifted = liftReadsPrec(readElem, readList, prec, text);
      auto plain = support::readsPrec<Array<int>>(prec, text);
      // This has to be an ASSERT: the lines below dereference both results after testing only the
      // lifted one.
      ASSERT_EQ(lifted.has_value(), plain.has_value()) << text << " at " << prec;
      if (lifted) {
        EXPECT_EQ(lifted->first, plain->first) << text;
        EXPECT_EQ(lifted->second, plain->second) << text;
      }
    }
  }
}

TEST(ArrayLiftedText, ListsOfArraysRoundTrip) {
  // The empty array sits in the middle so that its "{}" is written and read between separators.
  const std::vector<Array<int>> arrays = {arrayFromList({5}), Array<int>{}, arrayFromList({1, -2})};
  std::string text;
  liftShowList(unusedShow, showBraces, text, arrays);
  EXPECT_EQ(text, "[fromListN 1 {5},fromListN 0 {},fromListN 2 {1;-2}]");

  const std::string followed = text + " tail";
  auto back = liftReadList(unusedRead, readBraces, followed);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->first, arrays);
  EXPECT_EQ(back->second, " tail");

  // Elements of the outer list may each use a different form. The outer brackets and commas belong
  // to the list of arrays, while the braces belong to the caller's reader.
  Input in("[{1}, fromList {2;3}, (fromListN 0 {})]");
  auto viaReader = liftReadListPrec(unusedRead, readBraces)(in, 0);
  ASSERT_TRUE(viaReader);
  EXPECT_EQ(*viaReader,
            (std::vector<Array<int>>{arrayFromList({1}), arrayFromList({2, 3}), Array<int>{}}));

  auto reader = liftReadPrec(unusedRead, readBraces);
  // The parentheses let the text be read at 11, and the input must stop straight after the closing
  // one, leaving the space in place.
  Input one("(fromListN 2 {4;5}) more");
  EXPECT_EQ(reader(one, 11), arrayFromList({4, 5}));
  EXPECT_EQ(one.rest(), " more");
  EXPECT_FALSE(liftReadList(unusedRead, readBraces, "[{1},"));
}

// The text is well formed, so this is no parse failure: the count 3 against two elements raises a
// FatalError where a refused text would give nullopt.
TEST(ArrayLiftedText, ACountThatDisagreesRaisesWhenTheArrayIsBuilt) {
  try {
    (void)readAt(0, "fromListN 3 {1;2}");
    ADD_FAILURE() << "nothing raised";
  } catch (const support::FatalError& e) {
    EXPECT_STREQ(e.what(), "Data.Primitive.Array.fromListN: list length less than specified size");
  }
}

}  // namespace
