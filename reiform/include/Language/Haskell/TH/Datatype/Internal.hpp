// Language/Haskell/TH/Datatype/Internal.hpp: names the datatype normaliser compares
// against. Page: docs/reiform.md.
//
//   using namespace Language::Haskell::TH::Datatype;
//   Syntax::showName(Internal::eqTypeName());   // "GHC.Types.~"
//
// Both are global type-constructor names (TcClsName) of package "ghc-prim", made on
// first use and shared afterwards.
#pragma once

#include "Language/Haskell/TH/Datatype/Syntax.hpp"

namespace Language::Haskell::TH::Datatype::Internal {

// The equality constraint's constructor: occurrence "~", module "GHC.Types".
[[nodiscard]] const Syntax::Name& eqTypeName();
// The kind of ordinary types: occurrence "*", module "GHC.Prim".
[[nodiscard]] const Syntax::Name& starKindName();

}  // namespace Language::Haskell::TH::Datatype::Internal
