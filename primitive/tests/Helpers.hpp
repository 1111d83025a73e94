// Helpers shared by the boxed-array tests.
#pragma once

#include <functional>
#include <string>

#include "support/FatalError.hpp"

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

}  // namespace prim_test
