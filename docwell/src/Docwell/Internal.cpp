// The compiled half of the document core: node builders and constants, the
// flattening analysis and group, text and repetition, the fitting tests and the
// string renderer. Every walk here is a loop (or a loop with an explicit stack), so
// long Cat chains and long streams never deepen the call stack.
#include "Docwell/Internal.hpp"

#include <cmath>
#include <ios>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "Docwell/Render/Text.hpp"
#include "Docwell/Render/Util/Panic.hpp"
#include "support/Utf8.hpp"

namespace Docwell::Internal {

namespace core {

using support::makeRef;
using support::Ref;

namespace {

// A shared constant node (the callers make it once, on first use).
DocRef constant(const Node* n) { return DocRef(Ref<const Node>::adopt(n)); }

}  // namespace

const DocRef& failDoc() {
  static const DocRef d = constant(new Node(DocKind::Fail));
  return d;
}
const DocRef& emptyDoc() {
  static const DocRef d = constant(new Node(DocKind::Empty));
  return d;
}
const DocRef& lineDoc() {
  static const DocRef d = constant(new Node(DocKind::Line));
  return d;
}
const DocRef& spaceDoc() {
  static const DocRef d = constant(new CharNode(U' '));
  return d;
}

DocRef charDoc(char32_t c) { return DocRef(Ref<const Node>(makeRef<CharNode>(c))); }
DocRef textDoc(std::int64_t length, std::string text) {
  return DocRef(Ref<const Node>(makeRef<TextNode>(length, makeRef<TextBox>(std::move(text)))));
}
DocRef pairDoc(DocKind kind, DocRef first, DocRef second) {
  return DocRef(Ref<const Node>(makeRef<PairNode>(kind, std::move(first), std::move(second))));
}
DocRef nestDoc(std::int64_t increment, DocRef doc) {
  return DocRef(Ref<const Node>(makeRef<NestNode>(increment, std::move(doc))));
}
DocRef intFnDoc(DocKind kind, IntFn fn) {
  return DocRef(Ref<const Node>(makeRef<IntFnNode>(kind, std::move(fn))));
}
DocRef pageWidthDoc(PageWidthFn fn) {
  return DocRef(Ref<const Node>(makeRef<PageWidthNode>(std::move(fn))));
}
DocRef annotatedDoc(Ref<const AnnBox> ann, DocRef doc) {
  return DocRef(Ref<const Node>(makeRef<AnnotatedNode>(std::move(ann), std::move(doc))));
}

const StreamRef& failStream() {
  static const StreamRef s = StreamRef::cons(Element{StreamKind::SFail, 0, 0, {}, {}}, StreamRef());
  return s;
}
const StreamRef& emptyStream() {
  static const StreamRef s =
      StreamRef::cons(Element{StreamKind::SEmpty, 0, 0, {}, {}}, StreamRef());
  return s;
}

// ---------------------------------------------------------------------------
// Flattening
// ---------------------------------------------------------------------------

namespace {

DocRef flatForm(DocRef d);

// The flattened form of d, computed when first read. Where d is already computed and
// flattens to a node it holds (a leaf, or a leaf reached through the sides a FlatAlt
// or Union flattens to), that node is the result at once: computing it runs nothing
// and forces nothing, and the layouts then find an evaluated node there.
DocRef deferredFlatForm(const DocRef& d) {
  const DocRef* at = &d;
  while (at->evaluated()) {
    const Node& n = *at->force();
    if (n.kind == DocKind::FlatAlt) {
      at = &static_cast<const PairNode&>(n).second;
      continue;
    }
    if (n.kind == DocKind::Union) {
      at = &static_cast<const PairNode&>(n).first;
      continue;
    }
    if (n.kind == DocKind::Line) return failDoc();
    if (n.kind == DocKind::Fail || n.kind == DocKind::Empty || n.kind == DocKind::Char ||
        n.kind == DocKind::Text)
      return *at;
    break;
  }
  return DocRef::defer([d = *at] { return flatForm(d).force(); });
}

// A function node whose results are flattened; the function is not called here.
DocRef flatFunction(const Node& n) {
  if (n.kind == DocKind::WithPageWidth) {
    PageWidthFn f = static_cast<const PageWidthNode&>(n).fn;
    return pageWidthDoc([f](const PageWidth& w) { return flatForm(f(w)); });
  }
  IntFn f = static_cast<const IntFnNode&>(n).fn;
  return intFnDoc(n.kind, [f](std::int64_t v) { return flatForm(f(v)); });
}

// The one-line form of d: line breaks become Fail, a FlatAlt its flattened side, a
// Union its first. The node is examined at once; the parts below it on first read.
DocRef flatForm(DocRef d) {
  for (;;) {
    const Node& n = node(d);
    switch (n.kind) {
      case DocKind::Fail:
      case DocKind::Empty:
      case DocKind::Char:
      case DocKind::Text: return d;
      case DocKind::Line: return failDoc();
      // n may be owned by d alone: the side is copied out before d lets go of n.
      case DocKind::FlatAlt: d = DocRef(static_cast<const PairNode&>(n).second); continue;
      case DocKind::Union: d = DocRef(static_cast<const PairNode&>(n).first); continue;
      case DocKind::Cat: {
        const auto& p = static_cast<const PairNode&>(n);
        return pairDoc(DocKind::Cat, deferredFlatForm(p.first), deferredFlatForm(p.second));
      }
      case DocKind::Nest: {
        const auto& p = static_cast<const NestNode&>(n);
        return nestDoc(p.increment, deferredFlatForm(p.doc));
      }
      case DocKind::Annotated: {
        const auto& p = static_cast<const AnnotatedNode&>(n);
        return annotatedDoc(p.ann, deferredFlatForm(p.doc));
      }
      case DocKind::Column:
      case DocKind::WithPageWidth:
      case DocKind::Nesting: return flatFunction(n);
    }
  }
}

// Wraps the result of a Nest's or Annotated's document back into its node.
Flattening rewrap(const Node& n, Flattening inner) {
  if (inner.kind != Flattened) return inner;
  if (n.kind == DocKind::Nest)
    return Flattening{Flattened,
                      nestDoc(static_cast<const NestNode&>(n).increment, std::move(inner.doc))};
  return Flattening{Flattened,
                    annotatedDoc(static_cast<const AnnotatedNode&>(n).ann, std::move(inner.doc))};
}

// The Cat table: both sides analysed, neither NeverFlat.
Flattening combineCat(const DocRef& x, const DocRef& y, Flattening left, Flattening right) {
  if (left.kind == AlreadyFlat && right.kind == AlreadyFlat) return Flattening{AlreadyFlat};
  return Flattening{Flattened,
                    pairDoc(DocKind::Cat, left.kind == Flattened ? std::move(left.doc) : x,
                            right.kind == Flattened ? std::move(right.doc) : y)};
}

// A pending step of the analysis: a Nest or Annotated node waiting for its document's
// result, or a Cat waiting for its first (stage 0) or second (stage 1) half's.
struct Frame {
  const Node* node;
  int stage;
  Flattening left;
};

// The analysis of d (or, with `second`, of Cat d second), walking Cat, Nest and
// Annotated nodes with an explicit stack.
Flattening analyse(const DocRef& d, const DocRef* second) {
  std::vector<Frame> stack;
  Flattening result;
  const DocRef* pending = &d;
  // The pair analysed by changesUponFlatteningOfCat has no node: its frame points at
  // a stand-in holding the two documents.
  std::optional<PairNode> standIn;
  if (second) {
    standIn.emplace(DocKind::Cat, d, *second);
    stack.push_back(Frame{&*standIn, 0, {}});
    pending = &standIn->first;
  }
  for (;;) {
    // Descend until a node decides on its own.
    for (;;) {
      const Node& n = node(*pending);
      switch (n.kind) {
        case DocKind::Fail:
        case DocKind::Line: result = Flattening{NeverFlat}; break;
        case DocKind::Empty:
        case DocKind::Char:
        case DocKind::Text: result = Flattening{AlreadyFlat}; break;
        case DocKind::FlatAlt:
          result = Flattening{Flattened, deferredFlatForm(static_cast<const PairNode&>(n).second)};
          break;
        case DocKind::Union:
          result = Flattening{Flattened, static_cast<const PairNode&>(n).first};
          break;
        case DocKind::Column:
        case DocKind::WithPageWidth:
        case DocKind::Nesting: result = Flattening{Flattened, flatFunction(n)}; break;
        case DocKind::Cat:
          stack.push_back(Frame{&n, 0, {}});
          pending = &static_cast<const PairNode&>(n).first;
          continue;
        case DocKind::Nest:
          stack.push_back(Frame{&n, 0, {}});
          pending = &static_cast<const NestNode&>(n).doc;
          continue;
        case DocKind::Annotated:
          stack.push_back(Frame{&n, 0, {}});
          pending = &static_cast<const AnnotatedNode&>(n).doc;
          continue;
      }
      break;
    }
    // Climb, combining results, until a Cat needs its second half analysed.
    for (;;) {
      if (stack.empty()) return result;
      Frame& f = stack.back();
      if (f.node->kind != DocKind::Cat) {
        result = rewrap(*f.node, std::move(result));
        stack.pop_back();
        continue;
      }
      const auto& cat = static_cast<const PairNode&>(*f.node);
      if (result.kind == NeverFlat) {
        stack.pop_back();
        continue;
      }
      if (f.stage == 0) {
        f.left = std::move(result);
        f.stage = 1;
        pending = &cat.second;
        break;
      }
      result = combineCat(cat.first, cat.second, std::move(f.left), std::move(result));
      stack.pop_back();
    }
  }
}

}  // namespace

Flattening changesUponFlattening(const DocRef& d) { return analyse(d, nullptr); }
Flattening changesUponFlatteningOfCat(const DocRef& x, const DocRef& y) { return analyse(x, &y); }

DocRef group(const DocRef& d) {
  const Node& n = node(d);
  if (n.kind == DocKind::Union) return d;
  if (n.kind == DocKind::FlatAlt) {
    const auto& p = static_cast<const PairNode&>(n);
    Flattening r = analyse(p.second, nullptr);
    switch (r.kind) {
      case NeverFlat: return p.first;
      case Flattened: return pairDoc(DocKind::Union, std::move(r.doc), p.first);
      case AlreadyFlat: return pairDoc(DocKind::Union, p.second, p.first);
    }
  }
  Flattening r = analyse(d, nullptr);
  if (r.kind == Flattened) return pairDoc(DocKind::Union, std::move(r.doc), d);
  return d;
}

// ---------------------------------------------------------------------------
// Text and repetition
// ---------------------------------------------------------------------------

std::int64_t codePoints(std::string_view s) noexcept {
  std::int64_t n = 0;
  for (unsigned char b : s) n += (b & 0xC0) != 0x80;
  return n;
}

char32_t textCharacter(char32_t c) noexcept {
  return (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? U'\uFFFD' : c;
}

namespace {

// `unit` repeated k times (k > 0) in one buffer; refuses a size beyond 2^63 bytes.
std::string replicate(std::int64_t k, std::string_view unit, bool sizeIsOverflow) {
  const auto count = static_cast<std::uint64_t>(k);
  const std::uint64_t limit = std::uint64_t{1} << 63;
  if (!unit.empty() && count >= limit / unit.size() + (limit % unit.size() != 0)) {
    if (sizeIsOverflow) throw support::FatalError("overflow");
    throw std::bad_alloc();
  }
  const std::uint64_t bytes = count * unit.size();
  std::string out;
  if (bytes > out.max_size()) throw std::bad_alloc();
  out.reserve(bytes);
  for (std::uint64_t i = 0; i < count; ++i) out.append(unit);
  return out;
}

}  // namespace

DocRef unsafeTextWithoutNewlines(std::string text) {
  if (text.empty()) return emptyDoc();
  const std::int64_t n = codePoints(text);
  if (n == 1) {
    // Bytes that are not one well-formed character (an overlong form could otherwise
    // decode to a line feed) become U+FFFD.
    const support::Utf8Step step = support::decodeUtf8(text, 0);
    return charDoc(step.valid && step.length == text.size() ? step.codePoint : U'\uFFFD');
  }
  return textDoc(n, std::move(text));
}

DocRef repeatDoc(std::int64_t k, const DocRef& x) {
  const Node& n = node(x);
  switch (n.kind) {
    case DocKind::Fail:
    case DocKind::Empty: return x;
    case DocKind::Char: {
      if (k <= 0) return textDoc(k, std::string());
      std::string unit;
      support::appendUtf8(unit, textCharacter(static_cast<const CharNode&>(n).ch));
      return textDoc(k, replicate(k, unit, false));
    }
    case DocKind::Text: {
      if (k == 1) return x;
      const auto& t = static_cast<const TextNode&>(n);
      // The stored length times k, wrapping as a plain 64-bit product would.
      const auto length = static_cast<std::int64_t>(static_cast<std::uint64_t>(k) *
                                                    static_cast<std::uint64_t>(t.length));
      if (k <= 0) return textDoc(length, std::string());
      return textDoc(length, replicate(k, t.text->text, true));
    }
    default: {
      if (k <= 0) return emptyDoc();
      if (k == 1) return x;
      return pairDoc(DocKind::Cat, x,
                     DocRef::defer([k, x] { return repeatDoc(k - 1, x).force(); }));
    }
  }
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) noexcept {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r))
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  return r;
}
std::int64_t saturatingSub(std::int64_t a, std::int64_t b) noexcept {
  std::int64_t r;
  if (__builtin_sub_overflow(a, b, &r))
    return b < 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  return r;
}

// ---------------------------------------------------------------------------
// Fitting tests
// ---------------------------------------------------------------------------

std::optional<std::int64_t> firstLineIndent(const StreamRef& s) {
  for (const auto* n = s.step(); n; n = n->tail.step()) {
    switch (n->head.kind) {
      case StreamKind::SAnnPush:
      case StreamKind::SAnnPop: continue;
      case StreamKind::SLine: return n->head.number;
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

bool fits(std::int64_t w, const StreamRef& s) {
  // The width is checked before each element is read, so nothing past the element
  // that drove it negative is computed.
  if (w < 0) return false;
  for (const auto* n = s.step();; n = n->tail.step()) {
    if (!n) return true;
    switch (n->head.kind) {
      case StreamKind::SFail: return false;
      case StreamKind::SEmpty:
      case StreamKind::SLine: return true;
      case StreamKind::SChar: w = saturatingSub(w, 1); break;
      case StreamKind::SText: w = saturatingSub(w, n->head.number); break;
      case StreamKind::SAnnPush:
      case StreamKind::SAnnPop: break;
    }
    if (w < 0) return false;
  }
}

bool failsOnFirstLine(const StreamRef& s) {
  for (const auto* n = s.step(); n; n = n->tail.step()) {
    switch (n->head.kind) {
      case StreamKind::SFail: return true;
      case StreamKind::SEmpty:
      case StreamKind::SLine: return false;
      default: break;
    }
  }
  return false;
}

namespace {

// Walks s, handing each piece of output to put as it is reached. The walk holds
// only its current cell, so a stream nobody else holds is freed as it is written.
// Text a layout writes ahead goes straight into `direct` when the output is a string
// (put then appends to it too), and through put otherwise.
template <class Put>
void render(StreamRef s, std::string_view tail, Put put, std::string* direct = nullptr) {
  // Spaces of an indentation are written from this block, a chunk at a time.
  static constexpr std::string_view spaces =
      "                                                                ";
  std::string character, ahead;
  for (const auto* n = s.step(); n;) {
    const Element& e = n->head;
    switch (e.kind) {
      case StreamKind::SFail: Docwell::Render::Util::Panic::panicUncaughtFail();
      case StreamKind::SEmpty: put(tail); return;
      case StreamKind::SChar:
        character.clear();
        support::appendUtf8(character, textCharacter(e.ch));
        put(character);
        break;
      case StreamKind::SText: put(e.text->text); break;
      case StreamKind::SLine: {
        put("\n");
        for (std::int64_t left = e.number; left > 0;) {
          const auto chunk = std::min<std::int64_t>(left, static_cast<std::int64_t>(spaces.size()));
          put(spaces.substr(0, static_cast<std::size_t>(chunk)));
          left -= chunk;
        }
        break;
      }
      case StreamKind::SAnnPush:
      case StreamKind::SAnnPop: break;
    }
    // The end of a layout's batch, whose layout may write what follows itself.
    if (!n->tail.evaluated())
      if (const auto* cell = s.firstCellAs<LayoutCell>()) {
        StreamRef next;
        if (direct) {
          next = cell->writeRest(*direct);
        } else {
          ahead.clear();
          next = cell->writeRest(ahead);
          if (!ahead.empty()) put(ahead);
        }
        s = std::move(next);
        n = s.step();
        continue;
      }
    StreamRef next = n->tail;
    s = std::move(next);
    n = s.step();
  }
  put(tail);
}

}  // namespace

void renderShowS(StreamRef s, std::string_view tail, std::string& out) {
  render(
      std::move(s), tail, [&out](std::string_view piece) { out.append(piece); }, &out);
}
void renderShowS(StreamRef s, std::string_view tail, std::ostream& out) {
  render(std::move(s), tail, [&out](std::string_view piece) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  });
}

}  // namespace core

}  // namespace Docwell::Internal

namespace Docwell::Render::Text::detail {

// A write that leaves h failed is reported at once, so no output is lost silently.
void renderIO(std::ostream& h, Internal::core::StreamRef s) {
  Internal::core::render(std::move(s), {}, [&h](std::string_view piece) {
    if (piece.empty()) return;
    h.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    if (!h) throw std::ios_base::failure("renderIO: writing to the output stream failed");
  });
}

}  // namespace Docwell::Render::Text::detail

namespace Docwell::Internal {

// ---------------------------------------------------------------------------
// Constants and plain functions
// ---------------------------------------------------------------------------

Doc<Void> line() {
  static const Doc<Void> d = FlatAlt(Line(), Char(U' '));
  return d;
}
Doc<Void> lineNoSpace() {
  static const Doc<Void> d = FlatAlt(Line(), Empty());
  return d;
}
Doc<Void> softline() {
  static const Doc<Void> d = Union(Char(U' '), Line());
  return d;
}
Doc<Void> softlineNoSpace() {
  static const Doc<Void> d = Union(Empty(), Line());
  return d;
}

std::int64_t remainingWidth(std::int64_t lineLength, double ribbonFraction, std::int64_t lineIndent,
                            std::int64_t column) noexcept {
  const double product = std::floor(static_cast<double>(lineLength) * ribbonFraction);
  // Doubles in [-2^63, 2^63) convert exactly; anything else has no 64-bit value.
  constexpr double bound = 9223372036854775808.0;
  std::int64_t ribbon = 0;
  if (std::isfinite(product) && product >= -bound && product < bound) {
    ribbon = std::min(lineLength, static_cast<std::int64_t>(product));
    if (ribbon < 0) ribbon = 0;
  }
  return std::min(core::saturatingSub(lineLength, column),
                  core::saturatingSub(core::saturatingAdd(lineIndent, ribbon), column));
}

std::string textSpaces(std::int64_t n) {
  return n <= 0 ? std::string() : std::string(static_cast<std::size_t>(n), ' ');
}

}  // namespace Docwell::Internal
