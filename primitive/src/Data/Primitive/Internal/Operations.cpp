// The exported fill, copy and compare routines (C linkage).
//
// A fill whose value is all zero bits is one memset. Any other value is repeated into
// a 64-byte block (every width divides 64), which is then stored block by block with
// fixed-size copies that the compiler turns into wide stores, and a shorter copy for
// the tail.
#include "Data/Primitive/Internal/Operations.h"

#include <cstdint>
#include <cstring>

namespace {

// n elements of `width` bytes from `to`, each holding the width bytes at `value`.
void fillPattern(unsigned char* to, std::size_t n, const unsigned char* value, std::size_t width) {
  constexpr std::size_t kBlock = 64;
  unsigned char block[kBlock];
  for (std::size_t i = 0; i < kBlock; i += width) std::memcpy(block + i, value, width);
  const std::size_t total = n * width;
  std::size_t done = 0;
  for (; total - done >= kBlock; done += kBlock) std::memcpy(to + done, block, kBlock);
  if (done < total) std::memcpy(to + done, block, total - done);
}

template <class T>
void fill(void* p, std::ptrdiff_t off, std::size_t n, T x) {
  unsigned char* start = static_cast<unsigned char*>(p) + off * static_cast<std::ptrdiff_t>(sizeof(T));
  unsigned char bits[sizeof(T)];
  std::memcpy(bits, &x, sizeof(T));
  bool zero = true;
  for (unsigned char b : bits) zero = zero && b == 0;
  if (zero) {
    if (n != 0) std::memset(start, 0, n * sizeof(T));
    return;
  }
  fillPattern(start, n, bits, sizeof(T));
}

}  // namespace

extern "C" {

void primitive_memcpy(void* dst, std::ptrdiff_t doff, const void* src, std::ptrdiff_t soff, std::size_t len) {
  if (len != 0) std::memcpy(static_cast<char*>(dst) + doff, static_cast<const char*>(src) + soff, len);
}
void primitive_memmove(void* dst, std::ptrdiff_t doff, const void* src, std::ptrdiff_t soff, std::size_t len) {
  if (len != 0) std::memmove(static_cast<char*>(dst) + doff, static_cast<const char*>(src) + soff, len);
}
int primitive_memcmp(const void* a, const void* b, std::size_t n) {
  return n == 0 ? 0 : std::memcmp(a, b, n);
}
int primitive_memcmp_offset(const void* a, std::ptrdiff_t aoff, const void* b, std::ptrdiff_t boff, std::size_t n) {
  return primitive_memcmp(static_cast<const char*>(a) + aoff, static_cast<const char*>(b) + boff, n);
}

void primitive_memset_Word8(void* p, std::ptrdiff_t off, std::size_t n, std::uint64_t x) {
  if (n != 0) std::memset(static_cast<char*>(p) + off, static_cast<unsigned char>(x), n);
}
void primitive_memset_Word16(void* p, std::ptrdiff_t off, std::size_t n, std::uint16_t x) { fill(p, off, n, x); }
void primitive_memset_Word32(void* p, std::ptrdiff_t off, std::size_t n, std::uint32_t x) { fill(p, off, n, x); }
void primitive_memset_Word64(void* p, std::ptrdiff_t off, std::size_t n, std::uint64_t x) { fill(p, off, n, x); }
void primitive_memset_Word(void* p, std::ptrdiff_t off, std::size_t n, std::uint64_t x) { fill(p, off, n, x); }
void primitive_memset_Ptr(void* p, std::ptrdiff_t off, std::size_t n, void* x) {
  fill(p, off, n, reinterpret_cast<std::uintptr_t>(x));
}
void primitive_memset_Float(void* p, std::ptrdiff_t off, std::size_t n, float x) { fill(p, off, n, x); }
void primitive_memset_Double(void* p, std::ptrdiff_t off, std::size_t n, double x) { fill(p, off, n, x); }
void primitive_memset_Char(void* p, std::ptrdiff_t off, std::size_t n, std::uint32_t x) { fill(p, off, n, x); }

}  // extern "C"
