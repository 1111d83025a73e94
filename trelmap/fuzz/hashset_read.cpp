// Fuzz target: the reader of the set text "fromList [...]" on arbitrary text, for
// sets of several element types (the first byte chooses which), characters
// included, whose element list may be a string literal.
//
// Every set read must have a rest that is a tail of the input, hold no element
// twice, and read back equal from the text show() gives it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Data/HashSet/Internal.hpp"
#include "support/fuzz/ReadBack.hpp"

namespace {

using Data::HashSet::Internal::HashSet;

using fuzz::check;

template <class A>
void checkSet(const HashSet<A>& s) {
  std::int64_t n = 0;
  for (const A& x : s) {
    ++n;
    check(Data::HashSet::Internal::member(x, s));
  }
  check(n == Data::HashSet::Internal::size(s));
}

template <class T>
void checkReader(std::string_view text) {
  const std::optional<T> r = fuzz::readBack<T>(text);
  if constexpr (requires { r->asMap; })
    if (r) checkSet(*r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: checkReader<HashSet<int>>(text); break;
    case 1: checkReader<HashSet<std::string>>(text); break;
    case 2: checkReader<HashSet<char32_t>>(text); break;
    default: checkReader<std::vector<HashSet<std::int64_t>>>(text); break;
  }
  return 0;
}
