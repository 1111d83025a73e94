// The road of docs/split.md: split a text with a ready-made function, adjust a splitter
// with the policy modifiers, and take the first fields of an endless list.
#include <Data/List/Split/Internals.hpp>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

int main() {
  using namespace Data::List::Split::Internals;
  using Strings = std::vector<std::string>;

  // Fields between the delimiters; blank fields are kept.
  if (splitOn(", ", std::string_view("a, b, , c")) != Strings{"a", "b", "", "c"}) return 1;

  // Keep each delimiter with the field after it, and drop the blank first field.
  if (split(startsWith("#"), std::string_view("#h1#h2")) != Strings{"#h1", "#h2"}) return 2;

  // Adjacent delimiters as one, no blank fields at the ends: words.
  const auto words = split(dropBlanks(dropDelims(oneOf(" ,"))), std::string_view(" one, two "));
  if (words != Strings{"one", "two"}) return 3;

  // On demand: the naturals cut before every multiple of 4, read as far as needed.
  const auto naturals = support::LazyList<int>::iterate([](int n) { return n + 1; }, 1);
  const auto groups = split(keepDelimsL(whenElt<int>([](int n) { return n % 4 == 0; })), naturals);
  const std::vector<int> second = groups.tail().head().toVector();
  if (second != std::vector{4, 5, 6, 7}) return 4;

  // Sliding windows.
  if (divvy(2, 1, std::vector{1, 2, 3}) != std::vector<std::vector<int>>{{1, 2}, {2, 3}}) return 5;

  std::puts("split example: ok");
  return 0;
}
