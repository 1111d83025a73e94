// Docwell/Internal.hpp: module Docwell.Internal, the document core: documents and
// laid-out streams, flattening and grouping, the combinators, padding, joining folds,
// lists and tuples, the Pretty customisation point, fusion, the fitting tests, the
// layouts, trailing-whitespace removal, annotations of documents and streams, the
// stream folds, and the ordering and text forms of settings and streams.
// Page: docs/docwell.md.
//
//   using namespace Docwell::Internal;
//   Doc<Void> d = group(unsafeTextWithoutNewlines("hello") + line() + Text(5, "world"));
//   // d is Union (hello world) (hello <line> world): a layout tries the first.
#pragma once

#include "Docwell/Internal/parts/Annotations.hpp"
#include "Docwell/Internal/parts/Combinators.hpp"
#include "Docwell/Internal/parts/Fitting.hpp"
#include "Docwell/Internal/parts/Flatten.hpp"
#include "Docwell/Internal/parts/Fusion.hpp"
#include "Docwell/Internal/parts/Instances.hpp"
#include "Docwell/Internal/parts/Layout.hpp"
#include "Docwell/Internal/parts/Pretty.hpp"
#include "Docwell/Internal/parts/Sequences.hpp"
#include "Docwell/Internal/parts/StreamFolds.hpp"
#include "Docwell/Internal/parts/Types.hpp"
#include "Docwell/Internal/parts/Whitespace.hpp"
