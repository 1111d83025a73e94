// Must not compile under -Werror: rendering markup whose result is dropped does
// nothing, so the compiler refuses it. Built with -DCONTROL, the result is kept and
// the file compiles, which shows the refusal is about the discarded result.
#include <Data/Char/Supsub.hpp>

#include <string>

int main() {
  using namespace Data::Char::Supsub;
#ifdef CONTROL
  const std::string s = formatSupsub("x^2");
#else
  const std::string s;
  formatSupsub("x^2");
#endif
  return static_cast<int>(s.size());
}
