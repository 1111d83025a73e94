// Helpers of the value-strict map tests: the strict module, a check that a map holds
// no pending value, and values that fail or count when they are evaluated.
#pragma once

#include <stdexcept>
#include <string>

#include "Data/HashMap/Internal/Strict.hpp"
#include "Fixture.hpp"

namespace fixture {

namespace Strict = Data::HashMap::Internal::Strict;

// The first entry (by key tag) whose value is still pending, or "" when none is.
// Check it before anything that reads the values (entries() forces them).
inline std::string pendingValue(const Map& m) {
  for (const auto& e : m)
    if (!e.value.evaluated()) return e.key.tag;
  return "";
}

// A value that fails with `why` when it is evaluated.
inline Lazy failing(const std::string& why) {
  return Lazy::defer([why]() -> int { throw std::runtime_error(why); });
}

}  // namespace fixture
