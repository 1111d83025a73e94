// Must not compile under -Werror: grouping a document changes nothing in place, so a
// dropped result is a mistake the compiler refuses. Built with -DCONTROL, the result
// is kept and the file compiles, which shows the refusal is about the discarded result.
#include <Docwell/Internal.hpp>

int main() {
  using namespace Docwell::Internal;
  Doc<Void> d = Cat(Char('a'), line());
#ifdef CONTROL
  d = group(d);
#else
  group(d);
#endif
  return d.kind() == DocKind::Union ? 0 : 1;
}
