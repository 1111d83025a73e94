// Tests of words, reflow (against Python's textwrap.wrap on generated paragraphs) and
// putDocW (through a redirected standard output).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "Docwell/Render/String.hpp"
#include "Docwell/Util.hpp"
#include "Shape.hpp"

namespace {

using namespace Docwell::Internal;
using Docwell::Render::String::renderString;
using Docwell::Util::putDocW;
using Docwell::Util::reflow;
using Docwell::Util::words;
using docwell_test::shape;

// Checks the helpers from two sides: the structure of the documents they build, printed by shape,
// and the text that results once a layout is rendered. Each word is laid out by itself in
// wordTexts, so a list of word documents compares as plain strings. The putDocW tests go through
// withStdout, which swaps descriptor 1 for a file, runs the call and reads the file back. That
// swap affects the whole process, so the old descriptor is put back on both the normal and the
// throwing path.
std::vector<std::string> wordTexts(const std::string& t) {
  std::vector<std::string> out;
  for (const auto& d : words(t)) out.push_back(renderString(layoutCompact(d)));
  return out;
}

TEST(Words, SeparatorsAndWords) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string text;
    V words;
  };
  // Some literals are split after a hex escape because the escape takes in every hex digit that
  // follows: "\xa0e" would be one escape, while "\xa0" "e" is a byte and then a letter.
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"only separators", " \t\n\v\f\r\xc2\xa0\xe3\x80\x80", {}},
      {"runs and ends",
       "  ab \t\ncd  \xc2\xa0"
       "e\xe3\x80\x80 f ",
       V{"ab", "cd", "e", "f"}},
      {"U+0085, U+200B and U+2028 join",
       "a\xc2\x85"
       "b c\xe2\x80\x8b"
       "d e\xe2\x80\xa8"
       "f",
       V{"a\xc2\x85"
         "b",
         "c\xe2\x80\x8b"
         "d",
         "e\xe2\x80\xa8"
         "f"}},
      {"U+1680, U+2003, U+202F and U+205F separate",
       "a\xe1\x9a\x80"
       "b\xe2\x80\x83"
       "c\xe2\x80\xaf"
       "d\xe2\x81\x9f"
       "e",
       V{"a", "b", "c", "d", "e"}},
      {"U+2000 and U+200A separate, U+2010 does not",
       "a\xe2\x80\x80"
       "b\xe2\x80\x8a"
       "c\xe2\x80\x90"
       "d",
       V{"a", "b",
         "c\xe2\x80\x90"
         "d"}},
      {"four-byte characters are word characters", "\xf0\x9f\x98\x80 x",
       V{"\xf0\x9f\x98\x80", "x"}},
      {"a sequence cut short at the end", "ab x\xe2\x80", V{"ab", "x\xe2\x80"}},
      {"a cut-short sequence does not swallow a separator", "x\xe2\x80 y\xe2\n",
       V{"x\xe2\x80", "y\xe2"}},
  };
  for (const Case& k : cases) EXPECT_EQ(wordTexts(k.text), k.words) << k.what;

  // A word is a Char or a Text of its characters, never Empty.
  const auto ws = words("x \xc3\xa9t\xc3\xa9");
  EXPECT_EQ(shape(ws.head()), "Char 'x'");
  EXPECT_EQ(shape(ws.tail().head()), "Text 3 \"\xc3\xa9t\xc3\xa9\"");
}

TEST(Reflow, DocumentShapes) {
  EXPECT_EQ(shape(reflow("")), "Empty");
  EXPECT_EQ(shape(reflow("  \n ")), "Empty");
  EXPECT_EQ(shape(reflow(" word ")), "Text 4 \"word\"");
  // The gap is a Union of its own around the space, so each gap can break independently of the
  // others.
  EXPECT_EQ(shape(reflow("ab c")), "Cat (Text 2 \"ab\") (Cat (Union (Char ' ') Line) (Char 'c'))");
  const auto render = [](std::int64_t w) {
    return renderString(
        layoutPretty(LayoutOptions{AvailablePerLine(w, 1.0)}, reflow("one two six")));
  };
  // "one two" is exactly 7 columns, so a line may fill the width completely; adding " six" would
  // need 11.
  EXPECT_EQ(render(7), "one two\nsix");
  EXPECT_EQ(render(80), "one two six");
}

struct ReflowCase {
  std::int64_t width;
  const char* text;
  const char* wrapped;
};
const ReflowCase reflowCases[] = {
#include "ReflowCases.inc"
};

TEST(Reflow, MatchesPythonTextwrapOnSingleSpacedText) {
  for (const ReflowCase& k : reflowCases) {
    const auto s = layoutPretty(LayoutOptions{AvailablePerLine(k.width, 1.0)}, reflow(k.text));
    EXPECT_EQ(renderString(s), k.wrapped) << "width " << k.width << ": " << k.text;
  }
}

// Runs f with standard output sent to the file at path; gives what f wrote there.
template <class F>
std::string withStdout(const char* path, F f) {
  // Text already buffered would otherwise be flushed into the file after the swap.
  std::fflush(stdout);
  const int saved = dup(1);
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(fd, 1);
  // Descriptor 1 now refers to the open file itself, so this second handle isn't needed.
  close(fd);
  try {
    f();
  } catch (...) {
    dup2(saved, 1);
    close(saved);
    throw;
  }
  // Must come before descriptor 1 is restored, or output still buffered by f would miss the file.
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PutDocW, WritesTheLayoutWithoutAnnotationsAndNothingAfterIt) {
  const std::string path = testing::TempDir() + "docwell_putdocw";
  const Doc<int> d = annotate(1, reflow("one two six")) + hardline() + Text(2, "ok");
  EXPECT_EQ(withStdout(path.c_str(), [&] { putDocW(7, d); }), "one two\nsix\nok");
  // At 80 columns the gaps from reflow stay spaces, and only the hardline still breaks.
  EXPECT_EQ(withStdout(path.c_str(), [&] { putDocW(80, unAnnotate(d)); }), "one two six\nok");
  // A failed layout raises after the text before it has been written.
  const std::string partial = withStdout(path.c_str(), [&] {
    // The exception is caught inside the lambda, so withStdout returns normally and hands back the
    // partial output.
    EXPECT_THROW(putDocW(80, Text(2, "ab") + Fail()), support::FatalError);
  });
  EXPECT_EQ(partial, "ab");
  std::remove(path.c_str());
}

TEST(PutDocW, AWriteErrorIsRaised) {
  try {
    (void)withStdout("/dev/full", [] { putDocW(80, reflow("no room for this")); });
    FAIL() << "no error";
  } catch (const std::system_error& e) {
    // Every write to /dev/full fails with ENOSPC, which gives a definite error code to compare.
    EXPECT_EQ(e.code(), std::errc::no_space_on_device);
  }
  // The failed write can leave the stream's error flag set, which would otherwise outlast this
  // test.
  std::clearerr(stdout);
}

}  // namespace
