// Tests of removeTrailingWhitespace: the streams it makes from small fixtures, its
// errors, how far it reads ahead, and on random streams that it renders as the
// original with the spaces at the ends of lines stripped.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Docwell/Render/String.hpp"

namespace {

using namespace Docwell::Internal;
using Docwell::Render::String::renderString;

using S = SimpleDocStream<int>;
// Builds streams by hand and compares what removeTrailingWhitespace makes of them, as printed
// structure or as rendered text. The small builders take the rest of the stream as their last
// argument, so nested calls read in output order. The expectations share one idea: spaces are
// withheld until the next element decides, content bringing them back and a line break or the end
// dropping them, while annotated regions pass through unchanged. Larger streams are checked
// against stripLines, a separate model that works on the rendered string alone.
S ch(char c, const S& rest) { return SChar(static_cast<char32_t>(c), rest); }
// The byte count serves as the stored length, which equals the number of characters only for ASCII
// fixtures.
S txt(const std::string& t, const S& rest) {
  return SText(static_cast<std::int64_t>(t.size()), t, rest);
}
S end() { return SEmpty(); }

TEST(RemoveTrailingWhitespace, SmallStreams) {
  struct Case {
    const char* what;
    S in;
    std::string out;
  };
  // Two rows worked out: SLine 2 followed by one space and content gives 2 + 1 = SLine 3; a stored
  // length of 5 for "ab" withholds 5 - 2 = 3 spaces, whereas a stored length of 1 leaves nothing
  // to withhold.
  const std::vector<Case> cases = {
      {"spaces before the end", ch('a', ch(' ', ch(' ', end()))), "SChar 'a' SEmpty"},
      {"an empty line loses its indentation", ch('a', SLine(4, SLine(4, ch('b', end())))),
       "SChar 'a' (SLine 0 (SLine 4 (SChar 'b' SEmpty)))"},
      {"spaces after a line break add to its indentation",
       ch('a', ch(' ', SLine(2, ch(' ', ch('b', end()))))),
       "SChar 'a' (SLine 3 (SChar 'b' SEmpty))"},
      {"a final line break stays, without indentation", ch('a', SLine(2, end())),
       "SChar 'a' (SLine 0 SEmpty)"},
      {"a text loses its trailing spaces, which are withheld", txt("ab   ", ch('c', end())),
       "SText 2 \"ab\" (SText 3 \"   \" (SChar 'c' SEmpty))"},
      {"an all-space text before the end", txt("   ", end()), "SEmpty"},
      {"an empty text changes nothing", ch('a', txt("", ch('b', end()))),
       "SChar 'a' (SChar 'b' SEmpty)"},
      {"one space is committed as a character", ch(' ', ch('b', end())),
       "SChar ' ' (SChar 'b' SEmpty)"},
      {"two or more as one text", ch(' ', txt("  ", ch('b', end()))),
       "SText 3 \"   \" (SChar 'b' SEmpty)"},
      {"a tab is content", ch('a', ch('\t', SLine(0, end()))),
       "SChar 'a' (SChar '\\t' (SLine 0 SEmpty))"},
      {"a space before a push stays; inside a region nothing is touched",
       ch(' ', SAnnPush(1, ch('x', ch(' ', SAnnPop(ch(' ', end())))))),
       "SChar ' ' (SAnnPush 1 (SChar 'x' (SChar ' ' (SAnnPop SEmpty))))"},
      {"nested regions stay untouched until the outermost closes",
       SAnnPush(1, SAnnPush(2, SAnnPop(ch(' ', SLine(3, SAnnPop(ch(' ', end()))))))),
       "SAnnPush 1 (SAnnPush 2 (SAnnPop (SChar ' ' (SLine 3 (SAnnPop SEmpty)))))"},
      {"a region open at the end is not an error", SAnnPush(1, ch(' ', end())),
       "SAnnPush 1 (SChar ' ' SEmpty)"},
      {"a failure drops what was withheld", ch('a', ch(' ', SLine(2, SFail()))), "SChar 'a' SFail"},
      {"a stored length below the text's length withholds nothing", SText(1, "ab ", ch('c', end())),
       "SText 2 \"ab\" (SChar 'c' SEmpty)"},
      {"a stored length above it withholds the difference", SText(5, "ab", ch('c', end())),
       "SText 2 \"ab\" (SText 3 \"   \" (SChar 'c' SEmpty))"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(support::show(removeTrailingWhitespace(k.in)), k.out) << k.what;
}

TEST(RemoveTrailingWhitespace, AnUnpairedPopIsAnErrorWhereItIsRead) {
  const S s = removeTrailingWhitespace(ch('a', ch(' ', SAnnPop(end()))));
  // Reading the first character succeeds, since the error is raised only once the rest is asked
  // for.
  EXPECT_EQ(s.character(), U'a');
  try {
    (void)s.rest().kind();
    FAIL() << "no error";
  } catch (const support::FatalError& e) {
    EXPECT_STREQ(e.what(),
                 "Tried skipping spaces in unannotated data! Please report this as a bug in "
                 "'docwell'.");
  }
}

TEST(RemoveTrailingWhitespace, ReadsAheadOnlyAcrossOneRunOfWhitespace) {
  // The deferred function runs only when this part of the stream is inspected, so the exception
  // marks the exact point where reading goes too far.
  const S poison = S::defer([]() -> S { throw std::logic_error("read too far"); });
  // The element after a run decides it; nothing after that element is read.
  const S a = removeTrailingWhitespace(ch(' ', SLine(1, ch(' ', ch('b', poison)))));
  // The break's indentation of 1 plus the one space after it; the space before the break is
  // dropped.
  EXPECT_EQ(a.indentation(), 2);
  EXPECT_EQ(a.rest().character(), U'b');
  EXPECT_THROW((void)a.rest().rest().kind(), std::logic_error);
  // Inside a region each element is copied as it is read.
  const S b = removeTrailingWhitespace(SAnnPush(1, ch(' ', poison)));
  // The space is available although its successor throws. Outside a region it would have to be
  // withheld until that successor was read.
  EXPECT_EQ(b.rest().character(), U' ');
  EXPECT_THROW((void)b.rest().rest().kind(), std::logic_error);
  // The result is returned before anything is read.
  EXPECT_NO_THROW((void)removeTrailingWhitespace(poison));
}

// The rendered text with the spaces at the end of each line removed.
std::string stripLines(const std::string& text) {
  std::string out, pending;
  for (char c : text) {
    if (c == ' ') {
      pending += c;
      continue;
    }
    // A newline discards the held spaces and any other character, tabs included, puts them back
    // first: "a b  \nc " becomes "a b\nc".
    if (c != '\n') out += pending;
    pending.clear();
    out += c;
  }
  // Spaces still pending here ended the last line, so they are left out.
  return out;
}

TEST(RemoveTrailingWhitespace, RandomStreamsRenderWithLinesStripped) {
  // With a fixed seed the generator yields the same sequence on each run, so a failing stream
  // comes up again.
  std::mt19937 rng(25);
  const std::vector<std::string> texts = {" ",   "  ",        "ab", "a b", "x  ",
                                          "  y", "\xc3\xa9 ", "\t", "   "};
  for (int i = 0; i < 2000; ++i) {
    std::vector<int> kinds(rng() % 14);
    for (int& k : kinds) k = static_cast<int>(rng() % 5);
    S s = end();
    // A stream is built from its tail, so walking kinds backwards leaves the elements in the order
    // of kinds.
    for (auto k = kinds.rbegin(); k != kinds.rend(); ++k) {
      switch (*k) {
        case 0: s = ch(' ', s); break;
        case 1: s = ch('z', s); break;
        case 2: s = SLine(static_cast<std::int64_t>(rng() % 4), s); break;
        // Kinds 3 and 4 both land here, so texts are drawn about twice as often as each other
        // kind.
        default: {
          const std::string& t = texts[rng() % texts.size()];
          // The length is counted in characters: "\xc3\xa9 " has 3 bytes but 2 characters, and a
          // length above the text's own would add a space on output, as in the last row of
          // SmallStreams.
          s = SText(core::codePoints(t), t, s);
        }
      }
    }
    const std::string original = renderString(s);
    EXPECT_EQ(renderString(removeTrailingWhitespace(s)), stripLines(original)) << support::show(s);
  }
}

TEST(RemoveTrailingWhitespace, MillionElementStreamsInALoop) {
  // Deep enough that handling the stream with one nested call per element would be likely to
  // exhaust the stack.
  constexpr int n = 1000000;
  S spaces = end(), content = end();
  for (int i = 0; i < n; ++i) {
    spaces = ch(' ', SLine(2, spaces));
    content = ch('x', content);
  }
  // No content ever follows the spaces or indentation, so each round leaves a bare newline.
  EXPECT_EQ(renderString(removeTrailingWhitespace(spaces)), std::string(n, '\n'));
  // The opening push sends this stream down the path that copies elements unchanged; the region is
  // never closed, which is allowed.
  EXPECT_EQ(renderString(removeTrailingWhitespace(SAnnPush(1, content))), std::string(n, 'x'));
}

}  // namespace
