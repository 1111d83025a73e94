// Tests of long documents at a bounded width where every line break is followed by a
// choice: a million lines laid out and rendered on the default stack (each in its own
// process, since exhausting the stack ends it), compared with the text a small model
// of the rules gives, and when and how often such a layout calls the functions of the
// document; and runs of choices with nothing printed between them, which the
// look-ahead layout weighs in polynomial time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Docwell/Internal.hpp"
#include "Docwell/Render/String.hpp"
#include "OwnProcess.hpp"

namespace {

using namespace Docwell::Internal;
using Docwell::Render::String::renderString;
using D = Doc<Void>;

// A million lines; the sanitized build takes about 40 s per million lines, so there
// the documents have 50,000 (more than twice the length that exhausted the stack when
// the engine nested one fitting test per line).
#if defined(__SANITIZE_ADDRESS__)
constexpr int n = 50000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int n = 50000;
#else
constexpr int n = 1000000;
#endif
#else
constexpr int n = 1000000;
#endif

D text(const std::string& s) { return unsafeTextWithoutNewlines(s); }

// "ok", or where the two texts first differ.
std::string sameText(const std::string& got, const std::string& expected) {
  if (got == expected) return "ok";
  std::size_t i = 0;
  while (i < got.size() && i < expected.size() && got[i] == expected[i]) ++i;
  return "differs at byte " + std::to_string(i) + " of " + std::to_string(expected.size()) +
         ": got \"" + got.substr(i, 40) + "\"";
}

// Record i: "key<i>", a line break, "= value". With `someLong`, every thousandth
// value is too long for the record to fit in 80 columns.
std::string valueOf(int i, bool someLong) {
  return someLong && i % 1000 == 999 ? "= " + std::string(80, 'v') : "= value";
}
D record(int i, bool someLong) {
  return group(text("key" + std::to_string(i)) + line() + text(valueOf(i, someLong)));
}

// The model: a group stays on one line when it fits in the 80 columns of a line of its
// own; a broken record puts the value under the key. For these records the
// look-ahead of layoutSmart sees nothing more than the first-line test, as the next
// line starts at column 0.
std::string recordsText(bool someLong) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += '\n';
    const std::string key = "key" + std::to_string(i);
    const std::string flat = key + " " + valueOf(i, someLong);
    out += flat.size() <= 80 ? flat : key + "\n" + valueOf(i, someLong);
  }
  return out;
}

std::string pairsText() {
  std::string out;
  for (int i = 0; i < n; ++i) out += i > 0 ? "\na b" : "a b";
  return out;
}

D pairs() {
  std::vector<D> ds(n, group(text("a") + line() + text("b")));
  return vsep<Void>(std::move(ds));
}

D joinedByHardline(const DocList<Void>& ds) {
  return concatWith<Void>([](const D& x, const D& y) { return x + hardline() + y; }, ds);
}

D recordsBuilt(bool someLong) {
  std::vector<D> ds;
  ds.reserve(n);
  for (int i = 0; i < n; ++i) ds.push_back(record(i, someLong));
  return joinedByHardline(DocList<Void>::fromVector(std::move(ds)));
}

// The records made one by one as the layout reads them.
D recordsAsRead() {
  return joinedByHardline(
      DocList<Void>::unfold(0, [](int i) -> std::optional<std::pair<D, int>> {
        if (i == n) return std::nullopt;
        return std::pair{record(i, false), i + 1};
      }));
}

