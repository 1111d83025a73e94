// Docwell/Internal.hpp: module Docwell.Internal, the document core: documents and
// laid-out streams, flattening and grouping, the combinators, the fitting tests and
// the string renderer. Page: docs/docwell.md.
//
//   using namespace Docwell::Internal;
//   Doc<Void> d = group(unsafeTextWithoutNewlines("hello") + line() + Text(5, "world"));
//   // d is Union (hello world) (hello <line> world): a layout tries the first.
#pragma once

#include "Docwell/Internal/parts/Combinators.hpp"
#include "Docwell/Internal/parts/Fitting.hpp"
#include "Docwell/Internal/parts/Flatten.hpp"
#include "Docwell/Internal/parts/Types.hpp"
