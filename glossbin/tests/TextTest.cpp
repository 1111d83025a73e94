// Tests of text serialisation: the exact bytes written, round trips over characters
// of every UTF-8 length, interchange with the byte-string form, refusal of ill-formed
// UTF-8 exactly where Python's strict decoder refuses it (utf8_table.inc, generated
// by gen_utf8_table.py), truncated input, and the lazy (chunked) form.
#include "Data/Serialize/Text.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace {

namespace T = Data::Serialize::Text;
using support::Get;
using support::Put;

// The byte-string form: length (signed 64-bit big-endian), then the bytes.
std::string framed(std::string_view bytes) {
  std::string out(8, '\0');
  for (int i = 0; i < 8; ++i) out[7 - i] = static_cast<char>((bytes.size() >> (8 * i)) & 0xFF);
  return out.append(bytes);
}

// The message of the DecodeError f raises.
std::string failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const support::DecodeError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

const std::string texts[] = {
    "",  // the empty text
    "plain ASCII",
    std::string("nul\0byte", 8),               // zero bytes are characters like any other
    "\xC3\xA9t\xC3\xA9 \xCE\xBB",              // two-byte characters: été λ
    "\xE2\x82\xAC \xE4\xB8\xAD \xEF\xBF\xBF",  // three-byte: € 中 U+FFFF
    "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",       // four-byte: U+1F600 and the last code point
    "mixed \x41\xC3\xA9\xE2\x82\xAC\xF0\x90\x80\x80",
};

TEST(Text, WritesExactlyTheByteStringOfItsUtf8AndReadsItBack) {
  for (const std::string& text : texts) {
    EXPECT_EQ(T::encode(text), framed(text));
    EXPECT_EQ(T::encode(text), support::encode(text));  // the byte string's own form
    Put out;
    T::put(out, text);
    out.putWord8(0x2A);  // something after it stays unread
    Get in(out.bytes());
    EXPECT_EQ(T::get(in), text);
    EXPECT_EQ(in.remaining(), 1u);
  }
}

TEST(Text, IsInterchangeableWithTheByteStringForm) {
  for (const std::string& text : texts) {
    // Written as a byte string, read as text; written as text, read as bytes.
    EXPECT_EQ(T::decode(support::encode(text)), text);
    EXPECT_EQ(support::decode<std::string>(T::encode(text)), text);
  }
}

struct Utf8Case {
  const char* bytes;
  std::size_t length;
  bool accepted;
  std::size_t offset;
};

const Utf8Case pythonCases[] = {
#include "utf8_table.inc"
};

TEST(Text, RefusesIllFormedUtf8WhereAStrictDecoderDoes) {
  for (const Utf8Case& c : pythonCases) {
    const std::string bytes(c.bytes, c.length);
    const std::string wire = framed(bytes);
    Get in(wire);
    if (c.accepted) {
      EXPECT_EQ(T::get(in), bytes);
      EXPECT_EQ(T::encode(bytes), wire);
      continue;
    }
    try {
      (void)T::get(in);
      ADD_FAILURE() << "accepted " << testing::PrintToString(bytes);
    } catch (const T::InvalidUtf8& e) {
      EXPECT_EQ(e.offset(), c.offset) << testing::PrintToString(bytes);
      EXPECT_EQ(e.byte(), static_cast<std::uint8_t>(bytes[c.offset]));
    }
    EXPECT_EQ(in.consumed(), 0u);  // a refused text leaves the input as it was
    // Nothing that could not be read back is written.
    Put out;
    EXPECT_THROW(T::put(out, bytes), T::InvalidUtf8);
    EXPECT_EQ(out.bytes(), "");
  }
}

TEST(Text, NamesTheOffendingByteInItsMessage) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xC0\x80", "invalid UTF-8: byte 0xC0 at offset 0"},
      {"ok\xED\xA0\x80", "invalid UTF-8: byte 0xED at offset 2"},
      {"\xF4\x90\x80\x80", "invalid UTF-8: byte 0xF4 at offset 0"},
      {"\xE2\x82\xAC\xE2\x82", "invalid UTF-8: byte 0xE2 at offset 3"},
      {"\xFF", "invalid UTF-8: byte 0xFF at offset 0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(failure([&] { (void)T::decode(framed(c.first)); }), c.second);
}

TEST(Text, TruncatedInputFailsAsTheByteStringDoes) {
  const std::string whole = framed("\xE2\x82\xAC");
  const std::string cut[] = {
      "",                              // no length at all
      whole.substr(0, 7),              // the length cut short
      whole.substr(0, 10),             // the bytes cut short (inside the character)
      std::string(8, '\xFF') + "abc",  // a negative length
      std::string("\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8) + "abc",  // far more than is there
  };
  for (const std::string& bytes : cut) {
    Get in(bytes);
    EXPECT_EQ(failure([&] { (void)T::get(in); }), "not enough bytes");
    EXPECT_EQ(in.consumed(), 0u);
  }
}

TEST(LazyText, WritesTheWholeTextsFormAndReadsBackOneChunk) {
  const T::LazyText chunks = {"\xCE\xBB", "", "x \xE2\x86\x92 ", "\xF0\x9F\x98\x80"};
  const std::string whole = "\xCE\xBBx \xE2\x86\x92 \xF0\x9F\x98\x80";
  Put out;
  T::putLazy(out, chunks);
  EXPECT_EQ(out.bytes(), framed(whole));
  Get in(out.bytes());
  EXPECT_EQ(T::getLazy(in), T::LazyText{whole});

  Put none;
  T::putLazy(none, {});
  EXPECT_EQ(none.bytes(), framed(""));
  Get empty(none.bytes());
  EXPECT_EQ(T::getLazy(empty), T::LazyText{});

  // A chunk must be text on its own; the offset counts from the start of the text.
  Put refused;
  try {
    T::putLazy(refused, {"ab", "c\xE2\x82", "\xAC"});
    ADD_FAILURE() << "a character split across chunks was written";
  } catch (const T::InvalidUtf8& e) {
    EXPECT_EQ(e.offset(), 3u);
  }
  EXPECT_EQ(refused.bytes(), "");
  const std::string surrogate = framed("\xED\xA0\x80");
  Get invalid(surrogate);
  EXPECT_THROW((void)T::getLazy(invalid), T::InvalidUtf8);
}

}  // namespace
