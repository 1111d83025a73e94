// Fuzz target: scientific's binary decoder (one value and a list) on arbitrary bytes.
//
// A decoded value is encoded again and decoded from that: the stored coefficient and
// exponent must come back unchanged (decode(encode(v)) == v, field by field, which is
// stricter than numeric equality), and the re-encoding must be consumed exactly.
// Malformed input may only raise support::DecodeError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Data/Scientific.hpp"

namespace {

using Data::Scientific::Scientific;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool sameFields(const Scientific& a, const Scientific& b) {
  return a.coefficient() == b.coefficient() && a.base10Exponent() == b.base10Exponent();
}

void checkValue(std::string_view bytes) {
  Scientific x;
  support::Get in(bytes);
  try {
    x = Data::Scientific::get(in);
  } catch (const support::DecodeError&) {
    return;
  }
  check(in.consumed() <= bytes.size());
  const std::string again = support::encode(x);
  support::Get reread(again);
  check(sameFields(Data::Scientific::get(reread), x));
  check(reread.remaining() == 0);
}

void checkList(std::string_view bytes) {
  std::vector<Scientific> xs;
  support::Get in(bytes);
  try {
    xs = Data::Scientific::getList(in);
  } catch (const support::DecodeError&) {
    return;
  }
  support::Put out;
  Data::Scientific::putList(out, xs);
  support::Get reread(out.bytes());
  const std::vector<Scientific> back = Data::Scientific::getList(reread);
  check(back.size() == xs.size() && reread.remaining() == 0);
  for (std::size_t i = 0; i < xs.size(); ++i) check(sameFields(back[i], xs[i]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkValue(bytes);
  checkList(bytes);
  return 0;
}
