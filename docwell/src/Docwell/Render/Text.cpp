// Docwell.Render.Text: the chunked lazy renderer of a laid-out stream.
#include "Docwell/Render/Text.hpp"

#include <cstdio>
#include <optional>
#include <ostream>
#include <streambuf>
#include <utility>

#include "Docwell/Render/Util/Panic.hpp"
#include "support/Utf8.hpp"

namespace Docwell::Render::Text::detail {

namespace {

using Internal::core::Element;
using Internal::core::StreamKind;
using Internal::core::StreamRef;

constexpr std::size_t bufferSize = 112;
constexpr std::size_t copyLimit = 128;

// What one chunk step leaves: the chunk and where reading goes on. A pending text
// is a long text (or run of spaces) that becomes the next chunk on its own.
struct State {
  StreamRef rest;
  std::optional<std::string> pending;
};

std::string spacesOf(std::int64_t n) {
  return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string();
}

// Reads elements into one buffer until it must be emitted. The stream position is
// advanced past every element whose text is in the chunk returned.
std::optional<std::pair<std::string, State>> nextChunk(State st) {
  if (st.pending) {
    std::string chunk = std::move(*st.pending);
    return std::pair{std::move(chunk), State{std::move(st.rest), std::nullopt}};
  }
  std::string buf;
  std::size_t capacity = bufferSize;
  for (const auto* n = st.rest.step(); n;) {
    const Element& e = n->head;
    std::string text;
    switch (e.kind) {
      case StreamKind::SFail:
        // The text before the failure comes out first; the panic is raised when the
        // next chunk is demanded.
        if (!buf.empty()) return std::pair{std::move(buf), State{std::move(st.rest), std::nullopt}};
        Render::Util::Panic::panicUncaughtFail();
      case StreamKind::SEmpty:
        if (buf.empty()) return std::nullopt;
        return std::pair{std::move(buf), State{StreamRef(), std::nullopt}};
      case StreamKind::SChar:
        if (capacity - buf.size() < 4) return std::pair{std::move(buf), std::move(st)};
        support::appendUtf8(buf, Internal::core::textCharacter(e.ch));
        break;
      case StreamKind::SText:
      case StreamKind::SLine: {
        if (e.kind == StreamKind::SLine) {
          if (capacity - buf.size() < 4) return std::pair{std::move(buf), std::move(st)};
          buf += '\n';
        }
        const std::string& piece =
            e.kind == StreamKind::SText ? e.text->text : (text = spacesOf(e.number));
        if (piece.size() > copyLimit) {
          StreamRef next = n->tail;
          if (buf.empty()) return std::pair{piece, State{std::move(next), std::nullopt}};
          return std::pair{std::move(buf), State{std::move(next), piece}};
        }
        if (capacity - buf.size() < piece.size()) {
          // A text that does not fit starts the next chunk, in a buffer of its size
          // when that is larger; a line's line feed is already in this one, so its
          // spaces become that chunk's start.
          if (buf.empty()) {
            capacity = piece.size();
          } else if (e.kind == StreamKind::SLine) {
            StreamRef next = n->tail;
            return std::pair{std::move(buf), State{std::move(next), piece}};
          } else {
            return std::pair{std::move(buf), std::move(st)};
          }
        }
        buf += piece;
        break;
      }
      case StreamKind::SAnnPush:
      case StreamKind::SAnnPop: break;
    }
    StreamRef next = n->tail;
    st.rest = std::move(next);
    n = st.rest.step();
  }
  if (buf.empty()) return std::nullopt;
  return std::pair{std::move(buf), State{StreamRef(), std::nullopt}};
}

// Writes to the C stream stdout; a failed write makes the ostream over it fail.
struct StandardOutput final : std::streambuf {
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(traits_type::to_char_type(c), stdout) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* p, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(p, 1, static_cast<std::size_t>(n), stdout));
  }
};

}  // namespace

void renderIOStandardOutput(StreamRef s) {
  StandardOutput buffer;
  std::ostream out(&buffer);
  renderIO(out, std::move(s));
}

support::LazyList<std::string> renderLazy(StreamRef s) {
  return support::LazyList<std::string>::unfold(State{std::move(s), std::nullopt}, nextChunk);
}

}  // namespace Docwell::Render::Text::detail
