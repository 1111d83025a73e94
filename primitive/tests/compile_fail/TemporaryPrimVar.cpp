// Must not compile: an atomic action on a temporary variable would outlive the
// variable's storage, so the call is refused. Built with -DCONTROL, the variable is
// kept in a name and the file compiles, which shows the refusal is about the
// temporary.
// Refused with: (use of|call to) deleted function
#include <Data/Primitive/PrimVar.hpp>

#include <cstdint>

using namespace Data::Primitive::PrimVar;

int main() {
#ifdef CONTROL
  const auto v = runIO(newPrimVar<IO>(std::int64_t{1}));
  const auto add = fetchAddInt(v, 1);
#else
  const auto add = fetchAddInt(runIO(newPrimVar<IO>(std::int64_t{1})), 1);
#endif
  return static_cast<int>(runIO(add));
}
