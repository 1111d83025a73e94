// Tests of the text renderers: agreement of every renderer on random streams, the
// prefix-then-panic order of a failure mid-stream, output errors, and putDoc/hPutDoc.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "Docwell/Render/String.hpp"
#include "Docwell/Render/Text.hpp"
#include "Docwell/Render/Util/Panic.hpp"
#include "Raised.hpp"

namespace {

using namespace Docwell::Internal;
using namespace Docwell::Render::Text;
using Docwell::Render::String::renderString;
using S = SimpleDocStream<int>;

using docwell_test::messageOf;

std::string lazyText(const S& s) {
  std::string out;
  for (const std::string& c : renderLazy(s)) out += c;
  return out;
}

// A random stream of n elements over short and long texts, wide characters, lines
// with every sign of indentation and balanced or stray annotation marks; it ends
// with `last`.
S randomStream(std::mt19937& g, int n, const S& last) {
  S s = last;
  for (int i = 0; i < n; ++i) {
    switch (g() % 7) {
      case 0: s = SChar(U"ax<&\u00e9\u4e2d\U0001F600"[g() % 7], s); break;
      case 1:
        s = SText(static_cast<std::int64_t>(g() % 9), std::string(g() % 200, 'a' + g() % 26), s);
        break;
      case 2: s = SLine(static_cast<std::int64_t>(g() % 300) - 20, s); break;
      case 3: s = SAnnPush(static_cast<int>(g() % 3), s); break;
      case 4: s = SAnnPop(s); break;
      case 5: s = SText(1, "\u00fc", s); break;
      default: s = SChar(U' ', s); break;
    }
  }
  return s;
}

TEST(RenderText, SmallStreamUnderEveryRenderer) {
  const S marked =
      SAnnPush(1, SChar(U'a', SAnnPop(SLine(2, SAnnPush(2, SText(1, "b", S(SEmpty())))))));
  const S plain = SChar(U'a', SLine(2, SText(1, "b", S(SEmpty()))));
  for (const S& s : {marked, plain}) {
    EXPECT_EQ(renderString(s), "a\n  b");
    EXPECT_EQ(renderStrict(s), "a\n  b");
    EXPECT_EQ(lazyText(s), "a\n  b");
    std::ostringstream o;
    renderIO(o, s);
    EXPECT_EQ(o.str(), "a\n  b");
  }
  // Zero and negative indentation give a bare line feed; the stored length of a text
  // is not used.
  EXPECT_EQ(renderStrict(SLine(0, SLine(-3, SText(7, "xy", S(SEmpty()))))), "\n\nxy");
  // A surrogate cannot be UTF-8: the lazy text stores U+FFFD.
  EXPECT_EQ(renderStrict(SChar(0xD800, S(SEmpty()))), "\xEF\xBF\xBD");
}

TEST(RenderText, AllRenderersAgreeOnRandomStreams) {
  std::mt19937 g(7);
  for (int round = 0; round < 300; ++round) {
    const S s = randomStream(g, static_cast<int>(g() % 60), S(SEmpty()));
    const std::string expected = renderString(s);
    EXPECT_EQ(renderStrict(s), expected);
    std::ostringstream o;
    renderIO(o, s);
    EXPECT_EQ(o.str(), expected);
    std::string joined;
    for (const std::string& chunk : renderLazy(s)) {
      EXPECT_FALSE(chunk.empty());
      joined += chunk;
    }
    EXPECT_EQ(joined, expected);
  }
}

TEST(RenderText, FailureMidStreamDeliversThePrefixFirst) {
  const std::string fail = messageOf(Docwell::Render::Util::Panic::panicUncaughtFail);
  std::mt19937 g(11);
  for (int round = 0; round < 100; ++round) {
    const S good = randomStream(g, static_cast<int>(g() % 40), S(SEmpty()));
    const std::string prefix = renderString(good);
    // The same elements, ending in SFail instead of SEmpty.
    S failing = S(SFail());
    std::vector<S> cells;
    for (S c = good; c.kind() != StreamKind::SEmpty; c = c.rest()) cells.push_back(c);
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
      const S& c = *it;
      switch (c.kind()) {
        case StreamKind::SChar: failing = SChar(c.character(), failing); break;
        case StreamKind::SText: failing = SText(c.textLength(), c.text(), failing); break;
        case StreamKind::SLine: failing = SLine(c.indentation(), failing); break;
        case StreamKind::SAnnPush: failing = SAnnPush(c.annotation(), failing); break;
        default: failing = SAnnPop(failing); break;
      }
    }
    EXPECT_EQ(messageOf([&] { (void)renderStrict(failing); }), fail);
    std::ostringstream o;
    EXPECT_EQ(messageOf([&] { renderIO(o, failing); }), fail);
    EXPECT_EQ(o.str(), prefix);
    std::string read;
    EXPECT_EQ(messageOf([&] {
                for (const std::string& chunk : renderLazy(failing)) read += chunk;
              }),
              fail);
    EXPECT_EQ(read, prefix);
  }
}

// A buffer that takes `room` bytes and then refuses every write, as a full device does.
struct FullDevice : std::streambuf {
  explicit FullDevice(std::size_t r) : room(r) {}
  std::size_t room;
  std::string taken;
  int_type overflow(int_type c) override {
    if (room == 0 || traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
    --room;
    taken += traits_type::to_char_type(c);
    return c;
  }
};

TEST(RenderText, AWriteErrorIsRaisedNotLost) {
  FullDevice device(3);
  std::ostream h(&device);
  const S s = SText(5, "hello", SLine(1, SChar(U'x', S(SEmpty()))));
  EXPECT_THROW(renderIO(h, s), std::ios_base::failure);
  EXPECT_EQ(device.taken, "hel");
  // A stream that has already failed reports it at the first write.
  std::ostringstream bad;
  bad.setstate(std::ios_base::badbit);
  EXPECT_THROW(renderIO(bad, s), std::ios_base::failure);
  // Nothing to write, nothing to report.
  EXPECT_NO_THROW(renderIO(bad, S(SEmpty())));
}

TEST(RenderText, HPutDocAndPutDocLayOutAtEightyColumns) {
  // The first alternative needs 81 columns, so the second is written.
  const Doc<Void> d = Union(Text(81, std::string(81, 'w')), Text(3, "two"));
  std::ostringstream o;
  hPutDoc(o, d);
  EXPECT_EQ(o.str(), "two");
  testing::internal::CaptureStdout();
  putDoc(Union(Text(80, std::string(80, 'v')), Text(1, "x")));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(80, 'v'));
}

}  // namespace
