// Docwell/Internal/parts/Types.hpp: the document, the laid-out stream and the layout
// settings (part of module Docwell.Internal; include <Docwell/Internal.hpp>).
//
// Documents and streams are thin typed handles over an annotation-free core that the
// shared object works on: a document node stores its annotation boxed behind a
// common base, so a Doc<Void> (a document without annotations) converts to Doc<A>
// for any A without touching a node, and the analyses and renderers are compiled
// once. Every document or stream handle may hold a deferred computation, run on
// first read and shared (support::Lazy, support::LazyList).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "support/FatalError.hpp"
#include "support/Lazy.hpp"
#include "support/LazyList.hpp"
#include "support/Ref.hpp"

namespace Docwell::Internal {

// The annotation type of a document that has none. It has no values, so a Doc<Void>
// holds no Annotated node and is a Doc<A> for every A.
struct Void {
  Void() = delete;
};

// ---------------------------------------------------------------------------
// Page width and layout options
// ---------------------------------------------------------------------------

struct PageWidth {
  enum Kind : std::uint8_t { AvailablePerLine, Unbounded };
  Kind kind = Unbounded;
  std::int64_t lineLength = 0;
  double ribbonFraction = 0.0;

  friend bool operator==(const PageWidth& a, const PageWidth& b) noexcept {
    if (a.kind != b.kind) return false;
    return a.kind == Unbounded ||
           (a.lineLength == b.lineLength && a.ribbonFraction == b.ribbonFraction);
  }
};

[[nodiscard]] constexpr PageWidth AvailablePerLine(std::int64_t lineLength,
                                                   double ribbonFraction) noexcept {
  return PageWidth{PageWidth::AvailablePerLine, lineLength, ribbonFraction};
}
[[nodiscard]] constexpr PageWidth Unbounded() noexcept { return PageWidth{}; }

struct LayoutOptions {
  PageWidth layoutPageWidth;
  friend bool operator==(const LayoutOptions&, const LayoutOptions&) noexcept = default;
};

[[nodiscard]] constexpr PageWidth defaultPageWidth() noexcept { return AvailablePerLine(80, 1.0); }
[[nodiscard]] constexpr LayoutOptions defaultLayoutOptions() noexcept {
  return LayoutOptions{defaultPageWidth()};
}

// ---------------------------------------------------------------------------
// The annotation-free core
// ---------------------------------------------------------------------------

// An annotation of some type, boxed so that nodes of every annotation type share one
// layout.
struct AnnBox : support::IterativelyFreed {};
// The value may be computed on first read: a mapped annotation is built from its
// source only when something inspects it.
template <class A>
struct AnnOf final : AnnBox {
  explicit AnnOf(A v) : value(std::move(v)) {}
  explicit AnnOf(support::Lazy<A> v) : value(std::move(v)) {}
  support::Lazy<A> value;
};
// The value of a box known to hold an A.
template <class A>
[[nodiscard]] const A& annotationIn(const AnnBox& box) {
  return static_cast<const AnnOf<A>&>(box).value.force();
}

// A text shared between the document node that holds it and the stream elements a
// layout makes from it.
struct TextBox : support::RefCounted {
  explicit TextBox(std::string s) : text(std::move(s)) {}
  std::string text;
};

enum class DocKind : std::uint8_t {
  Fail,
  Empty,
  Char,
  Text,
  Line,
  FlatAlt,
  Cat,
  Nest,
  Union,
  Column,
  WithPageWidth,
  Nesting,
  Annotated,
};

namespace core {

struct Node;
// A document: a node, or a computation that gives one on first read.
using DocRef = support::Lazy<support::Ref<const Node>>;
using IntFn = std::function<DocRef(std::int64_t)>;
using PageWidthFn = std::function<DocRef(const PageWidth&)>;

// One node; the kind says which of the derived layouts below it has.
struct Node : support::IterativelyFreed {
  explicit Node(DocKind k) noexcept : kind(k) {}
  DocKind kind;
};
struct CharNode final : Node {
  explicit CharNode(char32_t c) noexcept : Node(DocKind::Char), ch(c) {}
  char32_t ch;
};
struct TextNode final : Node {
  TextNode(std::int64_t n, support::Ref<const TextBox> t)
      : Node(DocKind::Text), length(n), text(std::move(t)) {}
  std::int64_t length;
  support::Ref<const TextBox> text;
};
// FlatAlt, Cat and Union: two documents.
struct PairNode final : Node {
  PairNode(DocKind k, DocRef a, DocRef b) : Node(k), first(std::move(a)), second(std::move(b)) {}
  DocRef first, second;
};
struct NestNode final : Node {
  NestNode(std::int64_t i, DocRef d) : Node(DocKind::Nest), increment(i), doc(std::move(d)) {}
  std::int64_t increment;
  DocRef doc;
};
// Column and Nesting: a function of an integer.
struct IntFnNode final : Node {
  IntFnNode(DocKind k, IntFn f) : Node(k), fn(std::move(f)) {}
  IntFn fn;
};
struct PageWidthNode final : Node {
  explicit PageWidthNode(PageWidthFn f) : Node(DocKind::WithPageWidth), fn(std::move(f)) {}
  PageWidthFn fn;
};
struct AnnotatedNode final : Node {
  AnnotatedNode(support::Ref<const AnnBox> a, DocRef d)
      : Node(DocKind::Annotated), ann(std::move(a)), doc(std::move(d)) {}
  support::Ref<const AnnBox> ann;
  DocRef doc;
};

// The node of a document, computing it if it is deferred.
[[nodiscard]] inline const Node& node(const DocRef& d) { return *d.force(); }

// The shared constant nodes (built on first use, never freed).
[[nodiscard]] const DocRef& failDoc();
[[nodiscard]] const DocRef& emptyDoc();
[[nodiscard]] const DocRef& lineDoc();
[[nodiscard]] const DocRef& spaceDoc();

[[nodiscard]] DocRef charDoc(char32_t c);
[[nodiscard]] DocRef textDoc(std::int64_t length, std::string text);
[[nodiscard]] DocRef pairDoc(DocKind kind, DocRef first, DocRef second);
[[nodiscard]] DocRef nestDoc(std::int64_t increment, DocRef doc);
[[nodiscard]] DocRef intFnDoc(DocKind kind, IntFn fn);
[[nodiscard]] DocRef pageWidthDoc(PageWidthFn fn);
[[nodiscard]] DocRef annotatedDoc(support::Ref<const AnnBox> ann, DocRef doc);

// A document computed by f on first read.
template <class F>
[[nodiscard]] DocRef deferDoc(F f) {
  return DocRef::defer([f = std::move(f)]() mutable { return f().force(); });
}

// ---------------------------------------------------------------------------
// Stream elements
// ---------------------------------------------------------------------------

enum class StreamKind : std::uint8_t { SFail, SEmpty, SChar, SText, SLine, SAnnPush, SAnnPop };

// One element of a laid-out stream; SFail and SEmpty are the last element of theirs.
struct Element {
  StreamKind kind;
  char32_t ch = 0;
  std::int64_t number = 0;  // SText: the stored length; SLine: the indentation
  support::Ref<const TextBox> text;
  support::Ref<const AnnBox> ann;
};
using StreamRef = support::LazyList<Element>;

[[nodiscard]] const StreamRef& failStream();
[[nodiscard]] const StreamRef& emptyStream();

}  // namespace core

// ---------------------------------------------------------------------------
// Doc
// ---------------------------------------------------------------------------

template <class A>
class Doc {
 public:
  using annotation_type = A;

