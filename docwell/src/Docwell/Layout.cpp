// The layout engines. A layout walks a work list (the pipeline: documents with the
// nesting level each is laid out at, and the ends of annotated regions) in a loop
// until it can emit one element; the rest of the stream is a deferred computation
// holding the remaining work list, so the stream is produced as it is read and the
// walk over Cat, Nest, FlatAlt and the function nodes never deepens the call stack.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Docwell/Internal.hpp"

namespace Docwell::Internal::core {

using support::makeRef;
using support::Ref;

namespace {

// One entry of the work list; the list ends at a null reference. A Cons entry holds a
// document and its nesting level; an UndoAnn entry closes an annotated region.
struct Pipe final : support::IterativelyFreed {
  Pipe(bool undo, std::int64_t i, DocRef d, Ref<const Pipe> r)
      : undoAnn(undo), nesting(i), doc(std::move(d)), rest(std::move(r)) {}
  bool undoAnn;
  std::int64_t nesting;
  DocRef doc;
  Ref<const Pipe> rest;
};
using PipeRef = Ref<const Pipe>;

PipeRef consPipe(std::int64_t i, DocRef d, PipeRef rest) {
  return PipeRef(makeRef<Pipe>(false, i, std::move(d), std::move(rest)));
}
PipeRef undoPipe(PipeRef rest) {
  return PipeRef(makeRef<Pipe>(true, 0, support::Ref<const Node>(), std::move(rest)));
}

Element charElement(char32_t c) { return Element{StreamKind::SChar, c, 0, {}, {}}; }
Element textElement(const TextNode& t) {
  return Element{StreamKind::SText, 0, t.length, t.text, {}};
}
Element lineElement(std::int64_t indent) { return Element{StreamKind::SLine, 0, indent, {}, {}}; }

// What one layout holds fixed: the predicate and the page width.
template <class Test>
struct Engine {
  Test test;
  PageWidth width;
};

template <class Test>
StreamRef run(const std::shared_ptr<const Engine<Test>>& e, PipeRef p, std::int64_t c,
              std::int64_t l);

// Line breaks whose indentation waits for a choice.
//
// A line break takes its indentation only once the element after it is known, and
// when a choice follows, that element is the choice's: its fitting test reads the
// first alternative up to its own line break, which may wait for the next choice, and
// so on, one nested test per line. The built-in tests never read the indentation of
// the line break that ends what they read, so inside a test the engine emits such a
// line break at once with the indentation it has when something follows on its line,
// leaves the choice to the rest of the stream, and settles the indentation afterwards:
// the outermost step of the layout (the one a reader outside the engine asked for)
// makes those choices in the order they were met, one after another, before it
// returns. Every function of the document is still called, and every deferred part
// computed, in the order the nested tests would have, all before the element asked
// for is handed out; the look-ahead test, which does read indentations, settles a
// line on the spot when its answer depends on it. (A caller's own predicate may read
// anything, so its layouts nest as described.)
//
// The same context remembers, for the look-ahead test, the stream chosen at each
// choice with its nesting level, the rest of the work list after it, the column and
// the line indentation: the test lays out fallbacks to learn their first-line
// indentation, and a run of choices with nothing printed between them would otherwise
// weigh the same choice in the same place again once per way of reaching it, a number
// that doubles with each choice. Work lists are rebuilt as documents are taken apart,
// so two rests are compared entry by entry up to the part they share.
// A choice's node, its nesting level, the column and line indentation, and the first
// entry of the rest (its node when known, else none; its nesting level), which tells
// apart the places where one shared document is used again.
struct Position {
  const Node* choice;
  const Node* next;
  std::int64_t nesting, column, lineIndent, nextNesting;
  friend bool operator==(const Position&, const Position&) = default;
};
struct PositionHash {
  std::size_t operator()(const Position& p) const noexcept {
    std::size_t h = std::hash<const void*>()(p.choice) * 1000003u ^ std::hash<const void*>()(p.next);
    for (const std::int64_t v : {p.nesting, p.column, p.lineIndent, p.nextNesting})
      h = h * 1000003u ^ std::hash<std::int64_t>()(v);
    return h;
  }
};
Position positionOf(const Node& choice, std::int64_t i, std::int64_t c, std::int64_t l,
                    const Pipe* rest) {
  Position p{&choice, nullptr, i, c, l, -1};
  if (rest && !rest->undoAnn) {
    p.nextNesting = rest->nesting;
    if (rest->doc.evaluated()) p.next = rest->doc.force().get();
  }
  return p;
}
// A choice made: the work list that starts with it (held, so that the node's address
// names no other while it is remembered) and the stream chosen.
struct Choice {
  PipeRef at;
  StreamRef stream;
};
struct Settling {
  const void* engine;
  Settling* outer;
  // Line breaks still to settle, oldest first, and the cells that hold them.
  std::deque<StreamRef> queue;
  std::unordered_set<const StreamRef::Node*> unsettled;
  // The look-ahead layout's choices made so far.
  std::unordered_multimap<Position, Choice, PositionHash> chosen;
};

// Whether two work lists hold the same entries: the same documents (the very same
// nodes or deferred parts) at the same nesting levels, in the same order.
bool sameWork(const Pipe* a, const Pipe* b) {
  for (; a != b; a = a->rest.get(), b = b->rest.get()) {
    if (!a || !b || a->undoAnn != b->undoAnn || a->nesting != b->nesting ||
        !ptrEq(a->doc, b->doc))
      return false;
  }
  return true;
}

template <class Test>
constexpr bool remembersChoices = requires { requires Test::remembersChoices; };
thread_local constinit Settling* settling = nullptr;

// Makes the choice after an unsettled line break and gives the line break its
// indentation: 0 when the stream ends or another line break follows.
void settle(const StreamRef::Node* line) {
  if (!settling || settling->unsettled.erase(line) == 0) return;
  const auto* next = line->tail.step();
  const StreamKind after = next ? next->head.kind : StreamKind::SEmpty;
  // The cell was made by this layout and no reader outside it has seen it yet.
  if (after == StreamKind::SEmpty || after == StreamKind::SLine)
    const_cast<Element&>(line->head).number = 0;
}

// The indentation of a line break, settled first when it is still open.
std::int64_t indentationOf(const StreamRef::Node* line) {
  settle(line);
  return line->head.number;
}

// firstLineIndent, settling the line break it reads.
std::optional<std::int64_t> settledFirstLineIndent(const StreamRef& s) {
  for (const auto* n = s.step(); n; n = n->tail.step()) {
    switch (n->head.kind) {
      case StreamKind::SAnnPush:
      case StreamKind::SAnnPop: continue;
      case StreamKind::SLine: return indentationOf(n);
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

// The stream for work list p at column c on a line indented by l, computed when read.
template <class Test>
StreamRef deferred(const std::shared_ptr<const Engine<Test>>& e, PipeRef p, std::int64_t c,
                   std::int64_t l) {
  return StreamRef::defer([e, p = std::move(p), c, l] { return run(e, p, c, l); });
}

// One element of the stream for p at (c, l). With leaveChoice, line breaks followed by
// a choice are emitted unsettled (see Settling).
template <class Test>
StreamRef step(const std::shared_ptr<const Engine<Test>>& e, PipeRef p, std::int64_t c,
               std::int64_t l, bool leaveChoice) {
  // Line breaks passed over before the next element: a break takes its indentation
  // only when something other than a line break or the end follows it, so each
  // waits for that element. Only the last one can be indented.
  std::int64_t breaks = 0;
  std::int64_t lastIndent = 0;
  bool unsettled = false;
  StreamRef out;
  for (bool emitted = false; !emitted;) {
    if (!p) {
      out = emptyStream();
      break;
    }
    // Each branch builds the next work list before p (which owns `entry`) is replaced.
    const Pipe& entry = *p;
    if (entry.undoAnn) {
      out = StreamRef::cons(Element{StreamKind::SAnnPop, 0, 0, {}, {}},
                            deferred(e, entry.rest, c, l));
      break;
    }
    const std::int64_t i = entry.nesting;
    const Node& n = node(entry.doc);
    PipeRef next;
    switch (n.kind) {
      case DocKind::Fail:
        out = failStream();
        emitted = true;
        break;
      case DocKind::Empty: next = entry.rest; break;
      case DocKind::Char:
        out = StreamRef::cons(charElement(static_cast<const CharNode&>(n).ch),
                              deferred(e, entry.rest, saturatingAdd(c, 1), l));
        emitted = true;
        break;
      case DocKind::Text: {
        const auto& t = static_cast<const TextNode&>(n);
        out =
            StreamRef::cons(textElement(t), deferred(e, entry.rest, saturatingAdd(c, t.length), l));
        emitted = true;
        break;
      }
      case DocKind::Line:
        ++breaks;
        lastIndent = i;
        c = l = i;
        next = entry.rest;
        break;
      case DocKind::FlatAlt:
        next = consPipe(i, static_cast<const PairNode&>(n).first, entry.rest);
        break;
      case DocKind::Cat: {
        const auto& pair = static_cast<const PairNode&>(n);
        next = consPipe(i, pair.first, consPipe(i, pair.second, entry.rest));
        break;
      }
      case DocKind::Nest: {
        const auto& nest = static_cast<const NestNode&>(n);
        next = consPipe(saturatingAdd(i, nest.increment), nest.doc, entry.rest);
        break;
      }
      case DocKind::Union: {
        if (breaks > 0 && leaveChoice) {
          out = deferred(e, p, c, l);
          unsettled = true;
          emitted = true;
          break;
        }
        if constexpr (remembersChoices<Test>) {
          const auto [from, to] =
              settling->chosen.equal_range(positionOf(n, i, c, l, entry.rest.get()));
          const auto same = std::find_if(from, to, [&](const auto& kv) {
            return sameWork(kv.second.at->rest.get(), entry.rest.get());
          });
          if (same != to) {
            out = same->second.stream;
            emitted = true;
            break;
          }
        }
        const auto& pair = static_cast<const PairNode&>(n);
        StreamRef x = deferred(e, consPipe(i, pair.first, entry.rest), c, l);
        StreamRef y = deferred(e, consPipe(i, pair.second, entry.rest), c, l);
        const auto fallbackIndent = support::Lazy<std::optional<std::int64_t>>::defer(
            [y] { return settledFirstLineIndent(y); });
        out = e->test(l, c, fallbackIndent, x) ? std::move(x) : std::move(y);
        if constexpr (remembersChoices<Test>)
          settling->chosen.emplace(positionOf(n, i, c, l, entry.rest.get()),
                                   Choice{p, out});
        emitted = true;
        break;
      }
      case DocKind::Column:
        next = consPipe(i, static_cast<const IntFnNode&>(n).fn(c), entry.rest);
        break;
      case DocKind::Nesting:
        next = consPipe(i, static_cast<const IntFnNode&>(n).fn(i), entry.rest);
        break;
      case DocKind::WithPageWidth:
        next = consPipe(i, static_cast<const PageWidthNode&>(n).fn(e->width), entry.rest);
        break;
      case DocKind::Annotated: {
        const auto& a = static_cast<const AnnotatedNode&>(n);
        out = StreamRef::cons(Element{StreamKind::SAnnPush, 0, 0, {}, a.ann},
                              deferred(e, consPipe(i, a.doc, undoPipe(entry.rest)), c, l));
        emitted = true;
        break;
      }
    }
    if (!emitted) p = std::move(next);
  }
  if (breaks == 0) return out;
  if (unsettled) {
    out = StreamRef::cons(lineElement(lastIndent), std::move(out));
    settling->queue.push_back(out);
    settling->unsettled.insert(out.step());
  } else {
    const auto* first = out.step();
    const StreamKind after = first ? first->head.kind : StreamKind::SEmpty;
    out = StreamRef::cons(
        lineElement(after == StreamKind::SEmpty || after == StreamKind::SLine ? 0 : lastIndent),
        std::move(out));
  }
  while (--breaks > 0) out = StreamRef::cons(lineElement(0), std::move(out));
  return out;
}

// The stream for p at (c, l). A step asked for from outside the engine settles, before
// it returns, every line break left unsettled by the steps it led to.
template <class Test>
StreamRef run(const std::shared_ptr<const Engine<Test>>& e, PipeRef p, std::int64_t c,
              std::int64_t l) {
  if constexpr (!requires { Test::settlesLater; }) {
    return step(e, std::move(p), c, l, false);
  } else {
    if (settling && settling->engine == e.get()) return step(e, std::move(p), c, l, true);
    Settling mine{e.get(), settling, {}, {}, {}};
    settling = &mine;
    struct Restore {
      Settling& s;
      ~Restore() { settling = s.outer; }
    } restore{mine};
    StreamRef out = step(e, std::move(p), c, l, false);
    while (!mine.queue.empty()) {
      const StreamRef line = std::move(mine.queue.front());
      mine.queue.pop_front();
      settle(line.step());
    }
    return out;
  }
}

template <class Test>
StreamRef layoutWith(Test test, const PageWidth& width, const DocRef& d) {
  auto e = std::make_shared<const Engine<Test>>(Engine<Test>{std::move(test), width});
  return deferred(e, consPipe(0, d, PipeRef()), 0, 0);
}

using IndentCell = support::Lazy<std::optional<std::int64_t>>;

struct UnboundedTest {
  static constexpr bool settlesLater = true;
  static constexpr bool remembersChoices = false;
  bool operator()(std::int64_t, std::int64_t, const IndentCell&, const StreamRef& x) const {
    return !failsOnFirstLine(x);
  }
};
struct FirstLineTest {
  static constexpr bool settlesLater = true;
  static constexpr bool remembersChoices = false;
  std::int64_t lineLength;
  double ribbon;
  bool operator()(std::int64_t l, std::int64_t c, const IndentCell&, const StreamRef& x) const {
    return fits(remainingWidth(lineLength, ribbon, l, c), x);
  }
};
struct LookAheadTest {
  static constexpr bool settlesLater = true;
  static constexpr bool remembersChoices = true;
  std::int64_t lineLength;
  double ribbon;
  bool operator()(std::int64_t l, std::int64_t c, const IndentCell& j, const StreamRef& x) const {
    return fitsSmart(lineLength, ribbon, l, c, j, x);
  }
};

// The compact layout: the work list holds the documents still to lay out (nesting
// levels are not used), c the column since the last line break.
StreamRef compactRun(PipeRef p, std::int64_t c);
StreamRef compactDeferred(PipeRef p, std::int64_t c) {
  return StreamRef::defer([p = std::move(p), c] { return compactRun(p, c); });
}

StreamRef compactRun(PipeRef p, std::int64_t c) {
  for (;;) {
    if (!p) return emptyStream();
    const Pipe& entry = *p;
    const Node& n = node(entry.doc);
    PipeRef next;
    switch (n.kind) {
      case DocKind::Fail: return failStream();
      case DocKind::Empty: next = entry.rest; break;
      case DocKind::Char:
        return StreamRef::cons(charElement(static_cast<const CharNode&>(n).ch),
                               compactDeferred(entry.rest, saturatingAdd(c, 1)));
      case DocKind::Text: {
        const auto& t = static_cast<const TextNode&>(n);
        return StreamRef::cons(textElement(t),
                               compactDeferred(entry.rest, saturatingAdd(c, t.length)));
      }
      case DocKind::Line: return StreamRef::cons(lineElement(0), compactDeferred(entry.rest, 0));
      case DocKind::FlatAlt:
        next = consPipe(0, static_cast<const PairNode&>(n).first, entry.rest);
        break;
      case DocKind::Union:
        next = consPipe(0, static_cast<const PairNode&>(n).second, entry.rest);
        break;
      case DocKind::Cat: {
        const auto& pair = static_cast<const PairNode&>(n);
        next = consPipe(0, pair.first, consPipe(0, pair.second, entry.rest));
        break;
      }
      case DocKind::Nest:
        next = consPipe(0, static_cast<const NestNode&>(n).doc, entry.rest);
        break;
      case DocKind::Annotated:
        next = consPipe(0, static_cast<const AnnotatedNode&>(n).doc, entry.rest);
        break;
      case DocKind::Column:
        next = consPipe(0, static_cast<const IntFnNode&>(n).fn(c), entry.rest);
        break;
      case DocKind::Nesting:
        next = consPipe(0, static_cast<const IntFnNode&>(n).fn(0), entry.rest);
        break;
      case DocKind::WithPageWidth:
        next = consPipe(0, static_cast<const PageWidthNode&>(n).fn(Unbounded()), entry.rest);
        break;
    }
    p = std::move(next);
  }
}

}  // namespace

StreamRef layoutFitting(FittingTest test, const PageWidth& width, const DocRef& d) {
  return layoutWith(std::move(test), width, d);
}

StreamRef layoutPretty(const LayoutOptions& options, const DocRef& d) {
  const PageWidth& w = options.layoutPageWidth;
  if (w.kind == PageWidth::Unbounded) return layoutWith(UnboundedTest{}, w, d);
  return layoutWith(FirstLineTest{w.lineLength, w.ribbonFraction}, w, d);
}

StreamRef layoutSmart(const LayoutOptions& options, const DocRef& d) {
  const PageWidth& w = options.layoutPageWidth;
  if (w.kind == PageWidth::Unbounded) return layoutWith(UnboundedTest{}, w, d);
  return layoutWith(LookAheadTest{w.lineLength, w.ribbonFraction}, w, d);
}

StreamRef layoutCompact(const DocRef& d) { return compactDeferred(consPipe(0, d, PipeRef()), 0); }

bool fitsSmart(std::int64_t lineLength, double ribbonFraction, std::int64_t lineIndent,
               std::int64_t column,
               const support::Lazy<std::optional<std::int64_t>>& fallbackIndent,
               const StreamRef& s) {
  std::int64_t w = remainingWidth(lineLength, ribbonFraction, lineIndent, column);
  // The minimum nesting level, read from the fallback only when a line break is
  // reached (so the fallback is laid out only then).
  std::optional<std::int64_t> minNesting;
  // The width is checked before each element is read, as in fits.
  if (w < 0) return false;
  for (const auto* n = s.step();; n = n->tail.step()) {
    if (!n) return true;
    switch (n->head.kind) {
      case StreamKind::SFail: return false;
      case StreamKind::SEmpty: return true;
      case StreamKind::SChar: w = saturatingSub(w, 1); break;
      case StreamKind::SText: w = saturatingSub(w, n->head.number); break;
      case StreamKind::SAnnPush:
      case StreamKind::SAnnPop: break;
      case StreamKind::SLine: {
        if (!minNesting) {
          const std::optional<std::int64_t>& j = fallbackIndent.force();
          minNesting = j ? std::min(column, *j) : column;
        }
        // An unsettled line break ends up indented as it is or by 0: when both end
        // the test, the choice after it is left for later.
        const std::int64_t k = n->head.number;
        if (*minNesting >= k && *minNesting >= 0 && settling && settling->unsettled.count(n))
          return true;
        const std::int64_t indent = indentationOf(n);
        if (*minNesting >= indent) return true;
        w = saturatingSub(lineLength, indent);
        break;
      }
    }
    if (w < 0) return false;
  }
}

}  // namespace Docwell::Internal::core
