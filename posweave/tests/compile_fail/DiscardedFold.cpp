// Must not compile under -Werror: a fold whose result is dropped does nothing useful, so
// the compiler refuses it. Built with -DCONTROL, the result is kept and the file
// compiles, which shows the refusal is about the discarded result.
#include <Data/Functor/WithIndex/Instances.hpp>

#include <cstdint>

int main() {
  const auto v = support::Vector<int>::fromList({1, 2, 3});
  auto add = [](std::int64_t i, const support::Lazy<int>& acc, const support::Lazy<int>& x) {
    return static_cast<int>(i) + *acc + *x;
  };
#ifdef CONTROL
  const int n = support::ifoldlStrict(add, 0, v);
#else
  const int n = 0;
  support::ifoldlStrict(add, 0, v);
#endif
  return n == 9 ? 0 : 1;
}
