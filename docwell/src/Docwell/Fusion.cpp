// fuse: the document clean-up pass. The rules for a Cat, tried in order: an Empty
// side disappears; two pieces (characters or texts) join into one Text; a piece
// joins the first piece of a Cat on its right (and the result is fused again with
// what follows), and the last piece of a Cat on its left joins with the right side
// (fused first); anything else becomes a new Cat whose sides are fused when read.
// Chains of joins are walked by loops. The text of a chain of joins is gathered in
// one buffer and written once at the end, so a chain of n pieces costs O(n).
#include <optional>
#include <string>
#include <vector>

#include "Docwell/Internal.hpp"
#include "support/Utf8.hpp"

namespace Docwell::Internal::core {

namespace {

bool isPiece(const Node& n) { return n.kind == DocKind::Char || n.kind == DocKind::Text; }
const PairNode& pairOf(const Node& n) { return static_cast<const PairNode&>(n); }

std::int64_t wrappingAdd(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

// A Text being built from pieces added at either end. Until a second piece arrives
// it stands for its first piece, which it gives back unchanged.
class Joined {
 public:
  explicit Joined(DocRef piece) : single_(std::move(piece)) {}

  void append(const Node& piece) {
    open();
    length_ = wrappingAdd(length_, add(back_, piece));
  }
  void prepend(const Node& piece) {
    open();
    front_.emplace_back();
    length_ = wrappingAdd(length_, add(front_.back(), piece));
  }
  [[nodiscard]] DocRef result() const {
    if (single_) return *single_;
    std::size_t size = back_.size();
    for (const std::string& f : front_) size += f.size();
    std::string text;
    text.reserve(size);
    for (auto f = front_.rbegin(); f != front_.rend(); ++f) text.append(*f);
    text.append(back_);
    return textDoc(length_, std::move(text));
  }

 private:
  // Appends the piece's characters to out; gives its length field (1 for a Char).
  static std::int64_t add(std::string& out, const Node& piece) {
    if (piece.kind == DocKind::Char) {
      support::appendUtf8(out, textCharacter(static_cast<const CharNode&>(piece).ch));
      return 1;
    }
    const auto& t = static_cast<const TextNode&>(piece);
    out.append(t.text->text);
    return t.length;
  }
  void open() {
    if (!single_) return;
    length_ = add(back_, node(*single_));
    single_.reset();
  }

  std::optional<DocRef> single_;
  std::vector<std::string> front_;  // pieces put in front, the newest last
  std::string back_;
  std::int64_t length_ = 0;
};

// A fused document, or a piece still being joined.
struct Fused {
  std::optional<Joined> piece;
  DocRef doc = support::Ref<const Node>();
  [[nodiscard]] DocRef get() const { return piece ? piece->result() : doc; }
};

DocRef fuseDoc(FusionDepth depth, DocRef d);

// The fusion of d, computed when first read (at once for a node fusion keeps).
DocRef fuseLater(FusionDepth depth, const DocRef& d) {
  if (d.evaluated()) {
    switch (node(d).kind) {
      case DocKind::Fail:
      case DocKind::Empty:
      case DocKind::Char:
      case DocKind::Text:
      case DocKind::Line: return d;
      default: break;
    }
  }
  return deferDoc([depth, d] { return fuseDoc(depth, d); });
}

// fuse(Cat(j, z)) for a piece j: j takes in the pieces that lead z. The walks below
// hold plain pointers to the parts they pass: every part is owned by the document
// being fused, which the caller holds until the walk returns.
Fused joinRightwards(FusionDepth depth, Joined j, const DocRef* z) {
  for (;;) {
    const Node& n = node(*z);
    if (n.kind == DocKind::Empty) return Fused{std::move(j)};
    if (isPiece(n)) {
      j.append(n);
      return Fused{std::move(j)};
    }
    if (n.kind == DocKind::Cat && isPiece(node(pairOf(n).first))) {
      j.append(node(pairOf(n).first));
      z = &pairOf(n).second;
      continue;
    }
    return Fused{std::nullopt, pairDoc(DocKind::Cat, j.result(), fuseLater(depth, *z))};
  }
}

// fuse(Cat(y1, y)) for a piece y1 and a y that is not Empty.
Fused joinPiece(FusionDepth depth, const DocRef& y1, const DocRef& y) {
  const Node& n = node(y);
  Joined j(y1);
  if (isPiece(n)) {
    j.append(n);
    return Fused{std::move(j)};
  }
  if (n.kind == DocKind::Cat && isPiece(node(pairOf(n).first))) {
    j.append(node(pairOf(n).first));
    return joinRightwards(depth, std::move(j), &pairOf(n).second);
  }
  return Fused{std::nullopt, pairDoc(DocKind::Cat, y1, fuseLater(depth, y))};
}

// One step of fusing Cat(x, y): either the result, or (done false) the document whose
// fusion is the result.
struct Step {
  bool done;
  DocRef doc;
};

Step fuseCat(FusionDepth depth, const DocRef& x, const DocRef& y) {
  const Node& a = node(x);
  const Node& b = node(y);
  if (a.kind == DocKind::Empty) return {false, y};
  if (b.kind == DocKind::Empty) return {false, x};
  if (isPiece(a) && isPiece(b)) {
    Joined j(x);
    j.append(b);
    return {true, j.result()};
  }
  if (isPiece(a) && b.kind == DocKind::Cat && isPiece(node(pairOf(b).first))) {
    Joined j(x);
    j.append(node(pairOf(b).first));
    return {true, joinRightwards(depth, std::move(j), &pairOf(b).second).get()};
  }
  if (a.kind == DocKind::Cat && isPiece(node(pairOf(a).second))) {
    // The last piece of x joins with y; then what stands before it meets the join.
    const DocRef* left = &pairOf(a).first;
    Fused right = joinPiece(depth, pairOf(a).second, y);
    for (;;) {
      if (!right.piece) return {false, pairDoc(DocKind::Cat, *left, right.doc)};
      const Node& l = node(*left);
      if (l.kind == DocKind::Empty) return {true, right.piece->result()};
      if (isPiece(l)) {
        right.piece->prepend(l);
        return {true, right.piece->result()};
      }
      if (l.kind == DocKind::Cat && isPiece(node(pairOf(l).second))) {
        right.piece->prepend(node(pairOf(l).second));
        left = &pairOf(l).first;
        continue;
      }
      return {true, pairDoc(DocKind::Cat, fuseLater(depth, *left), right.piece->result())};
    }
  }
  return {true, pairDoc(DocKind::Cat, fuseLater(depth, x), fuseLater(depth, y))};
}

// The node of a Column or Nesting (or WithPageWidth) whose results are fused.
DocRef deepFunction(const DocRef& d, const Node& n) {
  if (n.kind == DocKind::WithPageWidth) {
    return pageWidthDoc([d](const PageWidth& w) {
      return fuseDoc(FusionDepth::Deep, static_cast<const PageWidthNode&>(node(d)).fn(w));
    });
  }
  return intFnDoc(n.kind, [d](std::int64_t v) {
    return fuseDoc(FusionDepth::Deep, static_cast<const IntFnNode&>(node(d)).fn(v));
  });
}

DocRef fuseDoc(FusionDepth depth, DocRef d) {
  for (;;) {
    const Node& n = node(d);
    switch (n.kind) {
      case DocKind::Cat: {
        Step s = fuseCat(depth, pairOf(n).first, pairOf(n).second);
        if (s.done) return s.doc;
        d = std::move(s.doc);
        continue;
      }
      case DocKind::Nest: {
        std::int64_t i = static_cast<const NestNode&>(n).increment;
        DocRef x = static_cast<const NestNode&>(n).doc;
        while (node(x).kind == DocKind::Nest) {
          const auto& inner = static_cast<const NestNode&>(node(x));
          i = wrappingAdd(i, inner.increment);
          DocRef next = inner.doc;
          x = std::move(next);
        }
        const Node& m = node(x);
        if (m.kind == DocKind::Empty || isPiece(m)) return x;
        if (i == 0) {
          d = std::move(x);
          continue;
        }
        return nestDoc(i, fuseLater(depth, x));
      }
      case DocKind::FlatAlt:
      case DocKind::Union:
        return pairDoc(n.kind, fuseLater(depth, pairOf(n).first),
                       fuseLater(depth, pairOf(n).second));
      case DocKind::Annotated: {
        const auto& a = static_cast<const AnnotatedNode&>(n);
        return annotatedDoc(a.ann, fuseLater(depth, a.doc));
      }
      case DocKind::Column:
      case DocKind::WithPageWidth:
      case DocKind::Nesting: return depth == FusionDepth::Shallow ? d : deepFunction(d, n);
      default: return d;
    }
  }
}

}  // namespace

DocRef fuse(FusionDepth depth, const DocRef& d) { return fuseDoc(depth, d); }

}  // namespace Docwell::Internal::core
