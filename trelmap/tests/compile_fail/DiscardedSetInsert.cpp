// Must not compile under -Werror: a set insertion whose result is dropped does
// nothing, so the compiler refuses it. Built with -DCONTROL, the result is kept and
// the file compiles, which shows the refusal is about the discarded result.
#include <Data/HashSet/Internal.hpp>

int main() {
  using namespace Data::HashSet::Internal;
  HashSet<int> s;
#ifdef CONTROL
  s = insert(1, s);
#else
  insert(1, s);
#endif
  return static_cast<int>(size(s));
}
