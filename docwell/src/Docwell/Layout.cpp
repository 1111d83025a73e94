// The layout engines. A layout walks a work list (the pipeline: documents with the
// nesting level each is laid out at, and the ends of annotated regions) in a loop
// until it can emit one element; the rest of the stream is a deferred computation
// holding the remaining work list, so the stream is produced as it is read and the
// walk over Cat, Nest, FlatAlt and the function nodes never deepens the call stack.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Docwell/Internal.hpp"
#include "support/Utf8.hpp"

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
  Engine(Test t, const PageWidth& w) : test(std::move(t)), width(w) {}
  Test test;
  PageWidth width;
  // Batches that could not lay out one element in a row, and the steps left to take
  // before the next try: a document whose every element needs the steps (one built
  // as it is read, say) is not walked twice per element.
  mutable std::atomic<std::uint32_t> batchesMissed{0}, stepsBeforeBatch{0};
};

template <class Test>
StreamRef run(const std::shared_ptr<const Engine<Test>>& e, PipeRef p, std::int64_t c,
              std::int64_t l, bool tryBatch = true);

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

// The stream for p at (c, l), computed when read, whose first step does not try a
// batch (one was just tried there and stopped at once).
template <class Test>
StreamRef deferredStep(const std::shared_ptr<const Engine<Test>>& e, PipeRef p, std::int64_t c,
                       std::int64_t l) {
  return StreamRef::defer([e, p = std::move(p), c, l] { return run(e, p, c, l, false); });
}

// Batches.
//
// Most of a document is evaluated nodes without functions: laying out such a part
// runs no code of the caller's and forces nothing, so how much of it is laid out at
// once cannot be seen. A step asked for from outside the engine therefore first lays
// out as many elements as it can that way (up to batchElements, ending where nothing
// is pending) with a work list of its own, makes the choices with the fitting test
// run over the document itself, and builds one cell per element; only the rest of
// the batch is a deferred computation. It stops before any node whose computation
// could be seen (a deferred part not yet computed, a function node, a choice under a
// predicate other than the two built-in ones, numbers near the ends of the 64-bit
// range) and leaves it to the steps above. Stopping there must not move anything
// that can be seen earlier or later: a line break is handed out only with the element
// after it, and a choice only with the first line of its alternative and what that
// line's end in turn asks for, so every element from the first pending line break or
// choice on (a region) is kept only once the region ends in an element with nothing
// pending; a batch that meets such a node inside a region leaves the whole region to
// the steps above, which do exactly what they did before.
//
// Under the first-line test the choices nested inside a test agree with it: the
// width left is min(L - c, l + ribbon - c) on the line that all open tests share, so
// a nested choice whose first alternative reaches the end of the line makes every
// open test succeed, and one that fails hands its fallback to the tests around it.
// The batch keeps the open tests on a stack and backs out of the innermost one that
// fails, to its fallback; its work list is persistent (entries in an arena, each
// naming the entry below it, over the shared list the batch began with), so backing
// out is restoring a position.

// How the batch makes a choice: not at all (the choice is left to the steps), by the
// first-line test, or by the unbounded page's test.
enum class BatchChoice { None, FirstLine, Unbounded };
template <class Test>
constexpr BatchChoice batchChoiceOf = [] {
  if constexpr (requires { Test::batchChoice; })
    return Test::batchChoice;
  else
    return BatchChoice::None;
}();

constexpr std::size_t batchElements = 256;
// Columns, nesting levels, text lengths and widths beyond this bound stop a batch, so
// that its sums never reach the ends of the 64-bit range, where the steps' saturating
// arithmetic would part from plain sums.
constexpr std::int64_t batchBound = std::int64_t{1} << 40;
constexpr bool small(std::int64_t v) noexcept { return v > -batchBound && v < batchBound; }

