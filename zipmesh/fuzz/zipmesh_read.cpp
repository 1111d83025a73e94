// Fuzz target: the readers of zipmesh's text forms on arbitrary text: Zippy around a
// list and around an optional value, and support::These (the first byte chooses).
//
// Every value read must leave a rest that is a tail of the input, and read back equal
// from the text show() gives it, at precedence 0 and 11 alike.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Data/Zip.hpp"
#include "support/Read.hpp"
#include "support/Show.hpp"
#include "support/These.hpp"
#include "support/fuzz/ReadBack.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: fuzz::readBackAtBothPrecedences<Data::Zip::Zippy<support::LazyList<int>>>(text); break;
    case 1:
      fuzz::readBackAtBothPrecedences<Data::Zip::Zippy<std::optional<std::int64_t>>>(text);
      break;
    default: fuzz::readBackAtBothPrecedences<support::These<int, std::string>>(text); break;
  }
  return 0;
}
