// Data/Text/Docwell/Doc/Symbols/Unicode.hpp: the second path of Docwell/Symbols/Unicode.hpp. It
// defines nothing of its own: Data::Text::Docwell::Doc::Symbols::Unicode is
// Docwell::Symbols::Unicode under another name. Page: docs/docwell.md.
#pragma once

#include "Docwell/Symbols/Unicode.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