TEST(LongDocuments, MillionLinesWithAChoiceAfterEveryBreak) {
  struct Case {
    const char* what;
    std::function<std::string()> run;
  };
  const LayoutOptions o = defaultLayoutOptions();
  const std::vector<Case> cases = {
      {"vsep of grouped pairs, layoutPretty",
       [o] { return sameText(renderString(layoutPretty(o, pairs())), pairsText()); }},
      {"vsep of grouped pairs, layoutSmart",
       [o] { return sameText(renderString(layoutSmart(o, pairs())), pairsText()); }},
      {"records joined by hardline, layoutPretty",
       [o] {
         return sameText(renderString(layoutPretty(o, recordsBuilt(false))), recordsText(false));
       }},
      {"records joined by hardline, layoutSmart",
       [o] {
         return sameText(renderString(layoutSmart(o, recordsBuilt(false))), recordsText(false));
       }},
      {"records made as they are laid out, layoutPretty",
       [o] { return sameText(renderString(layoutPretty(o, recordsAsRead())), recordsText(false)); }},
      {"records, a few too long for one line, layoutSmart",
       [o] {
         return sameText(renderString(layoutSmart(o, recordsBuilt(true))), recordsText(true));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DOCWELL_EXPECT_IN_OWN_PROCESS(c.run, std::string("ok"));
  }
}

// Reading the first line break of such a document makes every choice after it: the
// break's indentation waits for the next element, which is the next choice's, whose
// test reads through its own line break, and so on. The functions of the document are
// called as often as when each test runs inside the one before, all before the first
// element after the break is handed out; the first-line test calls them in the same
// order. (The look-ahead test learns the fallback's first-line indentation of each
// choice as it reaches the line break, before the choices after it, rather than while
// the nested tests unwind.)
TEST(LongDocuments, ChoicesAfterBreaksAreAllMadeBeforeTheBreakIsRead) {
  for (const bool smart : {false, true}) {
    std::vector<std::string> calls;
    const auto counted = [&calls](const std::string& name) {
      return Column([&calls, name](std::int64_t c) {
        calls.push_back(name + "@" + std::to_string(c));
        return text(name);
      });
    };
    std::vector<D> items;
    for (const char* name : {"p", "q", "r"})
      items.push_back(group(counted(name) + line() + counted(std::string(name) + "2")));
    const D doc = Nest(2, vsep<Void>(items));
    const auto s = smart ? layoutSmart(defaultLayoutOptions(), doc)
                         : layoutPretty(defaultLayoutOptions(), doc);
    const auto afterFirstBreak = s.rest().rest().rest();
    EXPECT_EQ(afterFirstBreak.kind(), StreamKind::SLine);
    EXPECT_EQ(afterFirstBreak.indentation(), 2);
    // Each flat alternative's functions at the columns they reach, then the next
    // choice's; the look-ahead also lays out the first element of each fallback.
    const std::vector<std::string> nested = {"p@0", "p2@2", "q@2", "q2@4", "r@2", "r2@4"};
    const std::vector<std::string> lookAhead = {"p@0", "p2@2", "p@0", "q@2",
                                                "q2@4", "q@2", "r@2", "r2@4"};
    EXPECT_EQ(calls, smart ? lookAhead : nested) << (smart ? "layoutSmart" : "layoutPretty");
    EXPECT_EQ(renderString(s), "p p2\n  q q2\n  r r2");
    EXPECT_EQ(calls.size(), smart ? lookAhead.size() : nested.size()) << "nothing called twice";
  }
}

// Choices with nothing printed between them: each softline's fitting test under
// layoutSmart lays out the fallback (a line break) to learn its indentation, which
// weighs the next softline again from a new place. Laid out as often as it is reached
// the work doubled with every softline; the answer is the same either way: every
// softline stays a space while the line has room, and the lines after them start at
// column 0, so the look-ahead agrees with the first-line test. The child process gives
// up after 20 seconds.
TEST(LayoutSmart, RunsOfChoicesWithNothingBetweenThem) {
  struct Case {
    int softlines;
    std::int64_t width;
  };
  for (const Case& c : std::vector<Case>{{24, 80}, {79, 80}, {200, 80}, {60, 20}}) {
    SCOPED_TRACE(std::to_string(c.softlines) + " softlines at width " + std::to_string(c.width));
    const auto run = [c] {
      alarm(20);
      D d = text("x");
      d = hardline() + d;
      for (int i = 0; i < c.softlines; ++i) d = softline() + d;
      const LayoutOptions o{AvailablePerLine(c.width, 1.0)};
      const std::string smart = renderString(layoutSmart(o, d));
      const std::string pretty = renderString(layoutPretty(o, d));
      if (smart != pretty) return "smart: \"" + smart + "\", pretty: \"" + pretty + "\"";
      return smart.substr(0, smart.find('\n'));
    };
    // The first line: as many spaces as there are softlines, up to the width.
    const auto spaces = static_cast<std::size_t>(std::min<std::int64_t>(c.softlines, c.width));
    DOCWELL_EXPECT_IN_OWN_PROCESS(run, std::string(spaces, ' '));
  }
}

}  // namespace
