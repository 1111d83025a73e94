// Data/Serialize/Text.hpp: text in the binary serialisation of support/Binary.hpp,
// written as the byte string of its UTF-8 form. Page: docs/glossbin.md.
//
//   support::Put out;
//   Data::Serialize::Text::put(out, "λx → x");
//   support::Get in(out.bytes());
//   std::string text = Data::Serialize::Text::get(in);   // "λx → x"
//
// The serialised form of a text is exactly the serialised form of the byte string
// holding its UTF-8 (support::Binary<std::string>: the length as a signed 64-bit
// big-endian integer, then the bytes); nothing is added. So a text written here reads
// back as a byte string, and a byte string of valid UTF-8 reads back as a text.
//
// Text is UTF-8 in std::string, as everywhere in the suite; a lazy text is a text
// held in chunks (LazyText), each chunk a text of its own. Its serialised form is
// that of the whole text, so strict and lazy forms read each other's output.
//
// Errors, all support::DecodeError (a support::FatalError):
//   - input that ends too early, or a negative length: the byte string's own failure,
//     "not enough bytes";
//   - bytes that are not well-formed UTF-8 (overlong forms, surrogates, code points
//     above U+10FFFF, truncated or stray sequences): InvalidUtf8, whose message
//     names the offending byte and its offset in the text, e.g.
//     "invalid UTF-8: byte 0xC0 at offset 3".
// A get that fails consumes nothing. A put refuses a text that is not well-formed
// UTF-8 with InvalidUtf8 and writes nothing, so everything written can be read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/Binary.hpp"

namespace Data::Serialize::Text {

// Bytes that are not well-formed UTF-8, at `offset` bytes into the text.
class InvalidUtf8 : public support::DecodeError {
 public:
  InvalidUtf8(std::size_t offset, std::uint8_t byte);
  std::size_t offset() const noexcept { return offset_; }
  std::uint8_t byte() const noexcept { return byte_; }

 private:
  std::size_t offset_;
  std::uint8_t byte_;
};

// A text in chunks; the text is their concatenation.
using LazyText = std::vector<std::string>;

// ---------------------------------------------------------------------------------------
// Strict text
// ---------------------------------------------------------------------------------------

// Writes the text's byte string. O(n): the text is validated, then copied once.
void put(support::Put& out, std::string_view text);

// Reads a byte string and checks it is UTF-8. O(n).
[[nodiscard]] std::string get(support::Get& in);

// ---------------------------------------------------------------------------------------
// Lazy text
// ---------------------------------------------------------------------------------------

// Writes the byte string of the chunks' concatenation, chunk after chunk, without
// joining them first. Each chunk must be well-formed UTF-8 on its own.
void putLazy(support::Put& out, const LazyText& text);

// Reads a byte string and checks it is UTF-8, as one chunk (none for the empty text).
[[nodiscard]] LazyText getLazy(support::Get& in);

// ---------------------------------------------------------------------------------------
// Whole values
// ---------------------------------------------------------------------------------------

[[nodiscard]] std::string encode(std::string_view text);
// The text at the front of bytes; bytes after it are ignored.
[[nodiscard]] std::string decode(std::string_view bytes);

}  // namespace Data::Serialize::Text
