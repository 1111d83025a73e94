// The construction of strings and objects without the UTF-8 check, for text that has
// been checked already: the reader validates every string once, where it reads it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Data/Jsonglow.hpp"

namespace Data::Jsonglow::detail {

struct TrustedBuild {
  // `text` must be valid UTF-8.
  [[nodiscard]] static Value string(std::string text) noexcept {
    Value v;
    v.rep_.emplace<2>(std::move(text));
    return v;
  }
  // Every key must be valid UTF-8. Members in any order; the value given last wins.
  [[nodiscard]] static Value object(std::vector<Member> members);
  // Every key must be valid UTF-8, and the keys strictly ascending.
  [[nodiscard]] static Value sortedObject(std::vector<Member> members);
};

}  // namespace Data::Jsonglow::detail