struct BatchEntry {
  const DocRef* doc;  // null: the end of an annotated region
  std::int64_t nesting;
  std::int32_t below;  // the entry below in the arena, or -1: the shared list
};
// A work list: the arena entries from `top` down, then the shared list from `shared`.
struct BatchAt {
  std::int32_t top;
  const Pipe* shared;
};
// An element laid out by the batch, before its cell is made.
struct BatchOut {
  StreamKind kind;
  char32_t ch;
  std::int64_t number;
  const TextBox* text;
  const AnnBox* ann;
};
// Where a test was opened: the work list after the choice, its fallback and nesting
// level, and everything the batch had then.
struct BatchTest {
  BatchAt rest;
  const DocRef* fallback;
  std::int64_t nesting, c, l, breaks, lastIndent;
  std::size_t out;
};
struct BatchScratch {
  std::vector<BatchEntry> arena;
  std::vector<BatchOut> out;
  std::vector<BatchTest> tests;
};
thread_local BatchScratch batchScratch;

// How a batch ended: at a clean point after `limit` elements (the work list, column
// and line indentation to go on from), before a node left to the steps (the same,
// from there), or at the end of the stream or an SFail. Its elements are the first
// `kept` of the scratch's `out`.
struct BatchEnd {
  enum Kind { Clean, Stopped, End, Failed } kind;
  std::size_t kept;
  PipeRef work;
  std::int64_t c, l;
};

