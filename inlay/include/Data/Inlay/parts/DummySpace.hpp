// Data/Inlay/parts/DummySpace.hpp: space reserved inside a built program for data put
// into it after the build, and the injector that fills it. Included by Data/Inlay.hpp.
//
//   std::string_view config = INLAY_DUMMY_SPACE(4096);  // in the program: 4096 '0' bytes
//   // after the build, in a packaging step:
//   Data::Inlay::injectFile(payload, "build/app", "dist/app");  // now `config` is payload
//
// A dummy space is one block of bytes in the program file:
//
//   offset      length  content
//   0           2       magicPrefix "qx"
//   2           p       the postfix ("ZK" by default); prefix and postfix are the marker
//   2 + p       20      the size field: a length in decimal, left-padded with '0' bytes
//   22 + p      c       the payload area; as reserved, c bytes '0' and the size field c
//
// The injector finds the first occurrence of the marker in the program's bytes, writes
// the payload's length into the size field and the payload at the start of the area,
// fills the rest of the recorded size with '0' and leaves every other byte as it was,
// so the program keeps its length. A later injection finds the size field holding the
// previous payload's length, so it accepts at most that many bytes. A postfix of one's
// own keeps the marker unique when a program holds other spaces or other data.
//
// Errors are support::FatalError with fixed messages, raised by the call:
//   - getInner on a size field that holds no number:
//     "Data.Inlay (getInner): Your dummy space has been corrupted."
//   - inject/injectWith (and the file forms) when the size field holds no number, is
//     cut short by the end of the program, holds a number that does not fit 64 bits, or
//     records more bytes than follow it (no marker at all shows an empty field):
//     "Data.Inlay (inject): Your dummy space has been corrupted. Size is: " and the
//     field as a quoted literal, one character per byte ("000\195\169", or "");
//   - injectFile/injectFileWith with a payload longer than the recorded size:
//     "Insufficient dummy space".
// Reading the source and writing the destination fail with std::system_error (errno and
// path); every failure leaves the destination as it was.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Data::Inlay {

// ---------------------------------------------------------------------------------------
// The layout
// ---------------------------------------------------------------------------------------
// The marker is never one constant of the library: the injector joins prefix and
// postfix at run time, so a program that links it holds one marker per reserved space.

inline constexpr std::string_view magicPrefix = "qx";
inline constexpr char defaultPostfix[] = "ZK";
inline constexpr std::size_t sizeFieldWidth = 20;

namespace Internal {

// Writes the decimal text of n (a leading "-" when negative), padded on the left with
// '0' to `width` characters (none when the text is that long already), at out; gives
// the number of characters written. out has room for max(width, 21).
template <std::integral T>
constexpr std::size_t writeZeroPadded(char* out, T n, std::size_t width) {
  char digits[24] = {};
  std::size_t count = 0;
  const bool negative = n < 0;
  // The magnitude in unsigned arithmetic: -n overflows for the minimum value.
  unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits[count++] = '-';
  std::size_t at = 0;
  for (; at + count < width; ++at) out[at] = '0';
  while (count != 0) out[at++] = digits[--count];
  return at;
}

// The pointer, unknown to the optimiser: reads through it cannot be folded into the
// constant the pointee was initialised with, so a reserved space is read from the
// program's data, where an injection has put the payload.
inline const char* opaque(const char* p) noexcept {
  asm volatile("" : "+r"(p) : : "memory");
  return p;
}

}  // namespace Internal

// The size field's text of n: its decimal text ("-" first when negative) preceded by as
// many '0' as bring it to 20 characters; a text of 20 or more is neither padded nor cut.
template <std::integral T>
  requires(!std::same_as<T, bool>)
[[nodiscard]] std::string zeroPadSize(T n) {
  char text[24];
  return std::string(text, Internal::writeZeroPadded(text, n, sizeFieldWidth));
}

