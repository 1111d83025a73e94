// Fuzz target: the reader of DatatypeVariant, one value or the bracketed list form,
// on arbitrary text (the first byte chooses which).
//
// A value read must leave a rest that is a tail of the input and read back equal
// from the text show() gives it; a single value's text is one constructor name
// inside balanced parentheses and blanks, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Language/Haskell/TH/Datatype.hpp"
#include "support/fuzz/ReadBack.hpp"

namespace {

using Language::Haskell::TH::Datatype::DatatypeVariant;

void checkSingle(std::string_view text) {
  const auto r = support::readsPrec<DatatypeVariant>(0, text);
  if (!fuzz::readBack<DatatypeVariant>(text)) return;
  // The consumed text without parentheses and blanks is exactly the name.
  const std::string_view consumed = text.substr(0, text.size() - r->second.size());
  std::string word;
  int depth = 0;
  for (char c : consumed) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c != '(' && c != ')' && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' &&
        c != '\v')
      word.push_back(c);
  }
  fuzz::check(depth == 0 && word == support::show(r->first));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0)
    checkSingle(text);
  else
    (void)fuzz::readBack<std::vector<DatatypeVariant>>(text);
  return 0;
}
