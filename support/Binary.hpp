// support/Binary.hpp: the binary serialisation layer: a byte builder (Put), a reader
// over untrusted bytes (Get), and the Binary<T> customisation point.
//
//   support::Put out;  out.putInt64be(-2);  out.putWord8(7);
//   support::Get in(out.bytes());
//   std::int64_t v = in.getInt64be();  // -2; in.getWord8() == 7; one more read throws
//
// Byte strings are std::string. Multi-byte integers are written big-endian in two's
// complement. A list is its element count as a signed 64-bit big-endian integer
// followed by the elements in order; a byte string (Binary<std::string>) is framed
// the same way, its length then its bytes.
//
// Failure: a Get that runs out of input throws DecodeError (a support::FatalError)
// whose what() is exactly "not enough bytes"; a type's own decoder may throw a
// DecodeError with a message of its own for input it rejects. Reading never goes past
// the input and never allocates from a count it has read before checking that the
// input can hold that many bytes; a negative count is a count no input can hold.
//
// A type is serialisable when support::Binary<T> is specialised with
//   static void put(Put&, const T&);   static T get(Get&);
// encode / decode / putList / getList then work on it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/FatalError.hpp"

namespace support {

// A decoding failure: the input is too short or is rejected by a decoder.
class DecodeError : public FatalError {
 public:
  using FatalError::FatalError;
};

// ---------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------

// Appends bytes to a growing byte string.
class Put {
 public:
  Put() = default;

  void putWord8(std::uint8_t x) { out_.push_back(static_cast<char>(x)); }
  void putWord32be(std::uint32_t x) { putBigEndian(x, 4); }
  void putWord64be(std::uint64_t x) { putBigEndian(x, 8); }
  void putInt32be(std::int32_t x) { putBigEndian(static_cast<std::uint32_t>(x), 4); }
  void putInt64be(std::int64_t x) { putBigEndian(static_cast<std::uint64_t>(x), 8); }
  void putByteString(std::string_view bytes) { out_.append(bytes); }

  const std::string& bytes() const& noexcept { return out_; }
  std::string bytes() && noexcept { return std::move(out_); }

 private:
  void putBigEndian(std::uint64_t x, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
      out_.push_back(static_cast<char>((x >> shift) & 0xFF));
  }
  std::string out_;
};

// ---------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------

inline constexpr const char* notEnoughBytes = "not enough bytes";

// Reads from the front of a byte string it does not own (the bytes must outlive it).
class Get {
 public:
  explicit Get(std::string_view input) noexcept : in_(input) {}

  std::size_t remaining() const noexcept { return in_.size(); }
  std::size_t consumed() const noexcept { return used_; }
  // The bytes not read yet.
  std::string_view rest() const noexcept { return in_; }

  std::uint8_t getWord8() { return static_cast<std::uint8_t>(take(1)[0]); }
  std::uint32_t getWord32be() { return static_cast<std::uint32_t>(getBigEndian(4)); }
  std::uint64_t getWord64be() { return getBigEndian(8); }
  std::int32_t getInt32be() { return static_cast<std::int32_t>(getWord32be()); }
  std::int64_t getInt64be() { return static_cast<std::int64_t>(getWord64be()); }

  // The next n bytes, a view into the input. Fails, consuming nothing, when fewer
  // than n bytes remain or n is negative.
  std::string_view getByteString(std::int64_t n) {
    if (n < 0) fail();
    return take(static_cast<std::uint64_t>(n));
  }

  [[noreturn]] static void fail(const std::string& message = notEnoughBytes) {
    throw DecodeError(message);
  }

 private:
  std::string_view take(std::uint64_t n) {
    if (n > in_.size()) fail();
    std::string_view out = in_.substr(0, n);
    in_.remove_prefix(n);
    used_ += n;
    return out;
  }
  std::uint64_t getBigEndian(int width) {
    std::string_view b = take(static_cast<std::uint64_t>(width));
    std::uint64_t x = 0;
    for (char c : b) x = (x << 8) | static_cast<unsigned char>(c);
    return x;
  }

  std::string_view in_;
  std::size_t used_ = 0;
};

// ---------------------------------------------------------------------------------------
// The customisation point, lists, and whole-value entry points
// ---------------------------------------------------------------------------------------

template <class T, class = void>
struct Binary;

template <class T>
concept Serialisable = requires(Put& p, Get& g, const T& x) {
  Binary<T>::put(p, x);
  { Binary<T>::get(g) } -> std::same_as<T>;
};

// The count, then each element.
template <Serialisable T, class Range>
void putList(Put& out, const Range& list) {
  out.putInt64be(static_cast<std::int64_t>(std::size(list)));
  for (const T& x : list) Binary<T>::put(out, x);
}

// Reads the count, then that many elements. The count is untrusted: storage grows
// with the elements actually read, never ahead of the input.
template <Serialisable T>
std::vector<T> getList(Get& in) {
  const std::int64_t n = in.getInt64be();
  if (n < 0) Get::fail();
  std::vector<T> out;
  out.reserve(static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(n), in.remaining())));
  for (std::int64_t i = 0; i < n; ++i) out.push_back(Binary<T>::get(in));
  return out;
}

// A byte string: its length, then its bytes. Reading consumes nothing when it fails.
template <>
struct Binary<std::string> {
  static void put(Put& out, std::string_view bytes) {
    out.putInt64be(static_cast<std::int64_t>(bytes.size()));
    out.putByteString(bytes);
  }
  // The bytes as a view into the input.
  static std::string_view getView(Get& in) {
    Get ahead = in;
    const std::string_view bytes = ahead.getByteString(ahead.getInt64be());
    in = ahead;
    return bytes;
  }
  static std::string get(Get& in) { return std::string(getView(in)); }
};

template <Serialisable T>
std::string encode(const T& x) {
  Put out;
  Binary<T>::put(out, x);
  return std::move(out).bytes();
}

// Decodes one T from the front of bytes; bytes after it are ignored.
template <Serialisable T>
T decode(std::string_view bytes) {
  Get in(bytes);
  return Binary<T>::get(in);
}

}  // namespace support
