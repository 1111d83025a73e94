// Data/HashMap/Internal.hpp: the persistent hash map, its trie nodes and every
// operation on them. Page: docs/trelmap.md.
//
// A HashMap<K, V> is a hash array mapped trie over the 64-bit hashes of its keys,
// five hash bits per level, lowest bits first. It is a value: copying shares the
// nodes, and no operation changes a map a caller holds; each returns a map that
// shares every subtree it did not touch. A keyed update that changes nothing returns
// the given map itself (ptrEq tells). Values are stored as support::Lazy<V>, so a
// value combined from others is computed on first use, and fails only then.
//
//   using namespace Data::HashMap::Internal;
//   auto m = insert(std::string("one"), 1, HashMap<std::string, int>());
//   std::optional<support::Lazy<int>> v = lookup(std::string("one"), m);
//
// The node layout is public because sibling libraries build and take apart nodes
// directly. Trie order, in which every listing, fold, traversal and text form visits
// entries: depth first, children in ascending slot order, bucket entries in array
// order. It is neither key order nor insertion order.
//
// The module is one header per family, under parts/:
//   Node.hpp     nodes, hashing and chunk arithmetic, builders, size, fatal errors
//   Bucket.hpp   collision buckets
//   Lookup.hpp   lookup, member, findWithDefault, at, and the positional lookups
//   Insert.hpp   persistent insertion
//   Build.hpp    in-place insertion into fresh maps, and fromList
//   Delete.hpp   deletion
//   Alter.hpp    alteration and adjustment
//   Fold.hpp     iteration, folds, list views and the fold capability
//   Union.hpp    union, unions and the monoid
//   Intersection.hpp  intersection
//   Map.hpp      mapping, traversal and their capabilities
//   Filter.hpp   filtering and mapMaybe
//   Difference.hpp  difference, key mapping and composition
//   Submap.hpp   submap tests
//   Compare.hpp  equality and ordering, the leaf-and-bucket sequence
//   Hashing.hpp  hashing of maps (maps are support::Hashable)
//   Text.hpp     the text form "fromList [...]", its reader, fromListN
//
// Names: keyword clashes gain a trailing underscore (`delete_`); a trailing prime
// that marks "hash given by the caller" is the suffix `Hashed` (`insertHashed`); a
// trailing `#` is the suffix `Raw` (`lookupRaw`); `!` is `at` and `!?` is `atMaybe`.
// `==` and `compare` of maps are also the operators == and <=> (!=, <, <=, >, >=
// follow); the plain text forms are the specialisations of support::Show/Read.
//
// Identity: "the very same value object" is ptrEq of the stored support::Lazy<V>: a
// deferred value (a cell, shared by its copies) or a value of a handle type. A plain
// value stored ready has no identity of its own, so storing it again rebuilds the
// path instead of returning the given map; the contents are equal either way.
//
// Functions passed in: a function that decides what is stored receives and returns
// stored values (support::Lazy<V>), so it computes nothing it does not use
// (insertModifying, adjustRaw, alter, alterF, the bucket operations). A function
// that computes a new value from old ones (insertWith, adjust, fromListWith)
// receives plain values and runs only when the stored result is first used.
#pragma once

#include "Data/HashMap/Internal/List.hpp"
#include "Data/HashMap/Internal/parts/Alter.hpp"
#include "Data/HashMap/Internal/parts/Bucket.hpp"
#include "Data/HashMap/Internal/parts/Build.hpp"
#include "Data/HashMap/Internal/parts/Compare.hpp"
#include "Data/HashMap/Internal/parts/Delete.hpp"
#include "Data/HashMap/Internal/parts/Difference.hpp"
#include "Data/HashMap/Internal/parts/Filter.hpp"
#include "Data/HashMap/Internal/parts/Fold.hpp"
#include "Data/HashMap/Internal/parts/Hashing.hpp"
#include "Data/HashMap/Internal/parts/Insert.hpp"
#include "Data/HashMap/Internal/parts/Intersection.hpp"
#include "Data/HashMap/Internal/parts/Lookup.hpp"
#include "Data/HashMap/Internal/parts/Map.hpp"
#include "Data/HashMap/Internal/parts/Node.hpp"
#include "Data/HashMap/Internal/parts/Submap.hpp"
#include "Data/HashMap/Internal/parts/Text.hpp"
#include "Data/HashMap/Internal/parts/Union.hpp"
