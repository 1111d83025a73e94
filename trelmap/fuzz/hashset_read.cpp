// Fuzz target: the reader of the set text "fromList [...]" on arbitrary text, for
// sets of several element types (the first byte chooses which), characters
// included, whose element list may be a string literal.
//
// Every set read must have a rest that is a tail of the input, hold no element
// twice, and read back equal from the text show() gives it. For integer elements, the
// set is also widened with each element's partners x + j * 2^60 (hashes that only the
// deepest trie level tells apart) and with repeats, and building, updating and
// combining it must agree with std::set.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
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

using Wide = HashSet<std::int64_t>;
using Model = std::set<std::int64_t>;

void checkHolds(const Wide& s, const Model& model) {
  checkSet(s);
  check(Data::HashSet::Internal::size(s) == static_cast<std::int64_t>(model.size()));
  for (std::int64_t x : model) check(Data::HashSet::Internal::member(x, s));
}

void checkTopBitPartners(std::string_view text) {
  namespace S = Data::HashSet::Internal;
  const std::optional<Wide> read = fuzz::readBack<Wide>(text);
  if (!read) return;
  std::vector<std::int64_t> xs;
  Model model, odd;
  for (std::int64_t x : *read) {
    for (std::uint64_t j = 0; j < 4; ++j) {
      const auto y = static_cast<std::int64_t>(static_cast<std::uint64_t>(x) + (j << 60));
      xs.push_back(y);
      xs.push_back(y);
      model.insert(y);
    }
  }
  const Wide built = S::fromList(xs);
  checkHolds(built, model);
  Wide half = built;
  for (std::int64_t y : model) {
    if ((static_cast<std::uint64_t>(y) >> 60) % 2 == 0)
      half = S::delete_(y, std::move(half));
    else
      odd.insert(y);
  }
  checkHolds(half, odd);
  Model even;
  for (std::int64_t y : model)
    if (!odd.count(y)) even.insert(y);
  checkHolds(S::union_(half, built), model);
  checkHolds(S::intersection(built, half), odd);
  checkHolds(S::difference(built, half), even);
  check(S::isSubsetOf(half, built));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0: checkReader<HashSet<int>>(text); break;
    case 1: checkReader<HashSet<std::string>>(text); break;
    case 2: checkReader<HashSet<char32_t>>(text); break;
    case 4: checkTopBitPartners(text); break;
    default: checkReader<std::vector<HashSet<std::int64_t>>>(text); break;
  }
  return 0;
}
