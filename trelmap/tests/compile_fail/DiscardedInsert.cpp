// Must not compile under -Werror: a persistent insert whose result is dropped does
// nothing, so the compiler refuses it. Built with -DCONTROL, the result is kept and
// the file compiles, which shows the refusal is about the discarded result.
#include <Data/HashMap/Internal.hpp>

#include <string>

int main() {
  using namespace Data::HashMap::Internal;
  HashMap<std::string, int> m;
#ifdef CONTROL
  m = insert(std::string("k"), 1, m);
#else
  insert(std::string("k"), 1, m);
#endif
  return static_cast<int>(size(m));
}
