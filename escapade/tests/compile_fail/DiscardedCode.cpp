// Must not compile under -Werror: a sequence built and dropped is a mistake (the writer
// hCursorUp sends it), so the compiler refuses it. Built with -DCONTROL, the sequence is
// kept and the file compiles, which shows the refusal is about the discarded result.
#include <System/Console/ANSI/Codes.hpp>

#include <string>

int main() {
  using namespace System::Console::ANSI::Codes;
#ifdef CONTROL
  const std::string code = cursorUpCode(3);
#else
  const std::string code;
  cursorUpCode(3);
#endif
  return static_cast<int>(code.size());
}
