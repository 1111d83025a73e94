// docs/examples/zipmesh.cpp: aligning and zipping lists, optional values and maps, a
// padded zip that keeps one list's length, and Zippy's text form. Prints what it sees; exits
// non-zero when a result is not the expected one.
#include <Data/Zip.hpp>
#include <Data/Zipmesh.hpp>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "support/Monoid.hpp"
#include "support/Read.hpp"
#include "support/Show.hpp"

using namespace Data::Zipmesh;
using support::LazyList;

namespace {

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

}  // namespace

int main() {
  const auto xs = LazyList<int>::fromVector({1, 2, 3});
  const auto ys = LazyList<int>::fromVector({10});

  // Every position of either side, marked by where it came from.
  check(support::show(align(xs, ys)) == "[These 1 10,This 2,This 3]", "align");
  check(support::show(zip(xs, ys)) == "[(1,10)]", "zip");
  check(support::show(padZip(xs, ys)) == "[(Just 1,Just 10),(Just 2,Nothing),(Just 3,Nothing)]",
        "padZip");

  // A sum computed per position, when read; the longer side's extra values kept.
  const auto sum = [](int v) { return support::Sum<int>{v}; };
  const auto merged = salign(xs.map(sum), ys.map(sum));
  check(support::show(merged.map([](const auto& s) { return s->getSum; })) == "[11,2,3]", "salign");

  // The second list's length, even against an endless first list.
  const auto ones = repeat<LazyList<int>>(1);
  const auto padded = lpadZipWith([](std::optional<int> a, int b) { return a.value_or(0) + b; },
                                  ones, LazyList<int>::fromVector({10, 20}));
  check(support::show(padded) == "[11,21]", "lpadZipWith against repeat");

  // Optional values.
  check(support::show(align(std::optional<int>(1), std::optional<int>())) == "Just (This 1)",
        "align of optional values");

  // Maps, key by key: every key of either map, the keys of both, and back.
  const std::map<int, std::string> m1{{1, "a"}, {2, "b"}}, m2{{2, "x"}, {3, "y"}};
  std::string aligned;
  for (const auto& [k, t] : align(m1, m2)) aligned += support::show(t) + ";";
  check(aligned == "This \"a\";These \"b\" \"x\";That \"y\";", "align of maps");
  const auto both = zip(m1, m2);
  check(both.size() == 1 && both.at(2) == std::pair<std::string, std::string>("b", "x"),
        "zip of maps");
  const auto [left, right] = unalign(align(m1, m2));
  check(left->size() == 2 && right->at(3).force() == "y", "unalign of maps");

  // Zippy: combining wrapped lists zips them; its text form reads back.
  using Words = LazyList<support::Lazy<std::string>>;
  const Data::Zip::Zippy<Words> a{Words::fromVector({std::string("a1"), std::string("a2")})};
  const Data::Zip::Zippy<Words> b{Words::fromVector({std::string("b1")})};
  check(support::show((a + b).getZippy) == "[\"a1b1\"]", "Zippy combines by position");
  const auto text = support::show(Data::Zip::Zippy{xs});
  check(text == "Zippy {getZippy = [1,2,3]}", "Zippy's text form");
  check(support::read<Data::Zip::Zippy<LazyList<int>>>("(" + text + ")") == Data::Zip::Zippy{xs},
        "Zippy read back");
  return failures == 0 ? 0 : 1;
}
