// Docwell/Render/Util/Panic.hpp: module Docwell.Render.Util.Panic, the six fixed
// errors that renderers raise on a malformed laid-out stream or style stack.
// Page: docs/docwell.md.
//
// Each raises support::FatalError with its exact message (built once, on first use)
// and the record of its raising line in this module. They never return, so a
// renderer of one's own may call one wherever a value is expected:
//
//   if (stack.empty()) Docwell::Render::Util::Panic::panicPoppedEmpty();
#pragma once

namespace Docwell::Render::Util::Panic {

[[noreturn]] void panicUncaughtFail();
[[noreturn]] void panicUnpairedPop();
[[noreturn]] void panicSimpleDocTreeConversionFailed();
[[noreturn]] void panicInputNotFullyConsumed();
[[noreturn]] void panicPeekedEmpty();
[[noreturn]] void panicPoppedEmpty();

}  // namespace Docwell::Render::Util::Panic
