// Data/HashSet/Internal.hpp: the persistent hash set, a hash map from element to
// unit. Module Data.HashSet.Internal. Page: docs/trelmap.md.
//
// A HashSet<A> is one field, asMap: a HashMap<A, support::Unit> whose keys are the
// elements. Every set operation is the map's operation on that field, with one
// shared unit value standing for every stored value, so sets share the map's nodes,
// hashing, trie order and walks. Like a map, a set is a value: copying shares the
// trie, no operation changes a set a caller holds, and an insertion that changes
// nothing returns the given set itself (ptrEq of the fields tells).
//
//   using namespace Data::HashSet::Internal;
//   auto s = fromList(std::vector<int>{3, 1, 3});          // two elements
//   s = insert(4, s);
//   bool has = member(1, s);
//   for (int x : s) use(x);                                // trie order
//   support::show(s);                                      // "fromList [1,3,4]" in trie order
//
// Trie order (every listing, fold and text form): depth first, children in ascending
// order of their 5-bit hash chunk, bucket elements in bucket order. It is neither
// element order nor insertion order.
//
// Which of two equal elements a set keeps (they can differ only where equal values
// are distinguishable): insert keeps the stored one when it is a lone leaf and puts
// the new one in its slot when it sits in a collision bucket; union and
// intersection keep the first set's, except where the second set's lone leaf meets
// the first set's bucket; map keeps the image met first in trie order.
//
// Names: as in the map (`delete_`, `union_`, a trailing prime as `Strict`). Call the
// operations qualified or with this namespace in scope: the field's type lives in
// Data::HashMap::Internal, whose operations of the same names take maps.
//
// Pieces, under Internal/parts/:
//   Set.hpp        the type, building, queries, combining, filter, map, folds
//   Instances.hpp  equality, ordering, hashing, the fold and monoid capabilities,
//                  the text form "fromList [...]" and its reader
#pragma once

#include "Data/HashSet/Internal/parts/Instances.hpp"
#include "Data/HashSet/Internal/parts/Set.hpp"
