// Data/Text/Docwell/Doc/Symbols/Ascii.hpp: the second path of Docwell/Symbols/Ascii.hpp. It
// defines nothing of its own: Data::Text::Docwell::Doc::Symbols::Ascii is Docwell::Symbols::Ascii
// under another name. Page: docs/docwell.md.
#pragma once

#include "Docwell/Symbols/Ascii.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