  explicit Doc(core::DocRef rep) : rep_(std::move(rep)) {}
  // A document without annotations is a document of every annotation type.
  template <class B>
    requires(std::is_same_v<B, Void> && !std::is_same_v<A, Void>)
  Doc(const Doc<B>& d) : rep_(d.core()) {}

  // A document computed by f (returning a document) when first read, then shared.
  // A failure of f is stored and raised wherever the document is read.
  template <class F>
  [[nodiscard]] static Doc defer(F f) {
    return Doc(core::deferDoc([f = std::move(f)]() mutable { return Doc(f()).core(); }));
  }

  [[nodiscard]] const core::DocRef& core() const noexcept { return rep_; }

  // Taking a document apart. kind() computes a deferred document; each accessor
  // checks that the node is of a kind that has the field.
  [[nodiscard]] DocKind kind() const { return core::node(rep_).kind; }
  [[nodiscard]] char32_t character() const { return as<core::CharNode>(DocKind::Char).ch; }
  [[nodiscard]] std::int64_t textLength() const { return as<core::TextNode>(DocKind::Text).length; }
  [[nodiscard]] const std::string& text() const {
    return as<core::TextNode>(DocKind::Text).text->text;
  }
  // FlatAlt: the default and the flattened document; Cat: the two halves; Union: the
  // flattened and the fallback alternative.
  [[nodiscard]] Doc first() const { return Doc(pair().first); }
  [[nodiscard]] Doc second() const { return Doc(pair().second); }
  [[nodiscard]] std::int64_t increment() const {
    return as<core::NestNode>(DocKind::Nest).increment;
  }
  // The document of a Nest or Annotated node.
  [[nodiscard]] Doc inner() const {
    const core::Node& n = core::node(rep_);
    if (n.kind == DocKind::Nest) return Doc(static_cast<const core::NestNode&>(n).doc);
    return Doc(as<core::AnnotatedNode>(DocKind::Annotated).doc);
  }
  [[nodiscard]] const A& annotation() const requires(!std::is_same_v<A, Void>) {
    return annotationIn<A>(*as<core::AnnotatedNode>(DocKind::Annotated).ann);
  }
  // Calls the function of a Column or Nesting node, or of a WithPageWidth node.
  [[nodiscard]] Doc call(std::int64_t value) const {
    const core::Node& n = core::node(rep_);
    if (n.kind != DocKind::Nesting) (void)as<core::IntFnNode>(DocKind::Column);
    return Doc(static_cast<const core::IntFnNode&>(n).fn(value));
  }
  [[nodiscard]] Doc call(const PageWidth& w) const {
    return Doc(as<core::PageWidthNode>(DocKind::WithPageWidth).fn(w));
  }

