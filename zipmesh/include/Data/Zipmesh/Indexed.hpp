// Data/Zipmesh/Indexed.hpp: the public names of the indexed alignment classes, whose
// functions also receive the position (they live in Data/Zipmesh/Internal.hpp).
// Page: docs/zipmesh.md
//
//   auto numbered = Data::Zipmesh::Indexed::irepeat<support::LazyList<int>>(
//       [](std::int64_t i) { return i * i; });   // 0, 1, 4, 9, ...
#pragma once

#include "Data/Zipmesh/Internal.hpp"

namespace Data::Zipmesh::Indexed {

using Internal::ialignWith;
using Internal::irepeat;
using Internal::IsRepeatWithIndex;
using Internal::IsZipmeshWithIndex;
using Internal::IsZipWithIndex;
using Internal::izipWith;
using Internal::RepeatWithIndex;
using Internal::ZipmeshWithIndex;
using Internal::ZipWithIndex;

}  // namespace Data::Zipmesh::Indexed
