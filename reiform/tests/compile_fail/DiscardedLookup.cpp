// Must not compile under -Werror: a constructor lookup whose deferred result is
// dropped is never performed, so the compiler refuses it. Built with -DCONTROL, the
// result is kept and the file compiles, which shows the refusal is about the
// discarded result.
#include <Language/Haskell/TH/Datatype.hpp>

int main() {
  using namespace Language::Haskell::TH::Datatype;
  Quasi::InMemoryQuasi q;
  const Name k = Name::plain("K");
#ifdef CONTROL
  const auto found = reifyConstructor(q, k);
  return found.evaluated() ? 1 : 0;
#else
  reifyConstructor(q, k);
  return 0;
#endif
}
