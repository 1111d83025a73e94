/* The exported memory routines called from a C program: each one once, with its
 * result checked. Exits non-zero on the first mismatch. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "Data/Primitive/Internal/Operations.h"

static int failures = 0;

/* Counts a mismatch and returns, so the later checks still run; main turns the count into the exit
   status. */
static void expect(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "mismatch: %s\n", what);
    ++failures;
  }
}

int main(void) {
  unsigned char a[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  unsigned char b[16] = {0};
  /* Copies a[5] and a[6] to b[3] and b[4]; b[2] and b[5] must stay 0, which catches a write
     outside the range. */
  primitive_memcpy(b, 3, a, 5, 2);
  expect(b[3] == 5 && b[4] == 6 && b[2] == 0 && b[5] == 0, "primitive_memcpy");
  /* The ranges overlap: the first five bytes become 0, 0, 1, 2, 3, and a[5] keeps its 5. */
  primitive_memmove(a, 1, a, 0, 4);
  expect(a[0] == 0 && a[1] == 0 && a[2] == 1 && a[4] == 3 && a[5] == 5, "primitive_memmove");
  {
    const unsigned char hi[] = {0x80}, lo[] = {0x7F};
    /* Bytes compare as unsigned: taken as signed, 0x80 would be -128 and sort below 0x7F. */
    expect(primitive_memcmp(hi, lo, 1) > 0 && primitive_memcmp(lo, hi, 1) < 0, "primitive_memcmp");
    /* A length of 0 compares equal although a[4] is 3 and a[5] is 5; then a[2] = 1 is below b[3] =
       5. */
    expect(primitive_memcmp_offset(a, 4, a, 5, 0) == 0 && primitive_memcmp_offset(a, 2, b, 3, 1) < 0,
           "primitive_memcmp_offset");
  }
  {
    unsigned char w8[4] = {0};
    /* Only the low byte of 0x1FF is stored, so both cells become 0xFF. */
    primitive_memset_Word8(w8, 1, 2, 0x1FF);
    expect(w8[0] == 0 && w8[1] == 0xFF && w8[2] == 0xFF && w8[3] == 0, "primitive_memset_Word8");
  }
  {
    uint16_t w16[4] = {0};
    primitive_memset_Word16(w16, 1, 2, 0xBEEF);
    expect(w16[0] == 0 && w16[1] == 0xBEEF && w16[2] == 0xBEEF && w16[3] == 0, "primitive_memset_Word16");
  }
  {
    uint32_t w32[3] = {0}, c32[3] = {0};
    primitive_memset_Word32(w32, 0, 2, 0xDEADBEEFu);
    expect(w32[0] == 0xDEADBEEFu && w32[1] == 0xDEADBEEFu && w32[2] == 0, "primitive_memset_Word32");
    /* The offset counts elements, not bytes, so this sets c32[2]. */
    primitive_memset_Char(c32, 2, 1, 0x1F600u);
    expect(c32[0] == 0 && c32[2] == 0x1F600u, "primitive_memset_Char");
  }
  {
    uint64_t w64[3] = {0}, w[3] = {0};
    void* p[2] = {0, 0};
    primitive_memset_Word64(w64, 1, 2, 0x0102030405060708ull);
    expect(w64[0] == 0 && w64[1] == 0x0102030405060708ull && w64[2] == w64[1], "primitive_memset_Word64");
    primitive_memset_Word(w, 0, 3, ~0ull);
    expect(w[0] == ~0ull && w[2] == ~0ull, "primitive_memset_Word");
    primitive_memset_Ptr(p, 0, 2, &failures);
    expect(p[0] == (void*)&failures && p[1] == (void*)&failures, "primitive_memset_Ptr");
  }
  {
    float f[2] = {1, 1};
    double d[2] = {1, 1};
    uint32_t fbits;
    uint64_t dbits;
    primitive_memset_Float(f, 1, 1, -0.0f);
    /* -0.0f == 0.0f holds, so only the bit pattern can show that the sign was kept. */
    memcpy(&fbits, &f[1], 4);
    expect(f[0] == 1 && fbits == 0x80000000u, "primitive_memset_Float");
    primitive_memset_Double(d, 0, 2, 2.5);
    memcpy(&dbits, &d[0], 8);
    expect(d[0] == 2.5 && d[1] == 2.5, "primitive_memset_Double");
  }
  if (failures == 0) printf("all thirteen routines agree\n");
  return failures == 0 ? 0 : 1;
}
