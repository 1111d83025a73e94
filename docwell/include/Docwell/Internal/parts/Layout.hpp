// Docwell/Internal/parts/Layout.hpp: the layouts that turn a document into a laid-out
// stream: the fitting engine with its two predicates (first line only, or the first
// line and the deeper-indented lines after it), the compact layout, and the text form
// of a document (part of module Docwell.Internal).
//
// Every layout returns its stream at once and computes it element by element as it
// is read. At a Union the engine hands the predicate the stream of the first
// alternative (with everything after the Union); the predicate reads it only as far
// as its decision needs, and the elements it read are the ones the result reuses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Docwell/Internal/parts/Fitting.hpp"
#include "Docwell/Internal/parts/Types.hpp"
#include "support/Show.hpp"

namespace Docwell::Internal {

namespace core {
// The predicate of the engine over untyped streams.
using FittingTest =
    std::function<bool(std::int64_t, std::int64_t,
                       const support::Lazy<std::optional<std::int64_t>>&, const StreamRef&)>;
[[nodiscard]] StreamRef layoutFitting(FittingTest test, const PageWidth& width, const DocRef& d);
[[nodiscard]] StreamRef layoutPretty(const LayoutOptions& options, const DocRef& d);
[[nodiscard]] StreamRef layoutSmart(const LayoutOptions& options, const DocRef& d);
[[nodiscard]] StreamRef layoutCompact(const DocRef& d);
[[nodiscard]] bool fitsSmart(std::int64_t lineLength, double ribbonFraction,
                             std::int64_t lineIndent, std::int64_t column,
                             const support::Lazy<std::optional<std::int64_t>>& fallbackIndent,
                             const StreamRef& s);
}  // namespace core

// The layout of d under predicate p, which decides at every Union whether the first
// alternative is taken; `width` is what WithPageWidth functions receive. The engine
// itself never judges widths.
template <class A>
[[nodiscard]] SimpleDocStream<A> layoutFitting(FittingPredicate<A> p, const PageWidth& width,
                                               const Doc<A>& d) {
  return SimpleDocStream<A>(core::layoutFitting(
      [test = std::move(p.test)](
          std::int64_t l, std::int64_t c, const support::Lazy<std::optional<std::int64_t>>& j,
          const core::StreamRef& x) { return test(l, c, j, SimpleDocStream<A>(x)); },
      width, d.core()));
}

// A Union takes its first alternative when the rest of the current line fits in the
// width left (line length and ribbon); with an Unbounded page, unless it fails
// before its first line break.
template <class A>
[[nodiscard]] SimpleDocStream<A> layoutPretty(const LayoutOptions& o, const Doc<A>& d) {
  return SimpleDocStream<A>(core::layoutPretty(o, d.core()));
}

// As layoutPretty, but the first alternative must also fit on the lines after the
// current one that are indented deeper than where it starts (up to the first line
// indented no deeper, or the end), each against the line length.
template <class A>
[[nodiscard]] SimpleDocStream<A> layoutSmart(const LayoutOptions& o, const Doc<A>& d) {
  return SimpleDocStream<A>(core::layoutSmart(o, d.core()));
}

// The layout without fitting, indentation or annotations: every Union takes its
// second alternative, every line break starts at column 0, Nesting functions get 0
// and WithPageWidth functions Unbounded. The result has no annotation marks, so it
// is a stream of any annotation type.
template <class A>
[[nodiscard]] SimpleDocStream<Void> layoutCompact(const Doc<A>& d) {
  return SimpleDocStream<Void>(core::layoutCompact(d.core()));
}

// The look-ahead test of layoutSmart, for callers that build their own layouts.
template <class A>
[[nodiscard]] bool fitsSmart(std::int64_t lineLength, double ribbonFraction,
                             std::int64_t lineIndent, std::int64_t column,
                             const support::Lazy<std::optional<std::int64_t>>& fallbackIndent,
                             const SimpleDocStream<A>& s) {
  return core::fitsSmart(lineLength, ribbonFraction, lineIndent, column, fallbackIndent, s.core());
}

// The predicate that both layouts use for an Unbounded page.
template <class A>
[[nodiscard]] FittingPredicate<A> unboundedFittingPredicate() {
  return FittingPredicate<A>{&unboundedFits<A>};
}

}  // namespace Docwell::Internal

// The text form of a document is its layout under the default options, rendered.
// The precedence is ignored: a document is never put in parentheses. A list of
// documents is written "[d1,d2]" through the list form.
template <class A>
struct support::Show<Docwell::Internal::Doc<A>> {
  static void showsPrec(std::string& out, int, const Docwell::Internal::Doc<A>& d) {
    Docwell::Internal::core::renderShowS(
        Docwell::Internal::core::layoutPretty(Docwell::Internal::defaultLayoutOptions(), d.core()),
        {}, out);
  }
};
