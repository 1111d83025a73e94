// The error raised by reading a node-array slot that was never written.
#include "Data/HashMap/Internal/Array.hpp"

#include "Data/HashMap/Internal.hpp"

namespace Data::HashMap::Internal::Array {

void undefinedElem() {
  support::raiseAt("Data.HashMap.Internal.Array: Undefined element", packageName,
                   "Data.HashMap.Internal.Array");
}

}  // namespace Data::HashMap::Internal::Array
