// Must not compile under -Werror: an embedding whose bytes are dropped has done nothing
// but record a dependency, so the compiler refuses it. Built with -DCONTROL, the bytes
// are kept and the file compiles, which shows the refusal is about the discarded result.
#include <Data/Inlay.hpp>

#include <string>

int main() {
  Data::Inlay::Dependencies deps;
#ifdef CONTROL
  const std::string bytes = Data::Inlay::embedFile("/dev/null", deps);
#else
  const std::string bytes;
  Data::Inlay::embedFile("/dev/null", deps);
#endif
  return static_cast<int>(bytes.size() + deps.size());
}
