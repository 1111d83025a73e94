// Data/Zipmesh.hpp: the public names of the alignment classes, functions and containers
// (they live in Data/Zipmesh/Internal.hpp): every name a user needs, so that nothing
// has to be reached through Internal. Data/Zipmesh/Indexed.hpp and Data/Align.hpp offer
// narrower selections.
// Page: docs/zipmesh.md
//
//   auto both = Data::Zipmesh::align(std::optional<int>(1), std::optional<int>());
//   // Just (This 1)
#pragma once

#include "Data/Zipmesh/Internal.hpp"

namespace Data::Zipmesh {

// The classes and their concepts
using Internal::Align;
using Internal::IsAlign;
using Internal::IsRepeat;
using Internal::IsRepeatWithIndex;
using Internal::IsUnalign;
using Internal::IsUnzip;
using Internal::IsZip;
using Internal::IsZipmesh;
using Internal::IsZipmeshWithIndex;
using Internal::IsZipWithIndex;
using Internal::Repeat;
using Internal::RepeatWithIndex;
using Internal::Unalign;
using Internal::Unzip;
using Internal::Zip;
using Internal::Zipmesh;
using Internal::ZipmeshWithIndex;
using Internal::ZipWithIndex;

// The operations (defaults included)
using Internal::align;
using Internal::alignWith;
using Internal::ialignWith;
using Internal::irepeat;
using Internal::izipWith;
using Internal::nil;
using Internal::repeat;
using Internal::unalign;
using Internal::unalignWith;
using Internal::unzip;
using Internal::unzipWith;
using Internal::zip;
using Internal::zipWith;

// The element combination of salign and Zippy
using Internal::IsSemigroup;
using Internal::sappend;
using Internal::Semigroup;

// Merging and padded zips
using Internal::lpadZip;
using Internal::lpadZipWith;
using Internal::padZip;
using Internal::padZipWith;
using Internal::rpadZip;
using Internal::rpadZipWith;
using Internal::salign;

// Containers with instances, and the hash-map helpers
using Internal::Compose;
using Internal::HashMap;
using Internal::IntMap;
using Internal::NonEmpty;
using Internal::oops;
using Internal::Pair;
using Internal::Position;
using Internal::Product;
using Internal::Proxy;
using Internal::Tree;
using Internal::unzipDefault;
using Internal::Void;
using Internal::ZipList;

// Streams, bundles and their stepping contexts
using Internal::alignStreamWith;
using Internal::AnyBundle;
using Internal::AnyState;
using Internal::AnyStep;
using Internal::AnyStream;
using Internal::Bundle;
using Internal::Chunk;
using Internal::chunksOf;
using Internal::eraseBundle;
using Internal::eraseStream;
using Internal::IdentityContext;
using Internal::IsAnyStream;
using Internal::larger;
using Internal::makeBundle;
using Internal::makeStream;
using Internal::mapStream;
using Internal::nilBundle;
using Internal::nilStream;
using Internal::SizeHint;
using Internal::smaller;
using Internal::Step;
using Internal::Stream;
using Internal::zipStream;

// Vectors
using Internal::alignVectorWith;
using Internal::GenericVector;

using support::These;

}  // namespace Data::Zipmesh
