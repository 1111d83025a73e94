// Data/Align.hpp: inclusive alignment under its short public name (the classes and
// functions live in Data/Zipmesh/Internal.hpp).
// Page: docs/zipmesh.md
//
//   auto merged = Data::Align::salign(std::optional<std::string>("a"),
//   std::optional<std::string>("b"));
//   // Just "ab"
#pragma once

#include "Data/Zipmesh/Internal.hpp"

namespace Data::Align {

using Data::Zipmesh::Internal::align;
using Data::Zipmesh::Internal::Align;
using Data::Zipmesh::Internal::alignWith;
using Data::Zipmesh::Internal::IsAlign;
using Data::Zipmesh::Internal::IsSemigroup;
using Data::Zipmesh::Internal::IsUnalign;
using Data::Zipmesh::Internal::IsZipmesh;
using Data::Zipmesh::Internal::nil;
using Data::Zipmesh::Internal::padZip;
using Data::Zipmesh::Internal::padZipWith;
using Data::Zipmesh::Internal::salign;
using Data::Zipmesh::Internal::sappend;
using Data::Zipmesh::Internal::Semigroup;
using Data::Zipmesh::Internal::unalign;
using Data::Zipmesh::Internal::Unalign;
using Data::Zipmesh::Internal::unalignWith;
using Data::Zipmesh::Internal::Zipmesh;
using support::These;

}  // namespace Data::Align
