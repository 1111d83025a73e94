// Data/Text/Docwell/Doc/Render/Util/StackMachine.hpp: the second path of
// Docwell/Render/Util/StackMachine.hpp. It defines nothing of its own:
// Data::Text::Docwell::Doc::Render::Util::StackMachine is Docwell::Render::Util::StackMachine
// under another name. Page: docs/docwell.md.
#pragma once

#include "Docwell/Render/Util/StackMachine.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
