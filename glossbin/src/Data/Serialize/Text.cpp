// Data/Serialize/Text.cpp: text written and read as the byte string of its UTF-8 form,
// validated by the support layer's one UTF-8 decoder.
#include "Data/Serialize/Text.hpp"

#include <cstdio>
#include <optional>

#include "support/Utf8.hpp"

namespace Data::Serialize::Text {

namespace {

std::string invalidMessage(std::size_t offset, std::uint8_t byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(byte));
  return "invalid UTF-8: byte " + std::string(hex) + " at offset " + std::to_string(offset);
}

// Throws InvalidUtf8 for the first ill-formed sequence of text, `base` bytes into
// the whole text.
void requireUtf8(std::string_view text, std::size_t base = 0) {
  if (const std::optional<std::size_t> at = support::firstInvalidUtf8(text))
    throw InvalidUtf8(base + *at, static_cast<std::uint8_t>(text[*at]));
}

}  // namespace

InvalidUtf8::InvalidUtf8(std::size_t offset, std::uint8_t byte)
    : support::DecodeError(invalidMessage(offset, byte)), offset_(offset), byte_(byte) {}

void put(support::Put& out, std::string_view text) {
  requireUtf8(text);
  support::Binary<std::string>::put(out, text);
}

std::string get(support::Get& in) {
  support::Get ahead = in;
  const std::string_view bytes = support::Binary<std::string>::getView(ahead);
  requireUtf8(bytes);
  in = ahead;
  return std::string(bytes);
}

void putLazy(support::Put& out, const LazyText& text) {
  std::size_t length = 0;
  for (const std::string& chunk : text) {
    requireUtf8(chunk, length);
    length += chunk.size();
  }
  out.putInt64be(static_cast<std::int64_t>(length));
  for (const std::string& chunk : text) out.putByteString(chunk);
}

LazyText getLazy(support::Get& in) {
  std::string text = get(in);
  if (text.empty()) return {};
  LazyText chunks;
  chunks.push_back(std::move(text));
  return chunks;
}

std::string encode(std::string_view text) {
  support::Put out;
  put(out, text);
  return std::move(out).bytes();
}

std::string decode(std::string_view bytes) {
  support::Get in(bytes);
  return get(in);
}

}  // namespace Data::Serialize::Text
