// Must not compile under -Werror: splitting whose fields are dropped does nothing, so
// the compiler refuses it. Built with -DCONTROL, the fields are kept and the file
// compiles, which shows the refusal is about the discarded result.
#include <Data/List/Split/Internals.hpp>

#include <string_view>

int main() {
  using namespace Data::List::Split::Internals;
#ifdef CONTROL
  const auto fields = splitOn(",", std::string_view("a,b"));
#else
  const std::vector<std::string> fields;
  splitOn(",", std::string_view("a,b"));
#endif
  return static_cast<int>(fields.size());
}
