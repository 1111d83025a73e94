// Data/Text/Docwell/Doc/Internal/Debug.hpp: the second path of Docwell/Internal/Debug.hpp. It
// defines nothing of its own: Data::Text::Docwell::Doc::Internal::Debug is
// Docwell::Internal::Debug under another name. Page: docs/docwell.md.
#pragma once

#include "Docwell/Internal/Debug.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
