// The six fixed errors of the document renderers: their messages, built once on
// first use, and the lines that raise them.
#include "Docwell/Render/Util/Panic.hpp"

#include <string>
#include <string_view>

#include "support/FatalError.hpp"

namespace Docwell::Render::Util::Panic {

namespace {

// Both constants go with every message to raiseAt, so each of the six errors names the same
// origin.
constexpr std::string_view package = "docwell";
constexpr std::string_view module = "Docwell.Render.Util.Panic";

// Both empty-stack errors come from this one raising line.
[[noreturn]] void panicStyleStack(const std::string& message) {
  support::raiseAt(message, package, module);
}

}  // namespace

void panicUncaughtFail() {
  // The static is built on the first call only, and C++ guards that step when threads race. The
  // bytes C2 BB and C2 AB are UTF-8 for » and «. The escape \xBB ends at the S because S is no hex
  // digit; a letter from A to F there would be read as part of the escape.
  static const std::string message =
      std::string(
          "\xC2\xBBSFail\xC2\xAB must not appear in a rendered \xC2\xBBSimpleDocStream\xC2\xAB"
          ". This is a bug in the layout algorithm! ") +
      "Please report this as a bug";
  support::raiseAt(message, package, module);
}

void panicUnpairedPop() {
  static const std::string message =
      "An unpaired style terminator was encountered. This is a bug in the layout algorithm! "
      "Please report this as a bug";
  support::raiseAt(message, package, module);
}

void panicSimpleDocTreeConversionFailed() {
  static const std::string message =
      "Conversion from SimpleDocStream to SimpleDocTree failed! Please report this as a bug";
  support::raiseAt(message, package, module);
}

void panicInputNotFullyConsumed() {
  static const std::string message =
      "Conversion from SimpleDocStream to SimpleDocTree left unconsumed input! "
      "Please report this as a bug";
  support::raiseAt(message, package, module);
}

void panicPeekedEmpty() {
  // Differs from the popped message in its first word only. The annotation tests compare this text
  // up to its first line break, so it has to stay on one line.
  static const std::string message =
      std::string("Peeked") + " an empty style stack! Please report this as a bug.";
  panicStyleStack(message);
}

void panicPoppedEmpty() {
  static const std::string message =
      std::string("Popped") + " an empty style stack! Please report this as a bug.";
  panicStyleStack(message);
}

}  // namespace Docwell::Render::Util::Panic
