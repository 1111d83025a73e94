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
  // The Value whose alternative I (the index of Value::Kind) is built in place from
  // `args`, unchecked.
  template <std::size_t I, class... Args>
  [[nodiscard]] static Value make(Args&&... args) {
    return Value(BuildKey(), std::in_place_index<I>, std::forward<Args>(args)...);
  }
  // The representation, for the teardown that takes a value apart in place.
  [[nodiscard]] static auto& rep(Value& v) noexcept { return v.rep_; }
  // The alternative I of a value known to hold it, for the writer: no check, no call.
  template <std::size_t I>
  [[nodiscard]] static const auto& known(const Value& v) noexcept {
    return *std::get_if<I>(&v.rep_);
  }
  // The object or array of a node built in full (its keys as for sortedObject), or
  // the empty one for nullptr; the Value takes over the node's first reference.
  [[nodiscard]] static Value adopt(ObjectNode* body) noexcept {
    Value v;
    v.rep_.emplace<0>(support::Ref<const ObjectNode>::adopt(body));
    return v;
  }
  [[nodiscard]] static Value adopt(ArrayNode* body) noexcept {
    Value v;
    v.rep_.emplace<1>(support::Ref<const ArrayNode>::adopt(body));
    return v;
  }
};

}  // namespace Data::Jsonglow::detail