// Lays out the batch from p at (c, l): at most about `limit` elements. The handle
// accessors it calls for each node are inlined into its loop.
template <class Test>
[[gnu::flatten]] BatchEnd layBatch(const Engine<Test>& e, const PipeRef& p, std::int64_t c, std::int64_t l,
                  std::size_t limit) {
  constexpr BatchChoice choice = batchChoiceOf<Test>;
  std::int64_t lineLength = 0, ribbon = 0;
  if constexpr (choice == BatchChoice::FirstLine) {
    lineLength = e.test.lineLength;
    if (!small(lineLength)) return BatchEnd{BatchEnd::Stopped, 0, p, c, l};
    ribbon = e.test.ribbonColumns;
  }
  if (!small(c) || !small(l)) return BatchEnd{BatchEnd::Stopped, 0, p, c, l};

  BatchScratch& s = batchScratch;
  s.arena.clear();
  s.out.clear();
  s.tests.clear();
  BatchAt at{-1, p.get()};
  // Line breaks passed over and not yet handed out, and the last one's nesting level.
  std::int64_t breaks = 0, lastIndent = 0;
  // Where the open region began (with its first entry still on the work list); the
  // elements before `kept` are final.
  bool inRegion = false;
  BatchAt regionAt{};
  std::int64_t regionC = 0, regionL = 0;
  std::size_t kept = 0;
  BatchEnd::Kind ending = BatchEnd::Clean;

  const auto push = [&](const DocRef* d, std::int64_t i) {
    s.arena.push_back(BatchEntry{d, i, at.top});
    at.top = static_cast<std::int32_t>(s.arena.size() - 1);
  };
  const auto width = [&] { return std::min(lineLength - c, l + ribbon - c); };
  // Backs out of the innermost open test, to its fallback.
  const auto fail = [&] {
    const BatchTest t = s.tests.back();
    s.tests.pop_back();
    at = t.rest;
    c = t.c;
    l = t.l;
    s.out.resize(t.out);
    breaks = t.breaks;
    lastIndent = t.lastIndent;
    push(t.fallback, t.nesting);
  };
  // Hands out the pending line breaks, then an element that is not one. Only the
  // last break is indented, and only when something other than the end follows.
  const auto emit = [&](const BatchOut& o) {
    if (breaks > 0) {
      for (; breaks > 1; --breaks) s.out.push_back(BatchOut{StreamKind::SLine, 0, 0, nullptr, nullptr});
      s.out.push_back(BatchOut{StreamKind::SLine, 0,
                               o.kind == StreamKind::SEmpty ? 0 : lastIndent, nullptr, nullptr});
      breaks = 0;
    }
    if (o.kind != StreamKind::SEmpty) s.out.push_back(o);
  };
  // After an element: a test whose width ran out fails; with no test open, the region
  // (if any) ends and the element is final.
  const auto after = [&] {
    if (!s.tests.empty()) {
      if constexpr (choice == BatchChoice::FirstLine)
        if (width() < 0) fail();
      return;
    }
    inRegion = false;
    kept = s.out.size();
  };
  const auto startRegion = [&](const BatchAt& entryAt) {
    if (inRegion) return;
    inRegion = true;
    regionAt = entryAt;
    regionC = c;
    regionL = l;
  };

  for (;;) {
    if (!inRegion && kept >= limit) break;
    const BatchAt before = at;
    const DocRef* d;
    std::int64_t i;
    if (at.top >= 0) {
      const BatchEntry& entry = s.arena[static_cast<std::size_t>(at.top)];
      d = entry.doc;
      i = entry.nesting;
      at.top = entry.below;
    } else if (at.shared) {
      d = at.shared->undoAnn ? nullptr : &at.shared->doc;
      i = at.shared->nesting;
      at.shared = at.shared->rest.get();
    } else {
      // The end: every open test succeeds, and the stream ends.
      s.tests.clear();
      emit(BatchOut{StreamKind::SEmpty, 0, 0, nullptr, nullptr});
      kept = s.out.size();
      inRegion = false;
      ending = BatchEnd::End;
      break;
    }
    if (!d) {
      emit(BatchOut{StreamKind::SAnnPop, 0, 0, nullptr, nullptr});
      after();
      continue;
    }
    bool stop = !d->evaluated();
    const Node* n = stop ? nullptr : d->force().get();
    // The entry after this one was fetched when it was pushed; when it is a Cat, its
    // halves are fetched now, while this node is read: along a chain of Cat nodes the
    // walk then waits for memory about once per node instead of twice.
    if (n && at.top >= 0) {
      __builtin_prefetch(n);
      const DocRef* next = s.arena[static_cast<std::size_t>(at.top)].doc;
      if (next && next->evaluated()) {
        const Node* after = next->force().get();
        if (after->kind == DocKind::Cat) {
          const auto* pair = static_cast<const PairNode*>(after);
          if (pair->first.evaluated()) __builtin_prefetch(pair->first.force().get());
          if (pair->second.evaluated()) __builtin_prefetch(pair->second.force().get());
        }
      }
    }
    if (n) {
      switch (n->kind) {
        case DocKind::Fail:
          if (!s.tests.empty()) {
            fail();
          } else {
            emit(BatchOut{StreamKind::SFail, 0, 0, nullptr, nullptr});
            kept = s.out.size();
            inRegion = false;
            ending = BatchEnd::Failed;
          }
          break;
        case DocKind::Empty: break;
        case DocKind::Char:
          emit(BatchOut{StreamKind::SChar, static_cast<const CharNode*>(n)->ch, 0, nullptr, nullptr});
          c += 1;
          after();
          break;
        case DocKind::Text: {
          const auto* t = static_cast<const TextNode*>(n);
          if (!small(t->length) || !small(c + t->length)) {
            stop = true;
            break;
          }
          // The text itself is read when the batch is written or its cells are made.
          __builtin_prefetch(t->text.get());
          emit(BatchOut{StreamKind::SText, 0, t->length, t->text.get(), nullptr});
          c += t->length;
          after();
          break;
        }
        case DocKind::Line:
          if (!small(i)) {
            stop = true;
            break;
          }
          // The end of the line: every open test succeeds.
          s.tests.clear();
          startRegion(before);
          ++breaks;
          lastIndent = i;
          c = l = i;
          break;
        case DocKind::FlatAlt: push(&static_cast<const PairNode*>(n)->first, i); break;
        case DocKind::Cat: {
          const auto* pair = static_cast<const PairNode*>(n);
          // The walk reaches the second half after the first: its node is fetched
          // from memory meanwhile (a deferred part is left alone).
          if (pair->second.evaluated()) __builtin_prefetch(pair->second.force().get());
          push(&pair->second, i);
          push(&pair->first, i);
          break;
        }
        case DocKind::Nest: {
          const auto* nest = static_cast<const NestNode*>(n);
          if (!small(nest->increment) || !small(i + nest->increment)) {
            stop = true;
            break;
          }
          push(&nest->doc, i + nest->increment);
          break;
        }
        case DocKind::Union: {
          if constexpr (choice == BatchChoice::None) {
            stop = true;
          } else {
            startRegion(before);
            const auto* pair = static_cast<const PairNode*>(n);
            // A test that starts with no width left fails before reading anything.
            if constexpr (choice == BatchChoice::FirstLine) {
              if (width() < 0) {
                push(&pair->second, i);
                break;
              }
            }
            s.tests.push_back(
                BatchTest{at, &pair->second, i, c, l, breaks, lastIndent, s.out.size()});
            push(&pair->first, i);
          }
          break;
        }
        case DocKind::Annotated: {
          const auto* a = static_cast<const AnnotatedNode*>(n);
          emit(BatchOut{StreamKind::SAnnPush, 0, 0, nullptr, a->ann.get()});
          push(nullptr, 0);
          push(&a->doc, i);
          after();
          break;
        }
        case DocKind::Column:
        case DocKind::Nesting:
        case DocKind::WithPageWidth: stop = true; break;
      }
    }
    if (ending != BatchEnd::Clean) break;
    if (stop) {
      // Left to the steps: the open region, or this node.
      ending = BatchEnd::Stopped;
      if (inRegion) {
        at = regionAt;
        c = regionC;
        l = regionL;
      } else {
        at = before;
      }
      break;
    }
  }
  s.out.resize(kept);
  if (ending == BatchEnd::End || ending == BatchEnd::Failed) return BatchEnd{ending, kept, {}, c, l};
  if (ending == BatchEnd::Stopped && kept == 0) return BatchEnd{ending, 0, p, c, l};
  // The rest of the work list as a shared list.
  std::vector<std::int32_t> path;
  for (std::int32_t k = at.top; k >= 0; k = s.arena[static_cast<std::size_t>(k)].below)
    path.push_back(k);
  PipeRef work = PipeRef::share(at.shared);
  for (auto k = path.rbegin(); k != path.rend(); ++k) {
    const BatchEntry& entry = s.arena[static_cast<std::size_t>(*k)];
    work = entry.doc ? consPipe(entry.nesting, *entry.doc, std::move(work))
                     : undoPipe(std::move(work));
  }
  s.arena.clear();
  return BatchEnd{ending, kept, std::move(work), c, l};
}

