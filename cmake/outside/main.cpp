// An outside program using three libraries of the suite, built against an installed
// tree: through find_package by CMakeLists.txt beside it, and through pkg-config by
// cmake/check_install.sh. It prints one line and fails if that line is not expected.
#include <Data/HashMap/Internal.hpp>
#include <Data/Jsonglow.hpp>
#include <Data/Scientific.hpp>

#include <cstdio>
#include <string>

int main() {
  using namespace Data::HashMap::Internal;
  using Data::Scientific::Scientific;
  // A price too large for a double survives parsing, the map and the text form.
  const auto doc = Data::Jsonglow::parse(R"({"pear": 2.50, "plum": 1e400})");
  HashMap<std::string, Scientific> prices;
  for (const auto& member : doc.asObject())
    prices = insert(member.key, member.value.asNumber(), prices);
  const std::string line =
      Data::Scientific::formatScientific(Data::Scientific::FloatFormat::Generic, std::nullopt,
                                         at(prices, "plum")) +
      " and " + std::to_string(size(prices)) + " prices";
  std::puts(line.c_str());
  return line == "1.0e400 and 2 prices" ? 0 : 1;
}
