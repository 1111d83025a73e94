// docs/examples/stockval.cpp: defaults of plain types, of monoid wrappers, of an
// aggregate derived field by field, and a type's own default. Prints what it sees;
// exits non-zero when a result is not the expected one.
#include <Data/Stockval.hpp>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using Data::Stockval::def;

namespace {

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

struct Retry {
  int attempts;
};

struct Config {
  std::string name;
  std::optional<int> timeout;  // empty, not 0
  std::vector<std::string> hosts;
  support::All allHealthy;         // All{true}: the identity, not a zero
  support::Product<double> scale;  // Product{1.0}
  Retry retry;                     // its own default, below
};

}  // namespace

template <>
struct Data::Stockval::Default<Retry> {
  static Retry def() { return {3}; }
};

int main() {
  check(def<int>() == 0 && def<double>() == 0.0 && def<std::string>().empty(),
        "numbers are 0, lists are empty");
  check(def<std::tuple<int, std::optional<char>, std::vector<int>>>() ==
            std::tuple(0, std::nullopt, std::vector<int>{}),
        "a tuple is its components' defaults");
  check(def<std::function<int(const std::string&)>>()("ignored") == 0,
        "a function ignores its argument");
  check(def<support::Sum<int>>().getSum == 0 && def<support::Product<int>>().getProduct == 1,
        "Sum and Product are their monoid identities");

  const Config c = def<Config>();
  std::printf("Config{name=\"%s\", timeout=%s, hosts=%zu, allHealthy=%d, scale=%g, retry=%d}\n",
              c.name.c_str(), c.timeout ? "set" : "empty", c.hosts.size(), c.allHealthy.getAll,
              c.scale.getProduct, c.retry.attempts);
  check(c.name.empty() && !c.timeout && c.hosts.empty() && c.allHealthy.getAll &&
            c.scale.getProduct == 1.0 && c.retry.attempts == 3,
        "an aggregate is built from its fields' defaults");

  // No default for bool or char: def<bool>() would not compile.
  check(!Data::Stockval::HasDefault<bool> && !Data::Stockval::HasDefault<char>,
        "bool and char have none");
  return failures == 0 ? 0 : 1;
}
