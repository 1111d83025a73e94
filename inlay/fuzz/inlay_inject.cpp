// Fuzz target: the dummy-space reader and the injector on arbitrary program bytes. The
// input is a postfix length (first byte, mod 4), a payload length (second byte), the
// postfix, the payload and the program. getInner must give a view inside its input or
// the corrupted-space error; injectWith must give nothing, the corrupted-space error, or
// a program of the same length that differs only in the first space, which then reads
// back as the payload.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Data/Inlay.hpp"
#include "support/FatalError.hpp"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  try {
    const std::string_view inner = Data::Inlay::getInner(input);
    check(inner.empty() || (inner.data() >= input.data() + 20 &&
                            inner.data() + inner.size() <= input.data() + input.size()));
  } catch (const support::FatalError& e) {
    check(std::string_view(e.what()) ==
          "Data.Inlay (getInner): Your dummy space has been corrupted.");
  }

  if (input.size() < 2) return 0;
  const std::size_t postfixLength = static_cast<std::uint8_t>(input[0]) % 4;
  const std::size_t payloadLength = static_cast<std::uint8_t>(input[1]);
  input.remove_prefix(2);
  if (input.size() < postfixLength + payloadLength) return 0;
  const std::string_view postfix = input.substr(0, postfixLength);
  const std::string_view payload = input.substr(postfixLength, payloadLength);
  const std::string_view program = input.substr(postfixLength + payloadLength);
  try {
    const std::optional<std::string> out = Data::Inlay::injectWith(postfix, payload, program);
    if (!out) return 0;
    check(out->size() == program.size());
    const std::string marker = std::string(Data::Inlay::magicPrefix) + std::string(postfix);
    const std::size_t at = program.find(marker);
    check(at != std::string_view::npos &&
          out->compare(0, at + marker.size(), program, 0, at + marker.size()) == 0);
    const std::string_view field = std::string_view(*out).substr(at + marker.size());
    check(Data::Inlay::getInner(field) == payload);
    // Past the old field's recorded size (all of which follows it, or the injector
    // would have refused), nothing changed.
    const std::size_t recorded = Data::Inlay::getInner(program.substr(at + marker.size())).size();
    const std::size_t end = at + marker.size() + 20 + recorded;
    check(out->find_first_not_of('0', end - recorded + payload.size()) >= end);
    check(out->compare(end, std::string::npos, program, end) == 0);
  } catch (const support::FatalError& e) {
    check(startsWith(e.what(),
                     "Data.Inlay (inject): Your dummy space has been corrupted. Size is: \""));
  }
  return 0;
}
