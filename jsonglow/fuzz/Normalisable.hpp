// The one exception to the JSON fuzz targets' round trip. A number whose trailing
// zeros put its normal exponent past the 64-bit range (a long coefficient with zeros
// at the greatest exponent) is written without those zeros, and the number reader
// restores only as many zeros as its text is long, so that text may be refused when
// parsed again; it is never read as another number.
#pragma once

#include <vector>

#include "Data/Jsonglow.hpp"

namespace fuzz {

// Whether every number in v has a normal form with a 64-bit exponent.
inline bool allNumbersNormalisable(const Data::Jsonglow::Value& root) {
  using Data::Jsonglow::Value;
  std::vector<const Value*> todo{&root};
  while (!todo.empty()) {
    const Value* v = todo.back();
    todo.pop_back();
    if (v->kind() == Value::Kind::Object) {
      for (const auto& m : v->asObject()) todo.push_back(&m.value);
    } else if (v->kind() == Value::Kind::Array) {
      for (const Value& e : v->asArray()) todo.push_back(&e);
    } else if (v->kind() == Value::Kind::Number) {
      try {
        (void)Data::Scientific::normalize(v->asNumber());
      } catch (const Data::Scientific::Overflow&) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace fuzz
