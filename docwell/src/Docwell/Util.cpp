// Docwell.Util: the word scanner behind words and reflow, and putDocW.
#include "Docwell/Util.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "Docwell/Render/String.hpp"

namespace Docwell::Util {

using Internal::Doc;
using Internal::DocList;
using Internal::Void;

namespace {

struct Character {
  bool separator;
  std::size_t bytes;
};

// The character that starts at byte i, classified by its first bytes; a sequence cut
// short by the end of the text ends there.
Character classify(const std::string& t, std::size_t i) {
  // A byte past the end matches no pattern.
  const auto at = [&t](std::size_t k) {
    return k < t.size() ? static_cast<unsigned>(static_cast<unsigned char>(t[k])) : 0x100u;
  };
  const unsigned b = at(i), c = at(i + 1), d = at(i + 2);
  Character r{false, 1};
  if (b < 0x80) {
    r.separator = (b >= 0x09 && b <= 0x0D) || b == 0x20;
  } else if (b < 0xE0) {
    r = {b == 0xC2 && c == 0xA0, 2};
  } else if (b < 0xF0) {
    r = {(b == 0xE1 && c == 0x9A && d == 0x80) ||
             (b == 0xE2 && c == 0x80 && ((d >= 0x80 && d <= 0x8A) || d == 0xAF)) ||
             (b == 0xE2 && c == 0x81 && d == 0x9F) || (b == 0xE3 && c == 0x80 && d == 0x80),
         3};
  } else {
    r.bytes = 4;
  }
  r.bytes = std::min(r.bytes, t.size() - i);
  return r;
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

void write(const std::string& text) {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
    throw std::system_error(errno, std::generic_category(), "putDocW: standard output");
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
  std::string out;
  try {
    Internal::core::renderShowS(
        Internal::core::layoutPretty(Internal::LayoutOptions{Internal::AvailablePerLine(w, 1.0)},
                                     d.core()),
        {}, out);
  } catch (...) {
    write(out);
    throw;
  }
  write(out);
}

}  // namespace detail

}  // namespace Docwell::Util
