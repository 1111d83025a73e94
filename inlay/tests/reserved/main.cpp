// A program with a dummy space of 64 bytes, built at -O2 for the injection test: it
// writes the space's payload to standard output, 64 '0' bytes as built.
#include <Data/Inlay.hpp>

#include <cstdio>
#include <string_view>

int main() {
  const std::string_view payload = INLAY_DUMMY_SPACE(64);
  return std::fwrite(payload.data(), 1, payload.size(), stdout) == payload.size() ? 0 : 1;
}
