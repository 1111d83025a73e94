// docs/examples/glossbin.cpp: texts written beside other values and read back, the
// wire form shared with byte strings, and the two ways a read is refused. Prints what
// it sees; exits non-zero when a result is not the expected one.
#include <Data/Serialize/Text.hpp>

#include <cstdio>
#include <string>

namespace Text = Data::Serialize::Text;

namespace {

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

std::string hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x ", b);
    out += buf;
  }
  return out;
}

}  // namespace

int main() {
  support::Put out;
  out.putWord32be(2);
  Text::put(out, "naïve");
  Text::put(out, "😀");
  const std::string bytes = out.bytes();
  std::printf("%s\n", hex(bytes).c_str());

  support::Get in(bytes);
  const std::uint32_t count = in.getWord32be();
  const std::string first = Text::get(in), second = Text::get(in);
  check(count == 2 && first == "naïve" && second == "😀" && in.remaining() == 0,
        "texts read back as written");

  // A text's form is its UTF-8 byte string's form.
  check(Text::encode("naïve") == support::encode(std::string("naïve")),
        "same bytes as the byte string");

  // Refused reads: ill-formed UTF-8, and input that ends too early.
  std::string invalid, truncated;
  try {
    (void)Text::decode(support::encode(std::string("\xED\xA0\x80")));  // a surrogate
  } catch (const Text::InvalidUtf8& e) {
    invalid = e.what();
  }
  try {
    (void)Text::decode(bytes.substr(4, 10));
  } catch (const support::DecodeError& e) {
    truncated = e.what();
  }
  std::printf("%s\n%s\n", invalid.c_str(), truncated.c_str());
  check(invalid == "invalid UTF-8: byte 0xED at offset 0", "ill-formed UTF-8 is refused");
  check(truncated == "not enough bytes", "truncated input fails as the byte string does");
  return failures == 0 ? 0 : 1;
}
