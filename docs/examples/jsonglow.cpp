// docs/examples/jsonglow.cpp: JSON text parsed into the value model with numbers kept
// exactly as written, written back indented under a configuration of the caller's,
// a value built from C++ values, and the error of malformed text with its offset.
// Prints what it sees; exits non-zero when a result is not the expected one.
#include <Data/Jsonglow.hpp>

#include <cstdio>
#include <map>
#include <string>

using namespace Data::Jsonglow;

namespace {

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

}  // namespace

int main() {
  const Value order = parse(R"({"name": "pear", "id": 7, "price": 0.10, "weight": 1e400})");
  check(order.asObject()[2].value.asNumber().base10Exponent() == -2,
        "0.10 is kept as written: 10 x 10^-2");

  Config c = defConfig();
  c.confIndent = Indent::Spaces(2);
  c.confCompare = keyOrder({"id", "name"});  // these two first, the rest by key
  const std::string text = encodePrettyWith(c, order);
  std::printf("%s\n", text.c_str());
  check(
      text == "{\n  \"id\": 7,\n  \"name\": \"pear\",\n  \"price\": 0.1,\n  \"weight\": 1.0e400\n}",
      "indented output, listed keys first, every digit kept");
  check(parse(text) == order, "the output parses back to the same value");

  check(encodePretty(std::map<std::string, int>{{"b", 1}, {"a", 2}}) ==
            "{\n    \"a\": 2,\n    \"b\": 1\n}",
        "a value built from a C++ map");

  try {
    (void)parse("[1, 2");
    check(false, "truncated text is an error");
  } catch (const ParseError& e) {
    std::printf("parse(\"[1, 2\"): %s\n", e.what());
    check(e.offset() == 5, "a ParseError names the byte offset");
  }
  return failures == 0 ? 0 : 1;
}
