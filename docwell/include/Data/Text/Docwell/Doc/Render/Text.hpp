// Data/Text/Docwell/Doc/Render/Text.hpp: the second path of Docwell/Render/Text.hpp. It defines
// nothing of its own: Data::Text::Docwell::Doc::Render::Text is Docwell::Render::Text under
// another name. Page: docs/docwell.md.
#pragma once

#include "Docwell/Render/Text.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
