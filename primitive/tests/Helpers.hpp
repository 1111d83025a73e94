// Helpers shared by the boxed-array tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Data/Primitive/Array.hpp"
#include "support/FatalError.hpp"
#include "support/Lazy.hpp"

namespace prim_test {

// The message of the FatalError that f raises, or "(nothing raised)".
inline std::string fatal(const std::function<void()>& f) {
  try {
    f();
  } catch (const support::FatalError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

// The elements of an array of deferred values, each forced, in position order.
template <class T>
std::vector<T> forced(const Data::Primitive::Array::Array<support::Lazy<T>>& a) {
  std::vector<T> out;
  for (const auto& x : a) out.push_back(x.force());
  return out;
}

}  // namespace prim_test
