// Data/Zipmesh.hpp: the public names of the alignment classes and functions (they live in
// Data/Zipmesh/Internal.hpp).
// Page: docs/zipmesh.md
//
//   auto both = Data::Zipmesh::align(std::optional<int>(1), std::optional<int>());
//   // Just (This 1)
#pragma once

#include "Data/Zipmesh/Internal.hpp"

namespace Data::Zipmesh {

using Internal::align;
using Internal::Align;
using Internal::alignWith;
using Internal::Compose;
using Internal::IntMap;
using Internal::IsAlign;
using Internal::IsRepeat;
using Internal::IsUnalign;
using Internal::IsUnzip;
using Internal::IsZip;
using Internal::IsZipmesh;
using Internal::lpadZip;
using Internal::lpadZipWith;
using Internal::nil;
using Internal::NonEmpty;
using Internal::padZip;
using Internal::padZipWith;
using Internal::Pair;
using Internal::Product;
using Internal::Proxy;
using Internal::repeat;
using Internal::Repeat;
using Internal::rpadZip;
using Internal::rpadZipWith;
using Internal::salign;
using Internal::unalign;
using Internal::Unalign;
using Internal::unalignWith;
using Internal::unzip;
using Internal::Unzip;
using Internal::unzipWith;
using Internal::Void;
using Internal::zip;
using Internal::Zip;
using Internal::ZipList;
using Internal::Zipmesh;
using Internal::zipWith;
using support::These;

}  // namespace Data::Zipmesh
