// Docwell/Internal/Debug.hpp: module Docwell.Internal.Debug, a printable mirror of a
// document. Page: docs/docwell.md.
//
// A Diag has the node kinds of a document, with each function node (Column,
// WithPageWidth, Nesting) replaced by the list of chosen sample arguments paired with
// the mirror of what the function gives for them. Its text form shows the exact tree
// the combinators built:
//
//   using namespace Docwell::Internal;
//   support::show(Debug::diag(Cat(Char(U'a'), Text(2, "bc"))));
//   // Cat (Char 'a') (Text 2 "bc")
//   support::show(Debug::diag(align(Char(U'x'))));
//   // Column [(10,Nesting [(10,Char 'x')])]
//
// Each part of a Diag is computed when first read (by an accessor or by the text
// form), so a document without end can be diagnosed and read as far as wanted. The
// text form is written by a loop, not by recursion.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Docwell/Internal.hpp"
#include "support/Show.hpp"

namespace Docwell::Internal::Debug {

namespace core {

struct DiagNode;
// A mirror node, built on first read.
using DiagRef = support::Lazy<std::shared_ptr<const DiagNode>>;

struct DiagNode {
  DocKind kind = DocKind::Empty;
  char32_t ch = 0;
  std::int64_t number = 0;  // Text: the recorded length; Nest: the increment
  support::Ref<const TextBox> text;
  Internal::core::AnnRef ann;
  // FlatAlt, Cat and Union: two; Nest and Annotated: one.
  std::vector<DiagRef> children;
  // Column and Nesting: the samples with their mirrors; WithPageWidth: widthSamples.
  std::vector<std::pair<std::int64_t, DiagRef>> intSamples;
  std::vector<std::pair<PageWidth, DiagRef>> widthSamples;
};

struct Samples {
  std::vector<std::int64_t> columns;
  std::vector<PageWidth> pageWidths;
  std::vector<std::int64_t> nestings;
};

[[nodiscard]] DiagRef diagnose(std::shared_ptr<const Samples> samples,
                               const Internal::core::DocRef& d);
void showDiag(std::string& out, int prec, const DiagRef& d,
              void (*annotation)(std::string&, const AnnBox&));

}  // namespace core

template <class A>
class Diag {
 public:
  explicit Diag(core::DiagRef rep) : rep_(std::move(rep)) {}

  [[nodiscard]] const core::DiagRef& core() const noexcept { return rep_; }

  [[nodiscard]] DocKind kind() const { return node().kind; }
  [[nodiscard]] char32_t character() const { return field(DocKind::Char).ch; }
  [[nodiscard]] std::int64_t textLength() const { return field(DocKind::Text).number; }
  [[nodiscard]] const std::string& text() const { return field(DocKind::Text).text->text; }
  [[nodiscard]] std::int64_t increment() const { return field(DocKind::Nest).number; }
  // FlatAlt, Cat, Union: the two parts.
  [[nodiscard]] Diag first() const { return child(0, 2); }
  [[nodiscard]] Diag second() const { return child(1, 2); }
  // Nest, Annotated: the part inside.
  [[nodiscard]] Diag inner() const { return child(0, 1); }
  [[nodiscard]] const A& annotation() const requires(!std::is_same_v<A, Void>) {
    return annotationIn<A>(*field(DocKind::Annotated).ann);
  }
  // Column and Nesting: the samples and their mirrors.
  [[nodiscard]] std::vector<std::pair<std::int64_t, Diag>> intSamples() const {
    const core::DiagNode& n = node();
    if (n.kind != DocKind::Column && n.kind != DocKind::Nesting) noField();
    std::vector<std::pair<std::int64_t, Diag>> out;
    for (const auto& [k, d] : n.intSamples) out.emplace_back(k, Diag(d));
    return out;
  }
  [[nodiscard]] std::vector<std::pair<PageWidth, Diag>> pageWidthSamples() const {
    std::vector<std::pair<PageWidth, Diag>> out;
    for (const auto& [w, d] : field(DocKind::WithPageWidth).widthSamples)
      out.emplace_back(w, Diag(d));
    return out;
  }

 private:
  const core::DiagNode& node() const { return *rep_.force(); }
  [[noreturn]] static void noField() {
    throw support::FatalError("Docwell.Internal.Debug: the node has no such field");
  }
  const core::DiagNode& field(DocKind expected) const {
    const core::DiagNode& n = node();
    if (n.kind != expected) noField();
    return n;
  }
  Diag child(std::size_t index, std::size_t count) const {
    const core::DiagNode& n = node();
    if (n.children.size() != count) noField();
    return Diag(n.children[index]);
  }

  core::DiagRef rep_;
};

// The mirror of d, with each Column function sampled at the columns cs, each
// WithPageWidth function at the widths ps and each Nesting function at the levels ns
// (at every depth, in order; an empty list calls nothing, and no sample is checked).
template <class A>
[[nodiscard]] Diag<A> diagWith(std::vector<std::int64_t> cs, std::vector<PageWidth> ps,
                               std::vector<std::int64_t> ns, const Doc<A>& d) {
  auto samples = std::make_shared<const core::Samples>(
      core::Samples{std::move(cs), std::move(ps), std::move(ns)});
  return Diag<A>(core::diagnose(std::move(samples), d.core()));
}

// diagWith the column 10, the default page width and the nesting level 10.
template <class A>
[[nodiscard]] Diag<A> diag(const Doc<A>& d) {
  return diagWith({10}, {defaultPageWidth()}, {10}, d);
}

}  // namespace Docwell::Internal::Debug

// The constructor form: "Cat (Char 'a') (Text 2 \"bc\")", sample lists as
// "[(10,Char 'x')]".
template <class A>
  requires(std::is_same_v<A, Docwell::Internal::Void> || support::Showable<A>)
struct support::Show<Docwell::Internal::Debug::Diag<A>> {
  static void showsPrec(std::string& out, int prec, const Docwell::Internal::Debug::Diag<A>& d) {
    Docwell::Internal::Debug::core::showDiag(
        out, prec, d.core(), [](std::string& o, const Docwell::Internal::AnnBox& a) {
          if constexpr (!std::is_same_v<A, Docwell::Internal::Void>)
            support::showsPrec(o, appArgPrec, Docwell::Internal::annotationIn<A>(a));
        });
  }
};
