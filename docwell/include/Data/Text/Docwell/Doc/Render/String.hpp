// Data/Text/Docwell/Doc/Render/String.hpp: the second path of Docwell/Render/String.hpp. It
// defines nothing of its own: Data::Text::Docwell::Doc::Render::String is Docwell::Render::String
// under another name. Page: docs/docwell.md.
#pragma once

#include "Docwell/Render/String.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
