// Must not compile under -Werror: a typed array built and dropped does nothing, so the
// compiler refuses it. Built with -DCONTROL, the array is kept and the file compiles,
// which shows the refusal is about the discarded result.
#include <Data/Primitive/PrimArray.hpp>

#include <cstdint>

int main() {
  const auto a = Data::Primitive::PrimArray::primArrayFromList<std::int32_t>({1, 2, 3});
#ifdef CONTROL
  const auto b = Data::Primitive::PrimArray::mapPrimArray([](std::int32_t x) { return x + 1; }, a);
#else
  const auto b = a;
  Data::Primitive::PrimArray::mapPrimArray([](std::int32_t x) { return x + 1; }, a);
#endif
  return static_cast<int>(b.size());
}
