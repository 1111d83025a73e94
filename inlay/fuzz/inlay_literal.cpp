// Fuzz target: the literal emitters on arbitrary bytes. bsToExp must give an expression
// whose literal, read back by the test-side reader (which accepts only printable ASCII,
// no "??", and the escapes the emitters may use), holds exactly the input bytes with the
// right count. strToExp must refuse the input exactly when it is not well-formed UTF-8
// (by the suite's validator) with EILSEQ, and otherwise give a literal of the input.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "../tests/Literal.hpp"
#include "Data/Inlay.hpp"
#include "support/Utf8.hpp"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check(inlay_test::readStringView(Data::Inlay::bsToExp(input)) == std::string(input));
  const bool wellFormed = support::isValidUtf8(input);
  try {
    const std::string literal = Data::Inlay::strToExp(input);
    check(wellFormed);
    check(inlay_test::readLiterals(literal) == std::string(input));
  } catch (const std::system_error& e) {
    check(!wellFormed && e.code().value() == EILSEQ);
  }
  return 0;
}
