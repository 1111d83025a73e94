// The internal sentinels of the value-strict map: fixed messages with the records of
// the lines that raise them.
#include "Data/HashMap/Internal/Strict.hpp"

namespace Data::HashMap::Internal::Strict {

namespace {
constexpr std::string_view moduleName = "Data.HashMap.Internal.Strict";
}  // namespace

void test_bottom() {
  support::raiseAt("Data.HashMap.alterF internal error: hit test_bottom", packageName, moduleName);
}

void bogusRaw() {
  support::raiseAt("Data.HashMap.alterF internal error: hit bogus#", packageName, moduleName);
}

void impossibleAdjust() {
  support::raiseAt("Data.HashMap.alterF internal error: impossible adjust", packageName,
                   moduleName);
}

}  // namespace Data::HashMap::Internal::Strict
