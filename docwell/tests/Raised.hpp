// docwell/tests/Raised.hpp: the first line of the message of the fatal error that a
// piece of code raises, so that tests compare a panic by its text.
#pragma once

#include <functional>
#include <string>

#include "support/FatalError.hpp"

namespace docwell_test {

// The first line of the FatalError f raises (the rest is its call stack), or
// "(nothing raised)".
inline std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const support::FatalError& e) {
    const std::string m = e.what();
    return m.substr(0, m.find('\n'));
  }
  return "(nothing raised)";
}

}  // namespace docwell_test
