// Docwell/Util.hpp: module Docwell.Util, conveniences on the document algebra:
// cutting a text into word documents, filling running text into a paragraph, and
// printing a document on standard output at a given line length. Page: docs/docwell.md.
//
//   using namespace Docwell::Util;
//   reflow("the quick brown fox")      // words joined by softline: as many per line as fit
//   putDocW(40, reflow(text));         // the paragraph at 40 columns on standard output
#pragma once

#include <cstdint>
#include <string>

#include "Docwell/Internal.hpp"

namespace Docwell::Util {

// One document per word of the UTF-8 text t, in order, produced as the list is
// read. Words are separated by tab, line feed, vertical tab, form feed, carriage
// return, space, U+00A0, U+1680, U+2000 to U+200A, U+202F, U+205F and U+3000; runs
// of separators and separators at either end make no empty word. Every other
// character (U+0085, U+200B and U+2028 among them) belongs to a word, and so does
// each byte that does not start a well-formed UTF-8 sequence, on its own.
[[nodiscard]] Internal::DocList<Internal::Void> words(std::string t);

// The words of t joined by softline: a space where the next word fits on the line,
// a line break where it does not.
[[nodiscard]] inline Internal::Doc<Internal::Void> reflow(std::string t) {
  return Internal::fillSep<Internal::Void>(words(std::move(t)));
}

namespace detail {
void putDocW(std::int64_t w, const Internal::Doc<Internal::Void>& d);
}

// Writes d without its annotations to standard output, laid out by layoutPretty at
// line length w and ribbon fraction 1.0; nothing is appended. Standard output is
// flushed so that a write error is not lost: it raises std::system_error. A failed
// layout raises the renderer's uncaught-failure error after the text before it has
// been written.
template <class A>
void putDocW(std::int64_t w, const Internal::Doc<A>& d) {
  detail::putDocW(w, Internal::unAnnotate(d));
}

}  // namespace Docwell::Util
