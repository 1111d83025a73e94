// docs/examples/primitive.cpp: a boxed array built from a list, a private mutable
// copy changed inside runST and frozen again, a mutable array in IO, the text form,
// and the error of a list that does not match its stated length; a byte array written
// through typed elements, and a typed unboxed array mapped, filtered and folded; a
// small array shrunk in place; a mutable variable updated atomically, a value handed
// between threads through a synchronising variable, and an atomic counter.
// Prints what it sees; exits non-zero when a result is not the expected one.
#include <Control/Monad/Primitive.hpp>
#include <Data/Primitive/Array.hpp>
#include <Data/Primitive/ByteArray.hpp>
#include <Data/Primitive/MVar.hpp>
#include <Data/Primitive/MutVar.hpp>
#include <Data/Primitive/PrimArray.hpp>
#include <Data/Primitive/PrimVar.hpp>
#include <Data/Primitive/SmallArray.hpp>

#include <cstdio>
#include <string>
#include <thread>
#include <utility>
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
  check(support::show(doubled) == "fromListN 3 [2,4,6]",
        "the frozen copy holds the doubled values");
  check(support::show(a) == "fromListN 3 [1,2,3]", "the original is unchanged");

  const auto cells = runIO(newArray<IO>(2, std::string("-")));
  runIO(writeArray(cells, 1, std::string("x")));
  check(runIO(readArray(cells, 0)) == "-" && runIO(readArray(cells, 1)) == "x",
        "a mutable array in IO");

  try {
    (void)arrayFromListN(4, std::vector<int>{1, 2});
    check(false, "a short list is an error");
  } catch (const support::FatalError& e) {
    std::printf("arrayFromListN(4, [1,2]): %s\n", e.what());
    check(std::string(e.what()) ==
              "Data.Primitive.Array.fromListN: list length less than specified size",
          "a short list throws support::FatalError with the fixed message");
  }

  // A byte array written through typed elements, in little-endian order.
  namespace BA = Data::Primitive::ByteArray;
  const BA::ByteArray bytes = BA::runByteArray([]<class S>(Token<S> s) {
    auto m = BA::newByteArray<ST<S>>(4)(s);
    BA::writeByteArray<std::uint16_t>(m, 0, 258)(s);
    BA::setByteArray<std::uint8_t>(m, 2, 2, 0xFF)(s);
    return m;
  });
  check(BA::indexByteArray<std::uint8_t>(bytes, 0) == 2 &&
            BA::indexByteArray<std::uint8_t>(bytes, 1) == 1 &&
            BA::indexByteArray<std::int16_t>(bytes, 1) == -1,
        "a byte array read back by element type");

  // A typed unboxed array: map, filter, strict fold, text form.
  namespace PA = Data::Primitive::PrimArray;
  const auto xs = PA::primArrayFromList<std::int32_t>({1, 2, 3, 4});
  const auto odd =
      PA::filterPrimArray([](std::int32_t x) { return x % 2 == 1; },
                          PA::mapPrimArray([](std::int32_t x) { return 2 * x + 1; }, xs));
  std::printf("%s\n", support::show(odd).c_str());
  check(support::show(odd) == "fromListN 4 [3,5,7,9]", "map then filter keeps all four");
  check(PA::foldlPrimArrayStrict([](std::int64_t acc, std::int32_t x) { return acc + x; },
                                 std::int64_t{0}, odd) == 24,
        "a strict left fold");
  // A small array thawed, shrunk in place and frozen again.
  namespace SA = Data::Primitive::SmallArray;
  const auto small = SA::smallArrayFromList({1, 2, 3});
  const auto sm = runIO(SA::thawSmallArray<IO>(small, 0, 3));
  runIO(SA::shrinkSmallMutableArray(sm, 2));
  check(support::show(runIO(SA::unsafeFreezeSmallArray(sm))) == "fromListN 2 [1,2]",
        "a small array shrunk in place");

  // Cells: an atomic update, a hand-over between threads, an atomic counter.
  namespace MU = Data::Primitive::MutVar;
  namespace MV = Data::Primitive::MVar;
  namespace PV = Data::Primitive::PrimVar;
  const auto v = runIO(MU::newMutVar<IO>(std::string("a")));
  const int n = runIO(MU::atomicModifyMutVarStrict(
      v, [](const std::string& s) { return std::pair(s + "b", int(s.size())); }));
  check(n == 1 && runIO(MU::readMutVar(v)) == "ab", "an atomic update of a mutable variable");
  const auto box = runIO(MV::newEmptyMVar<IO, int>());
  std::thread producer([&] { runIO(MV::putMVar(box, 42)); });
  check(runIO(MV::takeMVar(box)) == 42, "a value handed over through an MVar");
  producer.join();
  const auto hits = runIO(PV::newPrimVar<IO>(std::int64_t{0}));
  check(runIO(PV::fetchAddInt(hits, 5)) == 0 && runIO(PV::atomicReadInt(hits)) == 5,
        "an atomic counter yields the old value");

  return failures == 0 ? 0 : 1;
}
