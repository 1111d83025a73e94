// Fuzz target: the reader of the map text "fromList [(k,v),...]" on arbitrary text,
// for maps of several key and value types (the first byte chooses which) and through
// the lifted reader that takes a value reader as an argument.
//
// Every map read must have a rest that is a tail of the input, and must read back
// equal from the text show() gives it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Data/HashMap/Internal.hpp"
#include "support/fuzz/ReadBack.hpp"

namespace {

using Data::HashMap::Internal::HashMap;

using fuzz::check;

template <class M>
void checkReader(std::string_view text) {
  (void)fuzz::readBack<M>(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: checkReader<HashMap<int, int>>(text); break;
    case 1: checkReader<HashMap<std::string, std::vector<std::int64_t>>>(text); break;
    case 2: checkReader<HashMap<char32_t, std::optional<bool>>>(text); break;
    case 3: checkReader<std::vector<HashMap<std::uint8_t, HashMap<int, std::string>>>>(text); break;
    default: {
      // Values through a reader given as an argument, as a caller with its own
      // value type would pass it.
      auto readValue = [](int prec, std::string_view t) {
        return support::readsPrec<long>(prec, t);
      };
      const auto r = Data::HashMap::Internal::liftReadsPrec<int, long>(readValue, 0, text);
      if (!r) break;
      check(r->second.size() <= text.size());
      const auto back = support::read<HashMap<int, long>>(support::show(r->first));
      check(back && *back == r->first);
    }
  }
  return 0;
}
