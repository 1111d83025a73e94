// Must not compile: a dummy space cannot have a negative capacity. Built with -DCONTROL,
// the same reservation of capacity 0 compiles, which shows the refusal is about the sign.
// Refused with: negative capacity
#include <Data/Inlay.hpp>

#include <string_view>

int main() {
#ifdef CONTROL
  const std::string_view payload = INLAY_DUMMY_SPACE(0);
#else
  const std::string_view payload = INLAY_DUMMY_SPACE(-1);
#endif
  return static_cast<int>(payload.size());
}
