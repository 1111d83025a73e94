// The fatal errors of the hash map: fixed messages with the records of the lines
// that raise them.
#include "Data/HashMap/Internal.hpp"

#include <string>

namespace Data::HashMap::Internal {

namespace {
// Turns broken internal conditions into fatal errors. The fixed messages go through
// support::raiseAt with the package and module names, while keyNotFound extends the call stack it
// is given with a record made by here(). emptyStructure builds its message at run time and passes
// no location.
constexpr std::string_view moduleName = "Data.HashMap.Internal";

support::SrcLoc here(support::CallSite site = {}) {
  return support::SrcLoc::at(packageName, moduleName, site);
}
}  // namespace

void keyNotFound(const support::CallStack& callers) {
  throw support::FatalError("Data.HashMap.Internal.(!): key not found",
                            callers.push("error", here()));
}

void test_bottom() {
  support::raiseAt("Data.HashMap.alterF internal error: hit test_bottom", packageName, moduleName);
}

void bogusRaw() {
  support::raiseAt("Data.HashMap.alterF internal error: hit bogus#", packageName, moduleName);
}

void leafHashCodeError() { support::raiseAt("leafHashCode", packageName, moduleName); }

void cmpError() {
  support::raiseAt("cmp: Should never happen, leavesAndCollisions includes non Leaf / Collision",
                   packageName, moduleName);
}

// The operation's name leads the message, so "maximum" gives "maximum: empty structure".
void emptyStructure(std::string_view operation) {
  throw support::FatalError(std::string(operation) + ": empty structure");
}

}  // namespace Data::HashMap::Internal
