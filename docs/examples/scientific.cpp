// docs/examples/scientific.cpp: exact decimals built, added and compared whatever
// their stored form; a repeating decimal found exactly; fixed and generic notation;
// text read back; the conversion to double; and the two kinds of error, a computation
// with no result and misuse. Prints what it sees; exits non-zero when a result is
// not the expected one.
#include <Data/Scientific.hpp>
#include <Data/Scientific/Utils.hpp>

#include <cstdio>
#include <string>
#include <unordered_set>

using namespace Data::Scientific;

namespace {

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

}  // namespace

int main() {
  const Scientific x = scientific(15, -1) + scientific(3, 0);  // 1.5 + 3
  std::printf("1.5 + 3 = %s\n", formatScientific(FloatFormat::Generic, std::nullopt, x).c_str());
  check(x == scientific(45, -1) && x == scientific(450, -2),
        "equality looks at the number, not its stored form");
  check(std::unordered_set<Scientific>{scientific(45, -1), scientific(450, -2)}.size() == 1,
        "equal numbers hash alike in a standard set");

  const auto [sixth, start] = fromRationalRepetendUnlimited(mpq_class(1, 6));
  check(sixth == scientific(16, -2) && start == 1, "1/6 is 0.1 then 6 repeated");

  check(formatScientific(FloatFormat::Fixed, 2, *readScientific("2.675")) == "2.68",
        "rounding to two decimals");
  check(formatScientific(FloatFormat::Generic, std::nullopt, *readScientific("1e400")) == "1.0e400",
        "a number far beyond double keeps every digit");
  check(!readScientific("1.5x"), "text with anything after the number is not one");
  check(toRealFloat<double>(x) == 4.5, "conversion to double");

  try {
    (void)(x / scientific(0, 0));
    check(false, "a zero divisor has no result");
  } catch (const ArithException& e) {
    std::printf("x / 0: %s\n", e.what());
    check(std::string(e.what()) == "Ratio has zero denominator",
          "a zero divisor throws an ArithException");
  }
  try {
    (void)toRationalRepetend(x, -1);
    check(false, "a negative repetend index is misuse");
  } catch (const support::FatalError& e) {
    check(std::string(e.what()) == "toRationalRepetend: Negative repetend index!",
          "misuse throws support::FatalError with its fixed message");
  }
  return failures == 0 ? 0 : 1;
}