  // The same node (or the same deferred computation): identity, not equal contents.
  friend bool ptrEq(const Doc& a, const Doc& b) noexcept {
    if (ptrEq(a.rep_, b.rep_)) return true;
    return a.rep_.evaluated() && b.rep_.evaluated() && a.rep_.force() == b.rep_.force();
  }

 private:
  template <class N>
  const N& as(DocKind expected) const {
    const core::Node& n = core::node(rep_);
    if (n.kind != expected) [[unlikely]]
      throw support::FatalError("Docwell.Internal: the document has no such field");
    return static_cast<const N&>(n);
  }
  const core::PairNode& pair() const {
    const core::Node& n = core::node(rep_);
    if (n.kind != DocKind::FlatAlt && n.kind != DocKind::Cat && n.kind != DocKind::Union)
        [[unlikely]]
      throw support::FatalError("Docwell.Internal: the document has no such field");
    return static_cast<const core::PairNode&>(n);
  }

  core::DocRef rep_;
};

// The annotation type of two documents put together: a document without annotations
// takes on the other's type.
template <class X, class Y>
struct JoinAnn;
template <class A>
struct JoinAnn<A, A> {
  using type = A;
};
template <class A>
  requires(!std::is_same_v<A, Void>)
struct JoinAnn<A, Void> {
  using type = A;
};
template <class A>
  requires(!std::is_same_v<A, Void>)
struct JoinAnn<Void, A> {
  using type = A;
};
template <class X, class Y>
using JoinAnnT = typename JoinAnn<X, Y>::type;

// The node builders, named as the node kinds. Those that take no document give a
// Doc<Void>, which converts to any annotation type. Char, Text and Nest take their
// evaluated fields as plain values.
[[nodiscard]] inline Doc<Void> Fail() { return Doc<Void>(core::failDoc()); }
[[nodiscard]] inline Doc<Void> Empty() { return Doc<Void>(core::emptyDoc()); }
[[nodiscard]] inline Doc<Void> Char(char32_t c) { return Doc<Void>(core::charDoc(c)); }
[[nodiscard]] inline Doc<Void> Text(std::int64_t length, std::string text) {
  return Doc<Void>(core::textDoc(length, std::move(text)));
}
[[nodiscard]] inline Doc<Void> Line() { return Doc<Void>(core::lineDoc()); }
template <class X, class Y>
[[nodiscard]] Doc<JoinAnnT<X, Y>> FlatAlt(const Doc<X>& x, const Doc<Y>& y) {
  return Doc<JoinAnnT<X, Y>>(core::pairDoc(DocKind::FlatAlt, x.core(), y.core()));
}
template <class X, class Y>
[[nodiscard]] Doc<JoinAnnT<X, Y>> Cat(const Doc<X>& x, const Doc<Y>& y) {
  return Doc<JoinAnnT<X, Y>>(core::pairDoc(DocKind::Cat, x.core(), y.core()));
}
template <class A>
[[nodiscard]] Doc<A> Nest(std::int64_t increment, const Doc<A>& d) {
  return Doc<A>(core::nestDoc(increment, d.core()));
}
template <class X, class Y>
[[nodiscard]] Doc<JoinAnnT<X, Y>> Union(const Doc<X>& x, const Doc<Y>& y) {
  return Doc<JoinAnnT<X, Y>>(core::pairDoc(DocKind::Union, x.core(), y.core()));
}
// Column, WithPageWidth and Nesting store the function; nothing calls it here.
template <class F, class D = std::invoke_result_t<F&, std::int64_t>>
[[nodiscard]] Doc<typename D::annotation_type> Column(F f) {
  return D(core::intFnDoc(DocKind::Column,
                          [f = std::move(f)](std::int64_t c) { return D(f(c)).core(); }));
}
template <class F, class D = std::invoke_result_t<F&, std::int64_t>>
[[nodiscard]] Doc<typename D::annotation_type> Nesting(F f) {
  return D(core::intFnDoc(DocKind::Nesting,
                          [f = std::move(f)](std::int64_t i) { return D(f(i)).core(); }));
}
template <class F, class D = std::invoke_result_t<F&, const PageWidth&>>
[[nodiscard]] Doc<typename D::annotation_type> WithPageWidth(F f) {
  return D(core::pageWidthDoc([f = std::move(f)](const PageWidth& w) { return D(f(w)).core(); }));
}
template <class A, class Y>
  requires(std::is_same_v<Y, A> || std::is_same_v<Y, Void>)
[[nodiscard]] Doc<A> Annotated(A ann, const Doc<Y>& d) {
  return Doc<A>(core::annotatedDoc(support::makeRef<AnnOf<A>>(std::move(ann)), d.core()));
}

// ---------------------------------------------------------------------------
// SimpleDocStream
// ---------------------------------------------------------------------------

using StreamKind = core::StreamKind;

template <class A>
class SimpleDocStream {
 public:
  using annotation_type = A;

