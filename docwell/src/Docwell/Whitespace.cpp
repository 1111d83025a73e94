// removeTrailingWhitespace: a pass over a laid-out stream that withholds each run of
// spaces and line breaks until it sees what follows the run: content commits it,
// a line break or the end drops its spaces. Inside annotated regions it copies.
#include <string>
#include <string_view>

#include "Docwell/Internal.hpp"

namespace Docwell::Internal::core {

namespace {

// What the pass has read but not yet written: `lines` line breaks (only the newest
// one's indentation matters, the older ones become empty lines) and `spaces`
// spaces after the newest of them.
struct Withheld {
  std::int64_t lines = 0;
  std::int64_t newestIndent = 0;
  std::int64_t spaces = 0;
};

StreamRef strip(Withheld w, StreamRef s);
StreamRef annotated(std::int64_t level, const StreamRef& s);

StreamRef cons(Element e, StreamRef rest) { return StreamRef::cons(std::move(e), std::move(rest)); }
StreamRef lineElement(std::int64_t indent, StreamRef rest) {
  return cons(Element{StreamKind::SLine, 0, indent, {}, {}}, std::move(rest));
}

// The withheld whitespace in front of rest: the older line breaks bare, the newest
// one carrying the spaces after it; without a line break, the spaces themselves.
// A negative space count (a text whose stored length is below its length) writes
// no spaces.
StreamRef commit(const Withheld& w, StreamRef rest) {
  if (w.lines == 0) {
    if (w.spaces <= 0) return rest;
    if (w.spaces == 1) return cons(Element{StreamKind::SChar, U' ', 0, {}, {}}, std::move(rest));
    return cons(
        Element{StreamKind::SText,
                0,
                w.spaces,
                support::makeRef<TextBox>(std::string(static_cast<std::size_t>(w.spaces), ' ')),
                {}},
        std::move(rest));
  }
  StreamRef out = lineElement(saturatingAdd(w.newestIndent, w.spaces), std::move(rest));
  for (std::int64_t i = 1; i < w.lines; ++i) out = lineElement(0, std::move(out));
  return out;
}

StreamRef stripLater(Withheld w, StreamRef s) {
  return StreamRef::defer([w, s = std::move(s)] { return strip(w, s); });
}
StreamRef annotatedLater(std::int64_t level, StreamRef s) {
  return StreamRef::defer([level, s = std::move(s)] { return annotated(level, s); });
}

StreamRef strip(Withheld w, StreamRef s) {
  for (;;) {
    const auto* cell = s.step();
    if (!cell) return s;
    const Element& e = cell->head;
    switch (e.kind) {
      case StreamKind::SFail: return s;
      case StreamKind::SEmpty: {
        StreamRef out = s;
        for (std::int64_t i = 0; i < w.lines; ++i) out = lineElement(0, std::move(out));
        return out;
      }
      case StreamKind::SChar:
        if (e.ch == U' ') {
          w.spaces = saturatingAdd(w.spaces, 1);
          break;
        }
        return commit(w, cons(e, stripLater(Withheld{}, cell->tail)));
      case StreamKind::SText: {
        const std::string& t = e.text->text;
        const std::size_t end = t.find_last_not_of(' ');
        if (end == std::string::npos) {
          w.spaces = saturatingAdd(w.spaces, e.number);
          break;
        }
        const std::string_view kept(t.data(), end + 1);
        const std::int64_t m = codePoints(kept);
        Element shortened = e;
        if (kept.size() != t.size()) shortened.text = support::makeRef<TextBox>(std::string(kept));
        shortened.number = m;
        return commit(w, cons(std::move(shortened),
                              stripLater(Withheld{0, 0, saturatingSub(e.number, m)}, cell->tail)));
      }
      case StreamKind::SLine:
        w.lines += 1;
        w.newestIndent = e.number;
        w.spaces = 0;
        break;
      case StreamKind::SAnnPush: return commit(w, cons(e, annotatedLater(1, cell->tail)));
      case StreamKind::SAnnPop:
        throw support::FatalError(
            "Tried skipping spaces in unannotated data! Please report this as a bug in "
            "'docwell'.");
    }
    StreamRef next = cell->tail;
    s = std::move(next);
  }
}

StreamRef annotated(std::int64_t level, const StreamRef& s) {
  const auto* cell = s.step();
  if (!cell) return s;
  const Element& e = cell->head;
  switch (e.kind) {
    case StreamKind::SFail:
    case StreamKind::SEmpty: return s;
    case StreamKind::SAnnPush: return cons(e, annotatedLater(level + 1, cell->tail));
    case StreamKind::SAnnPop:
      if (level <= 1) return cons(e, stripLater(Withheld{}, cell->tail));
      return cons(e, annotatedLater(level - 1, cell->tail));
    default: return cons(e, annotatedLater(level, cell->tail));
  }
}

}  // namespace

StreamRef removeTrailingWhitespace(const StreamRef& s) { return stripLater(Withheld{}, s); }

}  // namespace Docwell::Internal::core