// The cells of the batch's elements in front of rest; the last one may be made by
// `last` (given the element and rest).
template <class Last>
StreamRef batchCells(StreamRef rest, std::size_t kept, Last last) {
  const std::vector<BatchOut>& out = batchScratch.out;
  for (std::size_t k = kept; k-- > 0;) {
    const BatchOut& o = out[k];
    Element el{o.kind, o.ch, o.number, Ref<const TextBox>::share(o.text),
               Ref<const AnnBox>::share(o.ann)};
    rest = k + 1 == kept ? last(std::move(el), std::move(rest))
                         : StreamRef::cons(std::move(el), std::move(rest));
  }
  return rest;
}
StreamRef plainCell(Element el, StreamRef rest) { return StreamRef::cons(std::move(el), std::move(rest)); }

// Appends the text of n laid-out elements.
void writeText(std::string& text, const BatchOut* out, std::size_t n) {
  for (const BatchOut* o = out; o != out + n; ++o) {
    switch (o->kind) {
      case StreamKind::SChar:
        if (o->ch < 0x80)
          text.push_back(static_cast<char>(o->ch));
        else
          support::appendUtf8(text, textCharacter(o->ch));
        break;
      case StreamKind::SText: text.append(o->text->text); break;
      case StreamKind::SLine:
        text.push_back('\n');
        if (o->number > 0) text.append(static_cast<std::size_t>(o->number), ' ');
        break;
      default: break;
    }
  }
}

// Writing ahead.
//
// A reader that takes every element and wants only their text (the renderers) need
// not have cells made for them: where a batch ends at a clean point, its last cell is
// a LayoutCell, which can go on laying out batches from there and write their text
// straight to the reader. The rest of the stream after that cell is still a shared
// deferred computation that anyone may read: the cell and it share a Resume, which
// the writer claims. A writer that wrote m batches and stopped before a node left to
// the steps records m and the stream it goes on with (the steps' stream from there);
// the deferred rest, when read, lays out the same m batches again as cells (they are
// batches, so nothing in them can be seen) and goes on with that very stream, so no
// function of the document is called twice and nothing is computed out of its turn.
// A rest read before any writer claimed it is laid out as usual, and a writer then
// reads it as usual too.
constexpr std::size_t writeAheadElements = 1024;
constexpr std::size_t writeAheadBytes = std::size_t{1} << 16;

