// Docwell.Util: the word scanner behind words and reflow, and putDocW.
#include "Docwell/Util.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "Docwell/Render/Text.hpp"
#include "support/Utf8.hpp"

namespace Docwell::Util {

using Internal::Doc;
using Internal::DocList;
using Internal::Void;

namespace {

struct Character {
  bool separator;
  std::size_t bytes;
};

// The character that starts at byte i. A byte that does not start a well-formed
// sequence is a word character on its own, so a space or a line feed is never taken
// into a word as the tail of a cut-short sequence.
Character classify(const std::string& t, std::size_t i) {
  const unsigned char b = static_cast<unsigned char>(t[i]);
  if (b < 0x80) return {(b >= 0x09 && b <= 0x0D) || b == 0x20, 1};
  const support::Utf8Step step = support::decodeUtf8(t, i);
  if (!step.valid) return {false, 1};
  const char32_t c = step.codePoint;
  return {c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
              c == 0x3000,
          step.length};
}

// The words of *t from byte `from` on; the scan past the first of them waits until
// the rest of the list is read.
DocList<Void> wordsFrom(const std::shared_ptr<const std::string>& t, std::size_t from) {
  const std::string& s = *t;
  std::size_t start = from;
  for (std::size_t i = from; i < s.size();) {
    const Character c = classify(s, i);
    if (c.separator) {
      if (i > start) {
        const std::size_t next = i + c.bytes;
        return DocList<Void>::cons(Internal::unsafeTextWithoutNewlines(s.substr(start, i - start)),
                                   DocList<Void>::defer([t, next] { return wordsFrom(t, next); }));
      }
      start = i + c.bytes;
    }
    i += c.bytes;
  }
  if (start >= s.size()) return DocList<Void>();
  return DocList<Void>::cons(Internal::unsafeTextWithoutNewlines(s.substr(start)), DocList<Void>());
}

// Standard output is flushed so that a write error is reported, not lost.
void flushStandardOutput() {
  if (std::fflush(stdout) != 0)
    throw std::system_error(errno, std::generic_category(), "putDocW: standard output");
}

}  // namespace

DocList<Void> words(std::string t) {
  auto text = std::make_shared<const std::string>(std::move(t));
  return DocList<Void>::defer([text] { return wordsFrom(text, 0); });
}

namespace detail {

void putDocW(std::int64_t w, const Doc<Void>& d) {
  try {
    Render::Text::detail::renderIOStandardOutput(Internal::core::layoutPretty(
        Internal::LayoutOptions{Internal::AvailablePerLine(w, 1.0)}, d.core()));
  } catch (...) {
    flushStandardOutput();
    throw;
  }
  flushStandardOutput();
}

}  // namespace detail

}  // namespace Docwell::Util
