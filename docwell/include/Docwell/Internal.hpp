// Docwell/Internal.hpp: module Docwell.Internal, the document core: documents and
// laid-out streams, flattening and grouping, the combinators, the fitting tests, the
// layouts, annotations of documents and streams, the stream folds, and the ordering
// and text forms of settings and streams. Page: docs/docwell.md.
//
//   using namespace Docwell::Internal;
//   Doc<Void> d = group(unsafeTextWithoutNewlines("hello") + line() + Text(5, "world"));
//   // d is Union (hello world) (hello <line> world): a layout tries the first.
#pragma once

#include "Docwell/Internal/parts/Annotations.hpp"
#include "Docwell/Internal/parts/Combinators.hpp"
#include "Docwell/Internal/parts/Fitting.hpp"
#include "Docwell/Internal/parts/Flatten.hpp"
#include "Docwell/Internal/parts/Instances.hpp"
#include "Docwell/Internal/parts/Layout.hpp"
#include "Docwell/Internal/parts/StreamFolds.hpp"
#include "Docwell/Internal/parts/Types.hpp"
