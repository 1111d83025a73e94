// The fatal errors of the boxed arrays: die composes the module's messages and
// raises them with the record of the line that raises.
#include "Data/Primitive/Array.hpp"

#include <string>

namespace Data::Primitive::Array {

void die(std::string_view operation, std::string_view problem) {
  std::string message = "Data.Primitive.Array.";
  message.append(operation).append(": ").append(problem);
  support::raiseAt(message, "primitive", "Data.Primitive.Array");
}

}  // namespace Data::Primitive::Array
