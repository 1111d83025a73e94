// System/Console/ANSI.hpp: terminal control in one include: the sequence builders of
// System/Console/ANSI/Codes.hpp and the writers, capability tests and queries of
// System/Console/ANSI/Unix.hpp, all in namespace System::Console::ANSI. Page:
// docs/escapade.md.
//
//   namespace ansi = System::Console::ANSI;
//   ansi::hSetSGR(stdout, {ansi::SetStandardColor{ansi::LayerForeground, ansi::BrightnessBright,
//                                                 ansi::AnsiColor::Green}});
#pragma once

#include "System/Console/ANSI/Codes.hpp"
#include "System/Console/ANSI/Unix.hpp"

namespace System::Console::ANSI {

using namespace System::Console::ANSI::Codes;
using namespace System::Console::ANSI::Unix;

}  // namespace System::Console::ANSI
