// Fuzz target: idmint's byte readers on arbitrary bytes: the 16-byte form, whole and
// in chunks, and the raw-memory layout.
//
// The whole and chunked readers must agree; an accepted input must be exactly what
// toByteString gives back for the UUID read, and writing a UUID read from memory must
// reproduce the 16 bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Data/Idmint/Internal.hpp"

namespace {

using namespace Data::Idmint::Internal;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<UUID> u = fromByteString(bytes);
  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  check(fromByteString(
            std::vector<std::string_view>{bytes.substr(0, cut), "", bytes.substr(cut)}) == u);
  check(u.has_value() == (size == 16));
  if (u) check(toByteString(*u) == LazyByteString{std::string(bytes)});

  if (size >= sizeOf) {
    const UUID m = peek(data);
    unsigned char again[sizeOf];
    poke(again, m);
    check(std::memcmp(again, data, sizeOf) == 0);
  }
  return 0;
}
