// The exported fill, copy and compare routines (C linkage).
//
// A fill whose value is all zero bits is one memset. Any other value is repeated into
// a 64-byte block (every width divides 64); on x86-64 its first word is stored by the
// string-store instruction, elsewhere the block fills the first page and the page is
// copied over the rest. A fill larger than the caches is written with non-temporal
// stores, as the library's memset does, so that it does not first read every line it
// replaces.
#include "Data/Primitive/Internal/Operations.h"

#include <cstdint>
#include <cstring>

#include <emmintrin.h>

namespace {

constexpr std::size_t kBlock = 64;
// Fills of at least this many bytes bypass the caches.
constexpr std::size_t kStreamingBytes = std::size_t{8} << 20;

// n elements of `width` bytes from `to`, each holding the width bytes at `value`.
void fillPattern(unsigned char* to, std::size_t n, const unsigned char* value, std::size_t width) {
  // Two blocks, so that a run of up to 64 bytes may start at any phase of the pattern.
  unsigned char block[2 * kBlock];
  for (std::size_t i = 0; i < sizeof block; i += width) std::memcpy(block + i, value, width);
  const std::size_t total = n * width;
  std::size_t done = 0;
  if (total >= kStreamingBytes) {
    // Up to the first 16-byte boundary, then whole aligned 64-byte runs streamed; the
    // pattern's phase at the boundary is the number of bytes written before it.
    done = (16 - reinterpret_cast<std::uintptr_t>(to) % 16) % 16;
    std::memcpy(to, block, done);
    const unsigned char* phased = block + done % width;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(phased));
    for (; total - done >= kBlock; done += kBlock) {
      auto* at = reinterpret_cast<__m128i*>(to + done);
      _mm_stream_si128(at, v);
      _mm_stream_si128(at + 1, v);
      _mm_stream_si128(at + 2, v);
      _mm_stream_si128(at + 3, v);
    }
    _mm_sfence();
    if (done < total) std::memcpy(to + done, phased, total - done);
    return;
  }
#if defined(__x86_64__)
  // Every width divides 8: the pattern is one 64-bit word, stored by the string-store
  // instruction, which the processor runs as wide stores; the tail comes from the block.
  std::uint64_t word;
  std::memcpy(&word, block, 8);
  std::size_t words = total / 8;
  unsigned char* end = to;
  asm volatile("rep stosq" : "+D"(end), "+c"(words) : "a"(word) : "memory");
  done = total / 8 * 8;
  if (done < total) std::memcpy(to + done, block, total - done);
#else
  constexpr std::size_t kPage = 4096;
  // The first page from the block; the rest copied from that page (hot in the
  // nearest cache) by the library's memcpy, which picks the widest stores the
  // machine has. The page is a whole number of elements, so the pattern repeats.
  const std::size_t head = total < kPage ? total : kPage;
  for (; head - done >= kBlock; done += kBlock) std::memcpy(to + done, block, kBlock);
  if (done < head) std::memcpy(to + done, block, head - done);
  for (done = head; total - done >= kPage; done += kPage) std::memcpy(to + done, to, kPage);
  if (done < total) std::memcpy(to + done, to, total - done);
#endif
}

template <class T>
void fill(void* p, std::ptrdiff_t off, std::size_t n, T x) {
  unsigned char* start =
      static_cast<unsigned char*>(p) + off * static_cast<std::ptrdiff_t>(sizeof(T));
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

void primitive_memcpy(void* dst, std::ptrdiff_t doff, const void* src, std::ptrdiff_t soff,
                      std::size_t len) {
  if (len != 0)
    std::memcpy(static_cast<char*>(dst) + doff, static_cast<const char*>(src) + soff, len);
}
void primitive_memmove(void* dst, std::ptrdiff_t doff, const void* src, std::ptrdiff_t soff,
                       std::size_t len) {
  if (len != 0)
    std::memmove(static_cast<char*>(dst) + doff, static_cast<const char*>(src) + soff, len);
}
int primitive_memcmp(const void* a, const void* b, std::size_t n) {
  return n == 0 ? 0 : std::memcmp(a, b, n);
}
int primitive_memcmp_offset(const void* a, std::ptrdiff_t aoff, const void* b, std::ptrdiff_t boff,
                            std::size_t n) {
  return primitive_memcmp(static_cast<const char*>(a) + aoff, static_cast<const char*>(b) + boff,
                          n);
}

void primitive_memset_Word8(void* p, std::ptrdiff_t off, std::size_t n, std::uint64_t x) {
  if (n != 0) std::memset(static_cast<char*>(p) + off, static_cast<unsigned char>(x), n);
}
void primitive_memset_Word16(void* p, std::ptrdiff_t off, std::size_t n, std::uint16_t x) {
  fill(p, off, n, x);
}
void primitive_memset_Word32(void* p, std::ptrdiff_t off, std::size_t n, std::uint32_t x) {
  fill(p, off, n, x);
}
void primitive_memset_Word64(void* p, std::ptrdiff_t off, std::size_t n, std::uint64_t x) {
  fill(p, off, n, x);
}
void primitive_memset_Word(void* p, std::ptrdiff_t off, std::size_t n, std::uint64_t x) {
  fill(p, off, n, x);
}
void primitive_memset_Ptr(void* p, std::ptrdiff_t off, std::size_t n, void* x) {
  fill(p, off, n, reinterpret_cast<std::uintptr_t>(x));
}
void primitive_memset_Float(void* p, std::ptrdiff_t off, std::size_t n, float x) {
  fill(p, off, n, x);
}
void primitive_memset_Double(void* p, std::ptrdiff_t off, std::size_t n, double x) {
  fill(p, off, n, x);
}
void primitive_memset_Char(void* p, std::ptrdiff_t off, std::size_t n, std::uint32_t x) {
  fill(p, off, n, x);
}

}  // extern "C"
