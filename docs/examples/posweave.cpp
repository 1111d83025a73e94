// docs/examples/posweave.cpp: position-aware map, fold and traversal over a hash map, a
// vector slice, a tagged value and a one-element tuple. Prints what it sees; exits
// non-zero when a result is not the expected one.
#include <Data/Functor/WithIndex/Instances.hpp>
#include <Data/HashMap/Internal.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/Monoid.hpp"

using namespace Data::HashMap::Internal;
using Data::Functor::WithIndex::Instances::MkSolo;

namespace {

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

}  // namespace

int main() {
  // A map indexed by its keys: the fold sees each key beside its stored value.
  const auto stock =
      fromList(std::vector<std::pair<std::string, int>>{{"apples", 3}, {"pears", 0}, {"plums", 7}});
  const int total = support::ifoldlStrict([](const std::string&, const support::Lazy<int>& acc,
                                             const support::Lazy<int>& n) { return *acc + *n; },
                                          0, stock);
  check(total == 10, "ifoldlStrict sums the stock");

  const auto labels =
      support::imap([](const std::string& k, int n) { return k + ":" + std::to_string(n); }, stock);
  check(lookup(std::string("pears"), labels)->force() == "pears:0", "imap sees the key");

  // A traversal into std::optional fails as a whole when one entry fails.
  const auto restocked = support::itraverse(
      [](const std::string&, const support::Lazy<int>& n) {
        return *n > 0 ? std::optional(*n) : std::nullopt;
      },
      stock);
  check(!restocked.has_value(), "itraverse gives nothing when one entry is empty");

  // A First fold stops calling f at the first present value.
  int calls = 0;
  const auto v = support::Vector<std::string>::fromList({"", "", "a", "b", "", "c"}).slice(1, 5);
  const auto firstNonEmpty = support::ifoldMap<support::First<std::int64_t>>(
      [&calls](std::int64_t i, const support::Lazy<std::string>& s) {
        ++calls;
        return support::First<std::int64_t>{s->empty() ? std::nullopt : std::optional(i)};
      },
      v);
  check(firstNonEmpty.getFirst == 1 && calls == 2,
        "a slice is indexed from 0 and the search stops early");

  // One position, indexed by the unit value.
  struct Score;
  const auto tagged =
      support::imap([](support::Unit, int x) { return x * 2; }, support::Tagged<Score, int>{21});
  check(tagged.value == 42, "imap on a tagged value");
  const auto solo = MkSolo(support::Lazy<int>::defer([] { return 5; }));
  check(support::ifoldr([](support::Unit, const support::Lazy<int>& x,
                           const support::Lazy<int>& z) { return *x + *z; },
                        1, solo) == 6,
        "ifoldr on a one-element tuple");
  return failures == 0 ? 0 : 1;
}