  explicit SimpleDocStream(core::StreamRef rep) : rep_(std::move(rep)) {}
  template <class B>
    requires(std::is_same_v<B, Void> && !std::is_same_v<A, Void>)
  SimpleDocStream(const SimpleDocStream<B>& s) : rep_(s.core()) {}

  // A stream computed by f (returning a stream) when first read, then shared.
  template <class F>
  [[nodiscard]] static SimpleDocStream defer(F f) {
    return SimpleDocStream(core::StreamRef::defer(
        [f = std::move(f)]() mutable { return SimpleDocStream(f()).core(); }));
  }

  [[nodiscard]] const core::StreamRef& core() const noexcept { return rep_; }

  // Taking the first element apart (computing it if needed).
  [[nodiscard]] StreamKind kind() const { return element().kind; }
  [[nodiscard]] char32_t character() const { return field(StreamKind::SChar).ch; }
  [[nodiscard]] std::int64_t textLength() const { return field(StreamKind::SText).number; }
  [[nodiscard]] const std::string& text() const { return field(StreamKind::SText).text->text; }
  [[nodiscard]] std::int64_t indentation() const { return field(StreamKind::SLine).number; }
  [[nodiscard]] const A& annotation() const requires(!std::is_same_v<A, Void>) {
    return annotationIn<A>(*field(StreamKind::SAnnPush).ann);
  }
  // The rest after a non-final element.
  [[nodiscard]] SimpleDocStream rest() const {
    const auto* n = rep_.step();
    if (!n || n->head.kind == StreamKind::SFail || n->head.kind == StreamKind::SEmpty) [[unlikely]]
      throw support::FatalError("Docwell.Internal: the stream has no rest");
    return SimpleDocStream(n->tail);
  }

