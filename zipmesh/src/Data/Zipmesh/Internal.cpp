// Data/Zipmesh/Internal.cpp: the internal errors of alignment, raised from one place.
#include "Data/Zipmesh/Internal.hpp"

#include <string>

#include "support/FatalError.hpp"

namespace Data::Zipmesh::Internal {

void oops(const std::string& text) {
  support::raiseAt("Data.Align: internal error: " + text, "zipmesh", "Data.Zipmesh.Internal");
}

namespace detail {

void alignHashMapMerge() {
  static const std::string text = "Align HashMap: merge";
  oops(text);
}

}  // namespace detail

}  // namespace Data::Zipmesh::Internal
