// Data/Zipmesh/Internal.hpp: alignment and zipping of containers position by position.
// Page: docs/zipmesh.md
//
// align combines two containers inclusively (every position either side has, each
// element a support::These saying which side it came from); zip by intersection (the
// positions both have). Around them: their inverses unalign and unzip, the neutral
// containers nil (empty) and repeat (one value everywhere), indexed forms whose
// function also receives the position, and the padded zips and salign.
//
//   using namespace Data::Zipmesh::Internal;
//   using Sums = support::LazyList<support::Sum<int>>;
//   auto xs = Sums::fromVector({{1}, {2}, {3}});
//   auto ys = Sums::fromVector({{10}});
//   auto merged = salign(xs, ys);          // [11, 2, 3], each sum computed when read
//
// Containers: support::LazyList (the lists), ZipList, NonEmpty, std::optional,
// functions (std::function), support::Identity and support::Tagged, Proxy, Product,
// Compose, the ordered map std::map, IntMap, the hash map HashMap, the sequence
// std::vector, Tree, Stream and Bundle, and support::Vector. The
// classes and their defaults are described in parts/Classes.hpp; what each container
// reads, and when, in its part.
//
// Names: the constructor `These` of support::These is the builder `These_`.
//
// The module is one header per family, under Internal/parts/:
//   Classes.hpp  the nine classes, their concepts, defaults and entry points
//   Lists.hpp    support::LazyList, ZipList, NonEmpty
//   Maybe.hpp    std::optional
//   Semigroup.hpp  the element combination of salign and Zippy (sappend)
//   Padded.hpp   salign, padZip, padZipWith and the one-sided list zips
//   Functions.hpp  functions from an argument type
//   Wrappers.hpp   Identity, Tagged, Proxy, Product and Compose
//   Maps.hpp     std::map and IntMap
//   HashMap.hpp  HashMap, oops and unzipDefault
//   Sequence.hpp std::vector
//   Stream.hpp   Stream, Bundle, size hints and the stepping contexts
//   Tree.hpp     Tree
//   Vector.hpp   support::Vector and alignVectorWith
#pragma once

#include "Data/Zipmesh/Internal/parts/Classes.hpp"
#include "Data/Zipmesh/Internal/parts/Functions.hpp"
#include "Data/Zipmesh/Internal/parts/HashMap.hpp"
#include "Data/Zipmesh/Internal/parts/Lists.hpp"
#include "Data/Zipmesh/Internal/parts/Maps.hpp"
#include "Data/Zipmesh/Internal/parts/Maybe.hpp"
#include "Data/Zipmesh/Internal/parts/Padded.hpp"
#include "Data/Zipmesh/Internal/parts/Semigroup.hpp"
#include "Data/Zipmesh/Internal/parts/Sequence.hpp"
#include "Data/Zipmesh/Internal/parts/Stream.hpp"
#include "Data/Zipmesh/Internal/parts/Tree.hpp"
#include "Data/Zipmesh/Internal/parts/Vector.hpp"
#include "Data/Zipmesh/Internal/parts/Wrappers.hpp"
