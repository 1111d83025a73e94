// The byte-string form of the eager split engine (the rest is templates in the headers).
#include "Data/List/Split/Internals.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Data::List::Split::Internals {

std::vector<std::string> split(const Splitter<char>& s, std::string_view xs) {
  // The ranges first, then the strings into a vector of the final size: growing a
  // vector of strings would move every string at each growth.
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  detail::splitRanges(s, xs, [&](std::size_t b, std::size_t e) { ranges.emplace_back(b, e); });
  std::vector<std::string> fields;
  fields.reserve(ranges.size());
  for (auto [b, e] : ranges) fields.emplace_back(xs.data() + b, e - b);
  return fields;
}

}  // namespace Data::List::Split::Internals
