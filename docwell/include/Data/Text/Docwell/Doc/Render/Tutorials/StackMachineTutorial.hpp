// Data/Text/Docwell/Doc/Render/Tutorials/StackMachineTutorial.hpp: the second path of
// Docwell/Render/Tutorials/StackMachineTutorial.hpp. It defines nothing of its own:
// Data::Text::Docwell::Doc::Render::Tutorials::StackMachineTutorial is
// Docwell::Render::Tutorials::StackMachineTutorial under another name. Page: docs/docwell.md.
#pragma once

#include "Docwell/Render/Tutorials/StackMachineTutorial.hpp"

namespace Data::Text::Docwell {

namespace Doc = ::Docwell;

}  // namespace Data::Text::Docwell
