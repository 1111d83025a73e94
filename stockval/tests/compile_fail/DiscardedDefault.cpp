// Must not compile under -Werror: a default whose value is dropped does nothing, so
// the compiler refuses it. Built with -DCONTROL, the value is kept and the file
// compiles, which shows the refusal is about the discarded result.
#include <Data/Stockval.hpp>

int main() {
#ifdef CONTROL
  const int n = Data::Stockval::def<int>();
#else
  const int n = 0;
  Data::Stockval::def<int>();
#endif
  return n;
}
