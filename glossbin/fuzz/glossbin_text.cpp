// Fuzz target: reading text from arbitrary bytes. A read must either give a text that
// is well-formed UTF-8, whose writing is exactly the bytes consumed (decode then
// encode gives the input back), or fail with support::DecodeError having consumed
// nothing: "not enough bytes" exactly when the byte string itself cannot be read,
// InvalidUtf8 (at the offset of the first ill-formed byte) otherwise. The check of
// well-formedness here is independent of the library's: every character decoded must
// re-encode to the very bytes it came from, and no decoded value may be a surrogate
// or lie beyond U+10FFFF. Reads repeat until the input is used up or a read fails.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Data/Serialize/Text.hpp"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Whether s is well-formed UTF-8, decoding by the bit patterns alone.
bool wellFormed(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80         ? 1
                          : (b >> 5) == 6  ? 2
                          : (b >> 4) == 14 ? 3
                          : (b >> 3) == 30 ? 4
                                           : 0;
    if (n == 0 || s.size() - i < n) return false;
    char32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    const std::size_t shortest = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    if (shortest != n || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace T = Data::Serialize::Text;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  support::Get in(input);
  while (in.remaining() > 0) {
    const std::size_t before = in.consumed();
    // What the byte string alone makes of the same bytes.
    support::Get asBytes = in;
    std::string bytes;
    bool bytesRead = true;
    try {
      bytes = support::Binary<std::string>::get(asBytes);
    } catch (const support::DecodeError&) {
      bytesRead = false;
    }
    try {
      const std::string text = T::get(in);
      check(bytesRead && text == bytes && wellFormed(text));
      check(T::encode(text) == input.substr(before, in.consumed() - before));
      support::Get again(input.substr(before));
      check(T::getLazy(again) == (text.empty() ? T::LazyText{} : T::LazyText{text}));
    } catch (const T::InvalidUtf8& e) {
      check(bytesRead && !wellFormed(bytes) && wellFormed(bytes.substr(0, e.offset())));
      check(e.offset() < bytes.size() && e.byte() == static_cast<std::uint8_t>(bytes[e.offset()]));
      check(in.consumed() == before);
      return 0;
    } catch (const support::DecodeError& e) {
      check(!bytesRead && std::string_view(e.what()) == support::notEnoughBytes &&
            in.consumed() == before);
      return 0;
    }
  }
  return 0;
}
