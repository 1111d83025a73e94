// A program outside the suite that uses a trelmap map, built through pkg-config:
//   g++ -std=c++20 example.cpp $(pkg-config --cflags --libs trelmap)
#include <Data/HashMap/Internal.hpp>

#include <cstdio>
#include <string>

int main() {
  using namespace Data::HashMap::Internal;
  HashMap<std::string, int> empty;
  auto m = insert("answer", 42, insert("question", 0, empty));
  auto n = delete_("question", m);  // m is unchanged
  std::printf("answer = %d, sizes %lld and %lld\n", at(n, "answer"), static_cast<long long>(size(m)),
              static_cast<long long>(size(n)));
}
