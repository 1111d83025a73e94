// Docwell/Internal/Type.hpp: module Docwell.Internal.Type, a second name for the
// document core: it defines nothing of its own and offers every name of
// Docwell/Internal.hpp in namespace Docwell::Internal::Type. Page: docs/docwell.md.
#pragma once

#include "Docwell/Internal.hpp"

namespace Docwell::Internal::Type {

using namespace Docwell::Internal;

}  // namespace Docwell::Internal::Type
