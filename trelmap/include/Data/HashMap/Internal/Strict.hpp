// Data/HashMap/Internal/Strict.hpp: the value-strict interface to the persistent
// hash map. Module Data.HashMap.Internal.Strict. Page: docs/trelmap.md.
//
// The same HashMap<K, V>, the same nodes, hashing and trie order as
// <Data/HashMap/Internal.hpp>; what this interface adds is one guarantee: every
// value one of its operations stores has been evaluated first. A value given as a
// pending support::Lazy is forced before it is stored (its error reaches the caller
// and nothing is stored); a combining function runs during the call, not on first
// use. Values that an operation does not store stay as they are, so a map built
// through the lazy interface keeps its pending values until an operation here
// replaces them.
//
//   namespace Strict = Data::HashMap::Internal::Strict;
//   auto m = Strict::fromListWith([](int a, int b) { return a + b; }, pairs);
//   m = Strict::insertWith([](int x, int old) { return x + old; }, key, 1, m);
//   auto both = Strict::intersectionWith([](int a, int b) { return a * b; }, m, other);
//
// Call these operations qualified (Strict::insert): the map type lives in
// Data::HashMap::Internal, so argument-dependent lookup also finds the lazy
// operations of the same names there.
//
// Functions passed in: one that computes a new value may take plain values
// (const V&) or, when it has one fixed signature, the stored values
// (const support::Lazy<V>&); it then evaluates only what it uses (insertWith's f
// that ignores the new value leaves it pending). It returns a V or a
// support::Lazy<V>, evaluated before it is stored. Functions that decide what to
// store (alter, the alterF family, update, mapMaybe, differenceWith) return a
// std::optional of either.
//
// Pieces, under Strict/parts/:
//   Values.hpp        calling the caller's functions, evaluation, the sentinels
//   Keyed.hpp         singleton, insert, insertWith, adjust, alter, update, the
//                     alterF family, differenceWith, the bucket updates
//   Build.hpp         unsafeInsertWithKey, fromList, fromListWith, fromListWithKey
//   Union.hpp         unionWith, unionWithKey
//   Intersection.hpp  intersectionWith, intersectionWithKey
//   Rebuild.hpp       map, mapWithKey, traverseWithKey, mapMaybe, mapMaybeWithKey
//
// Names: a trailing `#` is the suffix `Raw` (`bogusRaw`). The operations that store
// no new value are the lazy map's own, brought in below.
#pragma once

#include "Data/HashMap/Internal.hpp"
#include "Data/HashMap/Internal/Strict/parts/Build.hpp"
#include "Data/HashMap/Internal/Strict/parts/Intersection.hpp"
#include "Data/HashMap/Internal/Strict/parts/Keyed.hpp"
#include "Data/HashMap/Internal/Strict/parts/Rebuild.hpp"
#include "Data/HashMap/Internal/Strict/parts/Union.hpp"
#include "Data/HashMap/Internal/Strict/parts/Values.hpp"

namespace Data::HashMap::Internal::Strict {

using Internal::at;
using Internal::delete_;
using Internal::difference;
using Internal::elems;
using Internal::empty;
using Internal::filter;
using Internal::filterWithKey;
using Internal::findWithDefault;
using Internal::HashMap;
using Internal::intersection;
using Internal::keys;
using Internal::Kind;
using Internal::lookup;
using Internal::member;
using Internal::null;
using Internal::size;
using Internal::toList;
using Internal::union_;

}  // namespace Data::HashMap::Internal::Strict
