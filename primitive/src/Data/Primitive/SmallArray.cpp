// The fatal errors of the small arrays: die composes the module's messages and
// raises them with the record of the line that raises.
#include "Data/Primitive/SmallArray.hpp"

#include <string>

namespace Data::Primitive::SmallArray {

void die(std::string_view operation, std::string_view problem) {
  std::string message = "Data.Primitive.SmallArray.";
  message.append(operation).append(": ").append(problem);
  support::raiseAt(message, "primitive", "Data.Primitive.SmallArray");
}

}  // namespace Data::Primitive::SmallArray