 private:
  const core::Element& element() const {
    const auto* n = rep_.step();
    if (!n) [[unlikely]]
      throw support::FatalError("Docwell.Internal: the stream has no element");
    return n->head;
  }
  const core::Element& field(StreamKind expected) const {
    const core::Element& e = element();
    if (e.kind != expected) [[unlikely]]
      throw support::FatalError("Docwell.Internal: the stream element has no such field");
    return e;
  }

  core::StreamRef rep_;
};

[[nodiscard]] inline SimpleDocStream<Void> SFail() {
  return SimpleDocStream<Void>(core::failStream());
}
[[nodiscard]] inline SimpleDocStream<Void> SEmpty() {
  return SimpleDocStream<Void>(core::emptyStream());
}
template <class A>
[[nodiscard]] SimpleDocStream<A> SChar(char32_t c, const SimpleDocStream<A>& rest) {
  return SimpleDocStream<A>(
      core::StreamRef::cons(core::Element{StreamKind::SChar, c, 0, {}, {}}, rest.core()));
}
template <class A>
[[nodiscard]] SimpleDocStream<A> SText(std::int64_t length, std::string text,
                                       const SimpleDocStream<A>& rest) {
  return SimpleDocStream<A>(core::StreamRef::cons(
      core::Element{StreamKind::SText, 0, length, support::makeRef<TextBox>(std::move(text)), {}},
      rest.core()));
}
template <class A>
[[nodiscard]] SimpleDocStream<A> SLine(std::int64_t indentation, const SimpleDocStream<A>& rest) {
  return SimpleDocStream<A>(
      core::StreamRef::cons(core::Element{StreamKind::SLine, 0, indentation, {}, {}}, rest.core()));
}
template <class A>
[[nodiscard]] SimpleDocStream<A> SAnnPush(A ann,
                                          const std::type_identity_t<SimpleDocStream<A>>& rest) {
  return SimpleDocStream<A>(core::StreamRef::cons(
      core::Element{StreamKind::SAnnPush, 0, 0, {}, support::makeRef<AnnOf<A>>(std::move(ann))},
      rest.core()));
}
template <class A>
[[nodiscard]] SimpleDocStream<A> SAnnPop(const SimpleDocStream<A>& rest) {
  return SimpleDocStream<A>(
      core::StreamRef::cons(core::Element{StreamKind::SAnnPop, 0, 0, {}, {}}, rest.core()));
}

// The test a layout makes at a choice: line indentation, current column, the
// first-line indentation of the fallback (computed only if read), the candidate.
template <class A>
struct FittingPredicate {
  std::function<bool(std::int64_t, std::int64_t, const support::Lazy<std::optional<std::int64_t>>&,
                     const SimpleDocStream<A>&)>
      test;
};

}  // namespace Docwell::Internal
