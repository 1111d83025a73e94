// docs/examples/primitive.cpp: a boxed array built from a list, a private mutable
// copy changed inside runST and frozen again, a mutable array in IO, the text form,
// and the error of a list that does not match its stated length. Prints what it sees;
// exits non-zero when a result is not the expected one.
#include <Control/Monad/Primitive.hpp>
#include <Data/Primitive/Array.hpp>

#include <cstdio>
#include <string>
#include <vector>

using namespace Control::Monad::Primitive;
using namespace Data::Primitive::Array;

namespace {

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

}  // namespace

int main() {
  const Array<int> a = arrayFromList({1, 2, 3});
  check(sizeofArray(a) == 3 && indexArray(a, 2) == 3, "an array of the list's elements");

  // A private mutable copy, changed and frozen inside one runST: a is untouched.
  const Array<int> doubled = runST([&]<class S>(Token<S> s) {
    const MutableArray<S, int> m = thawArray<ST<S>>(a, 0, sizeofArray(a))(s);
    for (std::int64_t i = 0; i < sizeofArray(a); ++i) writeArray(m, i, 2 * readArray(m, i)(s))(s);
    return unsafeFreezeArray(m)(s);
  });
  std::printf("doubled: %s\n", support::show(doubled).c_str());
  check(support::show(doubled) == "fromListN 3 [2,4,6]", "the frozen copy holds the doubled values");
  check(support::show(a) == "fromListN 3 [1,2,3]", "the original is unchanged");

  const auto cells = runIO(newArray<IO>(2, std::string("-")));
  runIO(writeArray(cells, 1, std::string("x")));
  check(runIO(readArray(cells, 0)) == "-" && runIO(readArray(cells, 1)) == "x", "a mutable array in IO");

  try {
    (void)arrayFromListN(4, std::vector<int>{1, 2});
    check(false, "a short list is an error");
  } catch (const support::FatalError& e) {
    std::printf("arrayFromListN(4, [1,2]): %s\n", e.what());
    check(std::string(e.what()) == "Data.Primitive.Array.fromListN: list length less than specified size",
          "a short list throws support::FatalError with the fixed message");
  }
  return failures == 0 ? 0 : 1;
}
