// Fuzz target: the support layer's reader primitives on arbitrary text: the token
// reader (Input::lex) and read/readsPrec of the basic types and their compositions
// (the first byte chooses the type).
//
// Lexing must always move forward and stop at the end; every value read must have a
// rest that is a tail of the input and must read back equal from the text show()
// gives it, at precedence 0 and 11 alike.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "support/Read.hpp"
#include "support/Show.hpp"
#include "support/fuzz/ReadBack.hpp"

namespace {

using fuzz::check;

void checkLexer(std::string_view text) {
  support::Input in(text);
  for (;;) {
    const std::size_t before = in.position();
    const std::optional<support::Token> t = in.lex();
    if (!t) {
      check(in.position() == before);
      return;
    }
    if (t->kind == support::TokenKind::End) {
      check(in.position() == before);
      return;
    }
    check(in.position() > before && in.position() <= text.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  checkLexer(text);
  switch (data[0] % 10) {
    case 0: fuzz::readBackAtBothPrecedences<std::int8_t>(text); break;
    case 1: fuzz::readBackAtBothPrecedences<std::int64_t>(text); break;
    case 2: fuzz::readBackAtBothPrecedences<std::uint64_t>(text); break;
    case 3: fuzz::readBackAtBothPrecedences<bool>(text); break;
    case 4: fuzz::readBackAtBothPrecedences<char32_t>(text); break;
    case 5: fuzz::readBackAtBothPrecedences<std::string>(text); break;
    case 6:
      fuzz::readBackAtBothPrecedences<std::pair<support::Unit, std::vector<int>>>(text);
      break;
    case 7: fuzz::readBackAtBothPrecedences<std::tuple<int, std::string, char32_t>>(text); break;
    case 8: fuzz::readBackAtBothPrecedences<std::vector<std::optional<std::int16_t>>>(text); break;
    default:
      fuzz::readBackAtBothPrecedences<std::optional<std::optional<std::vector<std::string>>>>(text);
  }
  return 0;
}