template <class Test>
struct Resume final : support::RefCounted {
  Resume(std::shared_ptr<const Engine<Test>> engine, PipeRef work, std::int64_t column,
         std::int64_t lineIndent)
      : e(std::move(engine)), p(std::move(work)), c(column), l(lineIndent) {}
  enum : std::uint32_t { Open, Writing, Written, Read };
  std::shared_ptr<const Engine<Test>> e;
  PipeRef p;
  std::int64_t c, l;
  std::atomic<std::uint32_t> state{Open};
  // Set by the writer: the batches it wrote, and the stream after them.
  std::size_t batches = 0;
  StreamRef after;
};

template <class Test>
StreamRef replay(const std::shared_ptr<const Engine<Test>>& e, PipeRef p, std::int64_t c,
                 std::int64_t l, std::size_t batches, StreamRef after);

// The rest after a LayoutCell, when read.
template <class Test>
StreamRef readRest(const Ref<Resume<Test>>& k) {
  std::uint32_t s = Resume<Test>::Open;
  for (unsigned round = 0;; ++round) {
    if (k->state.compare_exchange_strong(s, Resume<Test>::Read, std::memory_order_acquire))
      return run(k->e, k->p, k->c, k->l);
    if (s == Resume<Test>::Written) return replay(k->e, k->p, k->c, k->l, k->batches, k->after);
    // Another thread is writing ahead from here: it calls no function of the document,
    // so the wait is short.
    if (round > 64) std::this_thread::yield();
    s = Resume<Test>::Open;
  }
}

// The given number of write-ahead batches from p at (c, l) as cells, then `after`.
template <class Test>
StreamRef replay(const std::shared_ptr<const Engine<Test>>& e, PipeRef p, std::int64_t c,
                 std::int64_t l, std::size_t batches, StreamRef after) {
  if (batches == 0) return after;
  BatchEnd b = layBatch(*e, p, c, l, writeAheadElements);
  StreamRef rest;
  if (batches == 1) {
    rest = std::move(after);
  } else {
    rest = StreamRef::defer([e, w = std::move(b.work), c = b.c, l = b.l, batches,
                             after = std::move(after)]() mutable {
      return replay(e, std::move(w), c, l, batches - 1, std::move(after));
    });
  }
  return batchCells(std::move(rest), b.kept, plainCell);
}

template <class Test>
struct LayoutCellOf final : LayoutCell {
  LayoutCellOf(Element head, StreamRef tail, Ref<Resume<Test>> resume)
      : LayoutCell(std::move(head), std::move(tail)), k(std::move(resume)) {}
  Ref<Resume<Test>> k;

  StreamRef writeRest(std::string& text) const override {
    std::uint32_t open = Resume<Test>::Open;
    if (!k->state.compare_exchange_strong(open, Resume<Test>::Writing, std::memory_order_acquire))
      return tail();
    struct Release {
      Resume<Test>& k;
      bool done = false;
      ~Release() {
        if (!done) k.state.store(Resume<Test>::Open, std::memory_order_release);
      }
    } release{*k};
    const std::shared_ptr<const Engine<Test>>& e = k->e;
    PipeRef p = k->p;
    std::int64_t c = k->c, l = k->l;
    std::size_t batches = 0;
    StreamRef after;
    const std::size_t start = text.size();
    for (;;) {
      BatchEnd b = layBatch(*e, p, c, l, writeAheadElements);
      writeText(text, batchScratch.out.data(), b.kept);
      if (b.kept > 0) ++batches;
      if (b.kind == BatchEnd::End) {
        after = emptyStream();
        break;
      }
      if (b.kind == BatchEnd::Failed) {
        after = failStream();
        break;
      }
      if (b.kind == BatchEnd::Stopped) {
        if (batches == 0) return tail();
        after = deferredStep(e, std::move(b.work), b.c, b.l);
        break;
      }
      p = std::move(b.work);
      c = b.c;
      l = b.l;
      // A reader that writes as it goes (renderIO) gets the text in pieces of bounded
      // size: the next piece is written after the cells of the next batch.
      if (text.size() - start >= writeAheadBytes) {
        after = StreamRef::defer(
            [r = support::makeRef<Resume<Test>>(e, std::move(p), c, l)] { return readRest(r); });
        break;
      }
    }
    k->batches = batches;
    k->after = after;
    k->state.store(Resume<Test>::Written, std::memory_order_release);
    release.done = true;
    return after;
  }
};

