// Must not compile under -Werror: a text read and dropped is a mistake (skipping a
// field is Get's job), so the compiler refuses it. Built with -DCONTROL, the text is
// kept and the file compiles, which shows the refusal is about the discarded result.
#include <Data/Serialize/Text.hpp>

#include <string>

int main() {
  const std::string bytes = Data::Serialize::Text::encode("x");
  support::Get in(bytes);
#ifdef CONTROL
  const std::string text = Data::Serialize::Text::get(in);
#else
  const std::string text;
  Data::Serialize::Text::get(in);
#endif
  return static_cast<int>(text.size());
}
