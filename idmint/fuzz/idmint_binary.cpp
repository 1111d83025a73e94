// Fuzz target: idmint's binary decoder (one UUID and a list) on arbitrary bytes.
//
// A decoded value, encoded again, must be exactly the bytes the decoder consumed
// (decode(encode(v)) == v follows); malformed input may only raise
// support::DecodeError, and a failed read consumes only completed halves.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Data/Idmint/Internal.hpp"

namespace {

using namespace Data::Idmint::Internal;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void checkOne(std::string_view bytes) {
  support::Get in(bytes);
  try {
    const UUID u = get(in);
    check(support::encode(u) == bytes.substr(0, 16));
    check(support::decode<UUID>(support::encode(u)) == u);
  } catch (const support::DecodeError&) {
    check(bytes.size() < 16 && in.consumed() == (bytes.size() < 8 ? 0 : 8));
  }
}

void checkList(std::string_view bytes) {
  support::Get in(bytes);
  std::vector<UUID> us;
  try {
    us = getList(in);
  } catch (const support::DecodeError&) {
    return;
  }
  support::Put out;
  putList(out, us);
  check(out.bytes() == bytes.substr(0, in.consumed()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkOne(bytes);
  checkList(bytes);
  return 0;
}
