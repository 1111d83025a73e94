/* Data/Primitive/Internal/Operations.h: the exported fill, copy and compare routines,
 * callable from C and C++ under their plain names.
 *
 * Page: docs/primitive.md.
 *
 *   uint16_t buf[8];
 *   primitive_memset_Word16(buf, 1, 3, 0xBEEF);     fills buf[1..3]
 *   primitive_memcpy(dst, 3, src, 5, 2);            copies src bytes 5,6 to dst bytes 3,4
 *
 * Fill offsets count elements of the routine's width; copy and compare offsets count
 * bytes. Counts are unsigned. Nothing is checked: the caller keeps every byte touched
 * inside memory it owns, and uses primitive_memmove when two ranges may overlap.
 * A fill takes the one-memset road only when x's bit pattern is all zero, so a float
 * or double fill with -0.0 stores -0.0. */
#ifndef DATA_PRIMITIVE_INTERNAL_OPERATIONS_H
#define DATA_PRIMITIVE_INTERNAL_OPERATIONS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void primitive_memcpy(void* dst, ptrdiff_t doff, const void* src, ptrdiff_t soff, size_t len);
void primitive_memmove(void* dst, ptrdiff_t doff, const void* src, ptrdiff_t soff, size_t len);
/* Negative, zero or positive as the first differing byte (unsigned) of a is below,
 * equal to or above that of b; zero for n = 0. */
int primitive_memcmp(const void* a, const void* b, size_t n);
int primitive_memcmp_offset(const void* a, ptrdiff_t aoff, const void* b, ptrdiff_t boff, size_t n);

/* Store the low 8 bits of x into n bytes from p + off. */
void primitive_memset_Word8(void* p, ptrdiff_t off, size_t n, uint64_t x);
void primitive_memset_Word16(void* p, ptrdiff_t off, size_t n, uint16_t x);
void primitive_memset_Word32(void* p, ptrdiff_t off, size_t n, uint32_t x);
void primitive_memset_Word64(void* p, ptrdiff_t off, size_t n, uint64_t x);
void primitive_memset_Word(void* p, ptrdiff_t off, size_t n, uint64_t x);
void primitive_memset_Ptr(void* p, ptrdiff_t off, size_t n, void* x);
void primitive_memset_Float(void* p, ptrdiff_t off, size_t n, float x);
void primitive_memset_Double(void* p, ptrdiff_t off, size_t n, double x);
void primitive_memset_Char(void* p, ptrdiff_t off, size_t n, uint32_t x);

#ifdef __cplusplus
}
#endif

#endif
