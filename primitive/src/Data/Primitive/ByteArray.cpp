// Byte-array storage (allocation, resizing, shrinking, concatenation) and the fatal
// errors of the byte-array, typed-array and element-table modules.
#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/PrimArray.hpp"

#include <algorithm>
#include <new>
#include <string>

#include "support/BlockLayout.hpp"

namespace Data::Primitive::ByteArray {

// With operation "op" and problem "bad" the message reads "Data.Primitive.ByteArray.op: bad".
void die(std::string_view operation, std::string_view problem) {
  std::string message = "Data.Primitive.ByteArray.";
  message.append(operation).append(": ").append(problem);
  support::raiseAt(message, "primitive", "Data.Primitive.ByteArray");
}

namespace detail {

namespace {
// The module serves twice, as the prefix of the message and as the module recorded by raiseAt, so
// helpers shared by several modules report under their caller's name. Being noreturn lets
// byteCount end in a catch block without returning a value.
[[noreturn]] void raise(std::string_view module, std::string_view operation,
                        std::string_view problem) {
  std::string message(module);
  message.append(".").append(operation).append(": ").append(problem);
  support::raiseAt(message, "primitive", module);
}
constexpr std::int64_t kMinAlign = 16;
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= kMinAlign);
}  // namespace

// Constant initialization makes this block ready before any dynamic initializer runs. Its capacity
// of 0 means resized has to allocate for every positive size, so the shared block is not grown in
// place.
constinit Bytes emptyBytes{0, 0, sizeof(Bytes), kMinAlign};

// Turns an element count into bytes: 3 elements of 8 bytes give 24. The multiplication is left to
// blockBytes with an empty header, whose overflow exception becomes a fatal error naming the
// caller's module and operation.
std::int64_t byteCount(std::string_view module, std::string_view operation, std::int64_t n,
                       std::int64_t size) {
  if (n < 0) raise(module, operation, "negative count " + std::to_string(n));
  try {
    return static_cast<std::int64_t>(support::blockBytes(0, static_cast<std::size_t>(size), n));
  } catch (const std::bad_array_new_length&) {
    raise(module, operation,
          "size of " + std::to_string(n) + " elements of " + std::to_string(size) +
              " bytes does not fit");
  }
}

void checkAlignment(std::string_view operation, std::int64_t align) {
  // The sign test must come first: 0 & -1 is 0, so zero would pass as a power of two. For 32, 32 &
  // 31 is 0 and it passes; for 24, 24 & 23 is 16 and it is refused.
  if (align <= 0 || (align & (align - 1)) != 0)
    raise("Data.Primitive.ByteArray", operation,
          "alignment " + std::to_string(align) + " is not a power of two");
  if (align > maxAlignment)
    raise("Data.Primitive.ByteArray", operation,
          "alignment " + std::to_string(align) + " above the largest supported alignment " +
              std::to_string(maxAlignment));
}

// Header and bytes share one block, which the caller owns. The alignment must already be a power
// of two; here it is checked against the upper limit alone.
Bytes* Bytes::allocate(std::string_view module, std::string_view operation, std::int64_t n,
                       std::int64_t align) {
  // The header keeps offset and alignment in 32 bits each.
  static_assert(maxAlignment <= std::int64_t{1} << 31);
  if (align > maxAlignment)
    raise(module, operation,
          "alignment " + std::to_string(align) + " above the largest supported alignment " +
              std::to_string(maxAlignment));
  // A request for 1 or 8 becomes 16. The raised value is the one stored in the header, and
  // destroyRef later chooses the matching delete from it.
  align = std::max(align, kMinAlign);
  // Rounding the header size up to the alignment makes the data aligned whenever the block is: at
  // alignment 64, a header of at most 64 bytes puts the data at offset 64.
  const std::size_t offset = support::alignUp(sizeof(Bytes), static_cast<std::size_t>(align));
  std::size_t total = 0;
  try {
    total = support::blockBytes(offset, 1, n);
  } catch (const std::bad_array_new_length&) {
    raise(module, operation, "size " + std::to_string(n) + " does not fit");
  }
  // The plain allocator already gives 16-byte alignment, and reuses large blocks
  // where the aligned one may map fresh pages each time.
  void* raw = align > kMinAlign
                  ? ::operator new(total, std::align_val_t(static_cast<std::size_t>(align)))
                  : ::operator new(total);
  return new (raw)
      Bytes(n, n, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(align));
}

// The alignment is copied out first because the header holding it is gone once the destructor has
// run.
void Bytes::destroyRef(const Bytes* b) noexcept {
  Bytes* self = const_cast<Bytes*>(b);
  const std::int64_t align = self->align;
  self->~Bytes();
  // This must be the same test as in allocate: memory from the aligned operator new has to go back
  // through the aligned delete, and plain memory through the plain one.
  if (align > kMinAlign)
    ::operator delete(self, static_cast<std::align_val_t>(align));
  else
    ::operator delete(self);
}

support::Ref<Bytes> fresh(std::string_view module, std::string_view operation, std::int64_t n,
                          std::int64_t align) {
  return support::Ref<Bytes>::adopt(Bytes::allocate(module, operation, n, align));
}

// Works in place while n fits the capacity: a block of capacity 100 cut to 40 can return to 100
// without allocating, and all holders of it see the new size. Beyond the capacity the result is a
// different block with the same alignment, and b keeps its old size and contents.
support::Ref<Bytes> resized(std::string_view module, std::string_view operation,
                            const support::Ref<Bytes>& b, std::int64_t n) {
  if (n < 0) raise(module, operation, "negative size " + std::to_string(n));
  if (n <= b->capacity) {
    b->size = n;
    return b;
  }
  support::Ref<Bytes> grown = fresh(module, operation, n, b->align);
  // Just the bytes in use are copied. They fit, since n exceeds the capacity; the bytes after them
  // are not written here.
  std::memcpy(grown->data(), b->data(), static_cast<std::size_t>(b->size));
  return grown;
}

// Lowers the size and leaves the capacity alone, so no memory is released and resized can later
// grow the block again in place. A size equal to the current one is accepted.
void shrink(std::string_view module, std::string_view operation, Bytes& b, std::int64_t n) {
  if (n < 0) raise(module, operation, "negative size " + std::to_string(n));
  if (n > b.size)
    raise(module, operation,
          "size " + std::to_string(n) + " above the current size " + std::to_string(b.size));
  b.size = n;
}

support::Ref<Bytes> concatenated(const std::vector<const Bytes*>& parts) {
  std::int64_t total = 0;
  for (const Bytes* p : parts) {
    // Comparing with the room left, rather than adding first, keeps the signed sum from
    // overflowing.
    if (p->size > PTRDIFF_MAX - total)
      raise("Data.Primitive.ByteArray", "concatenation", "total size does not fit");
    total += p->size;
  }
  support::Ref<Bytes> out = fresh("Data.Primitive.ByteArray", "concatenation", total);
  std::int64_t at = 0;
  for (const Bytes* p : parts) {
    // Parts of 3, 0 and 5 bytes land at offsets 0, 3 and 3 of an 8-byte result; the empty part
    // copies nothing. The const_cast is for calling data(), and the part is only read.
    primitive_memcpy(out->data(), at, const_cast<Bytes*>(p)->data(), 0,
                     static_cast<std::size_t>(p->size));
    at += p->size;
  }
  return out;
}

}  // namespace detail

}  // namespace Data::Primitive::ByteArray

namespace Data::Primitive::Types::detail {

void negativeCount(const char* operation, std::int64_t n) {
  std::string message = "Data.Primitive.Types.";
  message.append(operation).append(": negative count ").append(std::to_string(n));
  support::raiseAt(message, "primitive", "Data.Primitive.Types");
}

}  // namespace Data::Primitive::Types::detail

namespace Data::Primitive::PrimArray {

void die(std::string_view operation, std::string_view problem) {
  std::string message = "Data.Primitive.PrimArray.";
  message.append(operation).append(": ").append(problem);
  support::raiseAt(message, "primitive", "Data.Primitive.PrimArray");
}

}  // namespace Data::Primitive::PrimArray
