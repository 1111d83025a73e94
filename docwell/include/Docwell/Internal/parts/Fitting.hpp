// Docwell/Internal/parts/Fitting.hpp: the tests a layout makes at a choice (how much
// of the line is left, whether a candidate's first line fits) and the string
// renderer of a laid-out stream (part of module Docwell.Internal).
//
// Every test reads its stream one element at a time and stops at its first
// decision, so a candidate produced on demand is computed only up to its first line
// break, and no further than the width allows.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "Docwell/Internal/parts/Types.hpp"

namespace Docwell::Internal {

namespace core {
[[nodiscard]] std::optional<std::int64_t> firstLineIndent(const StreamRef& s);
[[nodiscard]] bool fits(std::int64_t width, const StreamRef& s);
[[nodiscard]] bool failsOnFirstLine(const StreamRef& s);
// Writes the characters of s to out as they are reached, then the tail; an SFail
// raises the uncaught-failure panic with everything before it already written.
// Cells of s that only the walk holds are freed as it passes them.
void renderShowS(StreamRef s, std::string_view tail, std::string& out);
// A cell of a laid-out stream after which the layout that made it can go on writing
// the text of the elements itself, for a reader that takes all of them and only
// their text: the renderers, which then need no cells for those elements.
struct LayoutCell : StreamRef::ConsCell {
  using StreamRef::ConsCell::ConsCell;
  // Appends the text of the elements after this cell that the layout writes itself
  // (perhaps none) and gives the stream after them, which the reader goes on with.
  [[nodiscard]] virtual StreamRef writeRest(std::string& text) const = 0;
};
void renderShowS(StreamRef s, std::string_view tail, std::ostream& out);
}  // namespace core

// The indentation of s's first line break when nothing but annotation marks comes
// before it.
template <class A>
[[nodiscard]] std::optional<std::int64_t> firstLineIndent(const SimpleDocStream<A>& s) {
  return core::firstLineIndent(s.core());
}

// The columns left on the current line under line length L and ribbon fraction r,
// for line indentation l and column c. The ribbon width is floor(L * r) clamped to
// 0..L; a product that is not a number, infinite or beyond 64 bits counts as 0. The
// result may be negative; it is held at the ends of the 64-bit range.
[[nodiscard]] std::int64_t remainingWidth(std::int64_t lineLength, double ribbonFraction,
                                          std::int64_t lineIndent, std::int64_t column) noexcept;

// Whether s's first line fits in w columns (annotation marks cost nothing).
template <class A>
[[nodiscard]] bool fits(std::int64_t w, const SimpleDocStream<A>& s) {
  return core::fits(w, s.core());
}

// Whether s reaches SFail before its first line break or its end.
template <class A>
[[nodiscard]] bool failsOnFirstLine(const SimpleDocStream<A>& s) {
  return core::failsOnFirstLine(s.core());
}

// The predicate of an unlimited page: the candidate does not fail on its first line.
template <class A>
[[nodiscard]] bool unboundedFits(std::int64_t, std::int64_t,
                                 const support::Lazy<std::optional<std::int64_t>>&,
                                 const SimpleDocStream<A>& s) {
  return !core::failsOnFirstLine(s.core());
}

// The rendering of a stream as a function of the text that follows it. Applying it
// gives the characters of the stream, then the tail; appendTo and writeTo deliver the
// characters as the stream is read, so what precedes a failure is already out when
// the failure is raised.
template <class A>
class ShowS {
 public:
  explicit ShowS(SimpleDocStream<A> s) : s_(std::move(s)) {}
  [[nodiscard]] std::string operator()(std::string_view tail) const {
    std::string out;
    appendTo(out, tail);
    return out;
  }
  void appendTo(std::string& out, std::string_view tail = {}) const {
    core::renderShowS(s_.core(), tail, out);
  }
  void writeTo(std::ostream& out, std::string_view tail = {}) const {
    core::renderShowS(s_.core(), tail, out);
  }

 private:
  SimpleDocStream<A> s_;
};

template <class A>
[[nodiscard]] ShowS<A> renderShowS(const SimpleDocStream<A>& s) {
  return ShowS<A>(s);
}

// n spaces; empty for n <= 0.
[[nodiscard]] std::string textSpaces(std::int64_t n);

}  // namespace Docwell::Internal
