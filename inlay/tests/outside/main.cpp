// Prints what the build embedded: the message file, the data folder's listing and the
// greeting text, as "message|name,name|greeting".
#include <iostream>

#include "greeting.hpp"
#include "message.hpp"
#include "names.hpp"

int main() {
  std::cout << embedded::message << '|';
  const char* sep = "";
  for (const std::string_view name : embedded::names) std::cout << sep << name, sep = ",";
  std::cout << '|' << embedded::greeting << '\n';
}