// The batch from p at (c, l) as cells, or nothing when not one element could be laid
// out.
template <class Test>
std::optional<StreamRef> batch(const std::shared_ptr<const Engine<Test>>& e, const PipeRef& p,
                               std::int64_t c, std::int64_t l) {
  BatchEnd b = layBatch(*e, p, c, l, batchElements);
  switch (b.kind) {
    case BatchEnd::End: return batchCells(emptyStream(), b.kept, plainCell);
    case BatchEnd::Failed: return batchCells(failStream(), b.kept, plainCell);
    case BatchEnd::Stopped:
      // Not one element: the steps lay out from p as they would have. After some, a
      // batch from where this one stopped would stop at once.
      if (b.kept == 0) return std::nullopt;
      return batchCells(deferredStep(e, std::move(b.work), b.c, b.l), b.kept, plainCell);
    case BatchEnd::Clean: break;
  }
  auto k = support::makeRef<Resume<Test>>(e, std::move(b.work), b.c, b.l);
  StreamRef rest = StreamRef::defer([k] { return readRest(k); });
  return batchCells(std::move(rest), b.kept, [&k](Element el, StreamRef r) {
    return StreamRef::fromCell(support::makeRef<LayoutCellOf<Test>>(std::move(el), std::move(r), k));
  });
}

// A batch from p at (c, l), unless batches keep finding nothing to lay out: after
// each miss in a row the engine waits twice as many steps (up to 64) before it tries
// again. Whether a part is laid out by a batch or by the steps cannot be seen.
template <class Test>
std::optional<StreamRef> tryBatchAt(const std::shared_ptr<const Engine<Test>>& e,
                                    const PipeRef& p, std::int64_t c, std::int64_t l) {
  if (const std::uint32_t wait = e->stepsBeforeBatch.load(std::memory_order_relaxed); wait > 0) {
    e->stepsBeforeBatch.store(wait - 1, std::memory_order_relaxed);
    return std::nullopt;
  }
  std::optional<StreamRef> b = batch(e, p, c, l);
  if (b) {
    e->batchesMissed.store(0, std::memory_order_relaxed);
  } else {
    const std::uint32_t missed = e->batchesMissed.load(std::memory_order_relaxed) + 1;
    e->batchesMissed.store(missed, std::memory_order_relaxed);
    e->stepsBeforeBatch.store(std::uint32_t{1} << std::min<std::uint32_t>(missed, 6),
                              std::memory_order_relaxed);
  }
  return b;
}

// The stream for p at (c, l). A step asked for from outside the engine settles, before
// it returns, every line break left unsettled by the steps it led to; it first lays
// out a batch where it can (unless one was just tried from here).
template <class Test>
StreamRef run(const std::shared_ptr<const Engine<Test>>& e, PipeRef p, std::int64_t c,
              std::int64_t l, bool tryBatch) {
  if constexpr (!requires { Test::settlesLater; }) {
    if (tryBatch)
      if (std::optional<StreamRef> b = tryBatchAt(e, p, c, l)) return std::move(*b);
    return step(e, std::move(p), c, l, false);
  } else {
    if (settling && settling->engine == e.get()) return step(e, std::move(p), c, l, true);
    if (tryBatch)
      if (std::optional<StreamRef> b = tryBatchAt(e, p, c, l)) return std::move(*b);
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
  auto e = std::make_shared<const Engine<Test>>(std::move(test), width);
  return deferred(e, consPipe(0, d, PipeRef()), 0, 0);
}

using IndentCell = support::Lazy<std::optional<std::int64_t>>;

struct UnboundedTest {
  static constexpr bool settlesLater = true;
  static constexpr BatchChoice batchChoice = BatchChoice::Unbounded;
  static constexpr bool remembersChoices = false;
  bool operator()(std::int64_t, std::int64_t, const IndentCell&, const StreamRef& x) const {
    return !failsOnFirstLine(x);
  }
};
struct FirstLineTest {
  static constexpr bool settlesLater = true;
  static constexpr BatchChoice batchChoice = BatchChoice::FirstLine;
  static constexpr bool remembersChoices = false;
  std::int64_t lineLength;
  double ribbon;
  // The ribbon in columns (0 for a negative line length), for the batches.
  std::int64_t ribbonColumns = lineLength < 0 ? 0 : remainingWidth(lineLength, ribbon, 0, 0);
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
