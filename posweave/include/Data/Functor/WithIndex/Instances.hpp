// Data/Functor/WithIndex/Instances.hpp: position-aware map, fold and traversal
// (support::FunctorWithIndex, FoldableWithIndex, TraversableWithIndex) for the hash map
// (indexed by key), the boxed support::Vector (by position from 0), support::Tagged and
// the one-element tuple Solo (by support::Unit).
//
//   using namespace Data::HashMap::Internal;
//   auto m = fromList(std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}});
//   auto labelled = support::imap([](const std::string& k, int v) { return k + "=" +
//   std::to_string(v); }, m); auto total = support::ifoldlStrict(
//       [](const std::string&, const support::Lazy<int>& acc, const support::Lazy<int>& v) { return
//       *acc + *v; }, 0, m);
//
// What f receives: the index, then the element as the container stores it (a
// support::Lazy for the map, the vector and Solo, not forced by handing it over; the
// plain value for Tagged), except imap, whose f gets the plain value and runs when the
// new element is first used. Accumulators reach f as support::Lazy<B>; f may return a B
// or a support::Lazy<B>; z may be either. ifoldMap hands the monoid its operands
// deferred (support::mappendLazy), so a monoid that keeps its first present value stops
// calling f. Each part's header gives its order, what its strict forms force, and the
// stack its lazy folds take.
//
// Names: a trailing prime marking the strict variant is the suffix `Strict`
// (`ifoldlStrict`, `ifoldMapStrict`).
//
// The module is one header per container family, under parts/:
//   Common.hpp   accumulator conversions and the deferred monoidal combination
//   HashMap.hpp  Data::HashMap::Internal::HashMap
//   Vector.hpp   support::Vector
//   Single.hpp   Solo, support::Tagged
#pragma once

#include <cstdint>
#include <string>

#include "Data/Functor/WithIndex/Instances/parts/Common.hpp"
#include "Data/Functor/WithIndex/Instances/parts/HashMap.hpp"
#include "Data/Functor/WithIndex/Instances/parts/Single.hpp"
#include "Data/Functor/WithIndex/Instances/parts/Vector.hpp"

// Compiled into the library.
extern template class support::Vector<std::int64_t>;
extern template class support::Vector<std::string>;
