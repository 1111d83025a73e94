// A program outside the suite that uses a trelmap map, built through pkg-config:
//   g++ -std=c++20 example.cpp $(pkg-config --cflags --libs trelmap)
#include <Data/HashMap/Internal.hpp>

#include <cstdio>
#include <string>

int main() {
  using namespace Data::HashMap::Internal;
  HashMap<std::string, int> m = singleton(std::string("answer"), 42);
  std::printf("%s = %d, size %lld\n", m.leaf().key.c_str(), m.leaf().value.force(),
              static_cast<long long>(size(m)));
}
