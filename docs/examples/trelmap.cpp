// docs/examples/trelmap.cpp: a persistent hash map built, updated and combined; the
// original maps stay as they were, a combined value is computed on first use, a
// missing key is an error with a fixed message, and a map drops into std::ranges and
// a standard hash set; a hash set built from a list combines, compares and prints.
// Prints what it sees; exits non-zero when a result is not the expected one.
#include <Data/HashMap/Internal.hpp>
#include <Data/HashSet/Internal.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace Data::HashMap::Internal;

namespace {

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

}  // namespace

int main() {
  const auto stock = fromList(std::vector<std::pair<std::string, int>>{{"pear", 3}, {"plum", 5}});
  const auto more = insert(std::string("fig"), 7, stock);
  const auto fewer = delete_(std::string("pear"), more);
  check(size(stock) == 2 && size(more) == 3 && size(fewer) == 2, "each update returns a new map");
  check(at(more, "pear") == 3 && !member(std::string("pear"), fewer),
        "the older maps are unchanged");
  check(findWithDefault(0, std::string("kiwi"), stock) == 0, "an absent key takes the default");

  // The combining function runs only when the combined value is first read.
  int calls = 0;
  const auto both = unionWith(
      [&calls](int a, int b) {
        ++calls;
        return a + b;
      },
      stock, more);
  check(calls == 0, "a union defers combining values");
  check(at(both, "plum") == 10 && calls == 1, "and combines a value when it is read");

  const auto big =
      std::ranges::find_if(more, [](const auto& entry) { return entry.value.force() > 4; });
  check(big != std::ranges::end(more), "a map is a std::ranges range");

  const std::unordered_set<HashMap<std::string, int>> seen{stock, more, stock};
  check(seen.size() == 2, "maps key a standard hash set");

  // Sets: maps from element to unit, with the same trie order and text form.
  namespace Set = Data::HashSet::Internal;
  const auto fruit = Set::fromList(std::vector<std::string>{"pear", "plum", "pear"});
  const auto tart = Set::fromList(std::vector<std::string>{"plum", "sloe"});
  check(Set::size(fruit) == 2 && Set::member(std::string("plum"), fruit),
        "a set holds each element once");
  check(Set::size(Set::union_(fruit, tart)) == 3 && Set::size(Set::intersection(fruit, tart)) == 1,
        "sets combine");
  check(Set::insert(std::string("sloe"), Set::delete_(std::string("pear"), fruit)) ==
            Set::fromList(std::vector<std::string>{"sloe", "plum"}),
        "sets built along different roads are equal");
  const std::string text = support::show(Set::singleton(std::string("fig")));
  std::printf("%s\n", text.c_str());
  check(text == "fromList [\"fig\"]" &&
            support::read<Set::HashSet<std::string>>(text) == Set::singleton(std::string("fig")),
        "a set prints and reads back");

  try {
    (void)at(stock, "kiwi");
    check(false, "a missing key is an error");
  } catch (const support::FatalError& e) {
    std::printf("at(stock, \"kiwi\"): %s\n", e.what());
    check(true, "a missing key throws support::FatalError");
  }
  return failures == 0 ? 0 : 1;
}
