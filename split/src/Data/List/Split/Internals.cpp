// The byte-string form of the eager split engine (the rest is templates in the headers).
#include "Data/List/Split/Internals.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Data::List::Split::Internals {

std::vector<std::string> split(const Splitter<char>& s, std::string_view xs) {
  std::vector<std::string> fields;
  detail::splitRanges(
      s, xs, [&](std::size_t b, std::size_t e) { fields.emplace_back(xs.substr(b, e - b)); });
  return fields;
}

}  // namespace Data::List::Split::Internals
