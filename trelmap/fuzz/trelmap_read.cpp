// Fuzz target: the reader of the map text "fromList [(k,v),...]" on arbitrary text,
// for maps of several key and value types (the first byte chooses which) and through
// the lifted reader that takes a value reader as an argument.
//
// Every map read must have a rest that is a tail of the input, and must read back
// equal from the text show() gives it. For integer keys, the map is also widened
// with each key's partners k + j * 2^60 (hashes that only the deepest trie level
// tells apart) and with repeats, and the builders, keyed updates and combining walks
// on it must agree with std::map.
#include <cstddef>
#include <cstdint>
#include <map>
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

using Wide = HashMap<std::int64_t, std::int64_t>;
using Model = std::map<std::int64_t, std::int64_t>;

// x + d in two's complement, without signed overflow.
std::int64_t wrapping(std::int64_t x, std::uint64_t d) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(x) + d);
}

// m holds exactly the model's entries, each found by lookup.
void checkHolds(const Wide& m, const Model& model) {
  check(Data::HashMap::Internal::size(m) == static_cast<std::int64_t>(model.size()));
  for (const auto& [k, v] : model) {
    const auto found = Data::HashMap::Internal::lookup(k, m);
    check(found && found->force() == v);
  }
  std::int64_t listed = 0;
  for (const auto& e : m) {
    const auto it = model.find(e.key);
    check(it != model.end() && it->second == e.value.force());
    ++listed;
  }
  check(listed == static_cast<std::int64_t>(model.size()));
}

void checkTopBitPartners(std::string_view text) {
  namespace H = Data::HashMap::Internal;
  const std::optional<Wide> read = fuzz::readBack<Wide>(text);
  if (!read) return;
  // Each entry (k, v) gives k + j * 2^60 for j = 0..3, listed twice (the later wins).
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
  Model model;
  for (const auto& e : *read) {
    for (std::uint64_t j = 0; j < 4; ++j) {
      const std::int64_t k = wrapping(e.key, j << 60);
      const std::int64_t v = wrapping(e.value.force(), j);
      pairs.emplace_back(k, wrapping(v, ~std::uint64_t{0}));
      pairs.emplace_back(k, v);
      model[k] = v;
    }
  }
  const Wide built = H::fromList(pairs);
  checkHolds(built, model);
  Wide inserted;
  for (const auto& [k, v] : pairs) inserted = H::insert(k, v, std::move(inserted));
  check(inserted == built);
  // Half of the keys deleted, the rest adjusted; then combined with the whole.
  Wide half = built;
  Model halfModel;
  for (const auto& [k, v] : model) {
    if ((static_cast<std::uint64_t>(k) >> 60) % 2 == 0) {
      half = H::delete_(k, std::move(half));
    } else {
      half = H::adjust([](std::int64_t x) { return wrapping(x, static_cast<std::uint64_t>(x)); }, k,
                       half);
      halfModel[k] = wrapping(v, static_cast<std::uint64_t>(v));
    }
  }
  checkHolds(half, halfModel);
  Model left;
  for (const auto& [k, v] : model)
    if (!halfModel.count(k)) left[k] = v;
  checkHolds(H::union_(half, built), [&] {
    Model u = halfModel;
    u.insert(model.begin(), model.end());
    return u;
  }());
  checkHolds(H::intersection(half, built), halfModel);
  checkHolds(H::difference(built, half), left);
  check(H::isSubmapOfBy([](std::int64_t, std::int64_t) { return true; }, half, built));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 6) {
    case 0: checkReader<HashMap<int, int>>(text); break;
    case 1: checkReader<HashMap<std::string, std::vector<std::int64_t>>>(text); break;
    case 2: checkReader<HashMap<char32_t, std::optional<bool>>>(text); break;
    case 3: checkReader<std::vector<HashMap<std::uint8_t, HashMap<int, std::string>>>>(text); break;
    case 5: checkTopBitPartners(text); break;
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
