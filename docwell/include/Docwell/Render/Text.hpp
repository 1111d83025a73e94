// Docwell/Render/Text.hpp: module Docwell.Render.Text, a laid-out stream to text:
// lazily in chunks, strictly in one string, or written straight to an output stream.
// Page: docs/docwell.md.
//
//   using namespace Docwell::Render::Text;
//   putDoc(d);                        // d at 80 columns on standard output
//   renderIO(file, layoutPretty(defaultLayoutOptions(), d));
//
// Annotation marks produce nothing. An SFail raises the uncaught-failure panic when
// it is reached, after everything before it has been delivered.
#pragma once

#include <ostream>
#include <string>
#include <utility>

#include "Docwell/Internal.hpp"
#include "support/LazyList.hpp"

namespace Docwell::Render::Text {

namespace detail {
[[nodiscard]] support::LazyList<std::string> renderLazy(Internal::core::StreamRef s);
void renderIO(std::ostream& h, Internal::core::StreamRef s);
// renderIO onto the process's standard output (the C stream stdout, so the library
// keeps no static initialisers of the C++ standard streams).
void renderIOStandardOutput(Internal::core::StreamRef s);
}  // namespace detail

// The text of s as UTF-8 chunks, each computed when read. Short pieces are gathered
// into buffers of about 112 bytes; a text of more than 128 bytes is a chunk of its
// own. A surrogate code point is written as U+FFFD. An SFail raises its panic at the
// chunk that reaches it; the chunks before it are readable.
template <class A>
[[nodiscard]] support::LazyList<std::string> renderLazy(const Internal::SimpleDocStream<A>& s) {
  return detail::renderLazy(s.core());
}

// All the chunks of renderLazy joined; an SFail anywhere raises before anything is
// returned.
template <class A>
[[nodiscard]] std::string renderStrict(const Internal::SimpleDocStream<A>& s) {
  std::string out;
  for (const std::string& chunk : detail::renderLazy(s.core())) out += chunk;
  return out;
}

// Writes the text of s to h element by element as the stream is produced, so memory
// does not grow with the document; h is not flushed. A write that leaves h failed
// raises std::ios_base::failure at once; an SFail raises its panic after the text
// before it has been written.
template <class A>
void renderIO(std::ostream& h, const Internal::SimpleDocStream<A>& s) {
  detail::renderIO(h, s.core());
}
// A stream handed over (typically a layout's result) is freed as it is written.
template <class A>
void renderIO(std::ostream& h, Internal::SimpleDocStream<A>&& s) {
  Internal::core::StreamRef rest = s.core();
  s = Internal::SimpleDocStream<A>(Internal::core::StreamRef());
  detail::renderIO(h, std::move(rest));
}

// d laid out by layoutPretty with the default options (80 columns, ribbon 1.0),
// written to h by renderIO.
template <class A>
void hPutDoc(std::ostream& h, const Internal::Doc<A>& d) {
  detail::renderIO(h, Internal::core::layoutPretty(Internal::defaultLayoutOptions(), d.core()));
}

// hPutDoc on standard output (stdout); not flushed.
template <class A>
void putDoc(const Internal::Doc<A>& d) {
  detail::renderIOStandardOutput(
      Internal::core::layoutPretty(Internal::defaultLayoutOptions(), d.core()));
}

}  // namespace Docwell::Render::Text
