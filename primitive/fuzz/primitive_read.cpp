// Fuzz target: the readers of boxed arrays ("[...]", "fromList [...]" and
// "fromListN n [...]") and of small arrays ("fromListN n [...]" only) on arbitrary
// text, for several element types (the first byte chooses which).
//
// A count that disagrees with its list may only raise support::FatalError; whatever
// the count, nothing is allocated from it. Every array read must have a rest that is
// a tail of the input and must read back equal from the text show() gives it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Data/Primitive/Array.hpp"
#include "Data/Primitive/SmallArray.hpp"
#include "support/fuzz/ReadBack.hpp"

namespace {

using Data::Primitive::Array::Array;
using Data::Primitive::SmallArray::SmallArray;

template <class A>
void checkReader(std::string_view text) {
  try {
    (void)fuzz::readBack<A>(text);
  } catch (const support::FatalError&) {
    // a fromListN count that disagrees with its list
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 6) {
    case 0: checkReader<Array<int>>(text); break;
    case 1: checkReader<Array<char32_t>>(text); break;
    case 2: checkReader<Array<std::string>>(text); break;
    case 3: checkReader<std::vector<Array<Array<std::int64_t>>>>(text); break;
    case 4: checkReader<SmallArray<int>>(text); break;
    default: checkReader<std::vector<SmallArray<SmallArray<std::string>>>>(text);
  }
  return 0;
}