// The bytes of a dummy space of the given capacity, exactly as the program holds them:
// "qx", the postfix (the literal's bytes without its terminating NUL), zeroPadSize of
// the capacity, and Capacity bytes '0'. Evaluated by the compiler; a negative capacity
// does not compile. Each '0' costs the compiler's constant evaluator about one step:
// under the default limits a capacity of about a million bytes compiles (in seconds);
// beyond that, clang needs -fconstexpr-steps raised.
template <std::int64_t Capacity, std::size_t N>
[[nodiscard]] constexpr auto dummySpaceWith(const char (&postfix)[N]) {
  static_assert(Capacity >= 0, "a dummy space cannot have a negative capacity");
  constexpr std::size_t capacity = Capacity < 0 ? 0 : static_cast<std::size_t>(Capacity);
  constexpr std::size_t marker = magicPrefix.size() + N - 1;
  constexpr std::size_t size = marker + sizeFieldWidth + capacity;
  std::array<char, size> bytes{};
  // Written through the pointer (a call per byte would cost the evaluator far more),
  // in runs short enough for g++'s limit on the iterations of one loop.
  char* out = bytes.data();
  for (std::size_t i = 0; i < magicPrefix.size(); ++i) out[i] = magicPrefix[i];
  for (std::size_t i = 0; i + 1 < N; ++i) out[magicPrefix.size() + i] = postfix[i];
  Internal::writeZeroPadded(out + marker, Capacity, sizeFieldWidth);
  constexpr std::size_t run = 65536;
  for (std::size_t start = marker + sizeFieldWidth; start < size; start += run)
    for (std::size_t i = start; i < size && i < start + run; ++i) out[i] = '0';
  return bytes;
}

// dummySpaceWith with the postfix "ZK".
template <std::int64_t Capacity>
[[nodiscard]] constexpr auto dummySpace() {
  return dummySpaceWith<Capacity>(defaultPostfix);
}

// ---------------------------------------------------------------------------------------
// Reading a space at run time
// ---------------------------------------------------------------------------------------

// The payload of the bytes that start at a size field: the first 20 bytes are the field
// (all of b when it is shorter, the area then being empty) and the rest is the area.
// The field is read as optional leading white space, an optional "-" and decimal digits,
// ignoring whatever follows; n of 0 or less gives an empty payload, otherwise the first
// min(n, area length) bytes of the area, as a view into b. No number, or a number that
// does not fit 64 bits: the getInner corrupted-space error.
[[nodiscard]] std::string_view getInner(std::string_view b);

namespace Internal {

// The payload of a reserved block (as built by dummySpaceWith), read through opaque().
template <std::int64_t Capacity, std::size_t L>
std::string_view readReserved(const std::array<char, L>& block) {
  constexpr std::size_t start = L - sizeFieldWidth - static_cast<std::size_t>(Capacity);
  return getInner(std::string_view(opaque(block.data()) + start, L - start));
}

}  // namespace Internal

// Reserves a dummy space of `capacity` bytes (an integer constant, 0 or more) with the
// postfix "ZK" (INLAY_DUMMY_SPACE) or the given string literal (INLAY_DUMMY_SPACE_WITH),
// and yields its payload as a std::string_view over the program's own bytes: capacity
// bytes '0' as built, the injected payload afterwards. Each use site reserves one block
// of writable, constant-initialised data, which the program file holds contiguously;
// nothing runs at start-up.
#define INLAY_DUMMY_SPACE_WITH(postfix, capacity)                                             \
  ([]() -> ::std::string_view {                                                               \
    static constinit auto inlayReserved = ::Data::Inlay::dummySpaceWith<(capacity)>(postfix); \
    return ::Data::Inlay::Internal::readReserved<(capacity)>(inlayReserved);                  \
  }())
#define INLAY_DUMMY_SPACE(capacity) INLAY_DUMMY_SPACE_WITH(::Data::Inlay::defaultPostfix, capacity)

// ---------------------------------------------------------------------------------------
// Injection
// ---------------------------------------------------------------------------------------

// The program with the payload put into its first dummy space whose marker is "qx" and
// the postfix, or nothing when the payload is longer than the space's recorded size.
// The result has the program's length. O(n): one search and one copy of the program.
[[nodiscard]] std::optional<std::string> injectWith(std::string_view postfix,
                                                    std::string_view payload,
                                                    std::string_view program);

// injectWith with the postfix "ZK".
[[nodiscard]] std::optional<std::string> inject(std::string_view payload, std::string_view program);

// Reads the source file, injects the payload and writes the result to the destination.
// The bytes go to a new file beside the destination that is then renamed over it, so
// the destination is either replaced whole or left as it was. An existing destination
// keeps its permission bits (not its owner, and a hard link to it keeps the old bytes;
// a symbolic link is followed, its target replaced); a new one gets 0666 under the
// umask. Nothing is created when the injection fails.
void injectFileWith(std::string_view postfix, std::string_view payload, const std::string& source,
                    const std::string& destination);

// injectFileWith with the postfix "ZK".
void injectFile(std::string_view payload, const std::string& source,
                const std::string& destination);

}  // namespace Data::Inlay
