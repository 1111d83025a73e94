// Data/Idmint/Internal/Builder.hpp: feeding the bytes of wider values, most
// significant first, to consumers that take one byte at a time.
//
//   using namespace Data::Idmint::Internal;
//   auto consumer = buildFromBytes(4);                       // takes 16 bytes
//   UUID u = Builder::feed(Builder::feed(consumer, std::uint64_t{w1}), std::uint64_t{w2});
//
// A consumer of arity n is a callable that, given one std::uint8_t, yields a consumer
// of arity n - 1; the consumer of arity 1, given its last byte, yields the final
// result. feed(c, x) gives c the bytes of x in order and returns what c yields after
// them: a consumer of smaller arity, or the result when x supplies the last bytes.
// Feeding a value with more bytes than the consumer still takes does not compile.
//
// The byte sources (ByteSource<T>, T's byte count and its i-th byte):
//   std::uint8_t 1, std::uint16_t 2, std::uint32_t 4, std::uint64_t 8;
//   a signed int, long or long long: 4, the low 32 bits of its two's complement;
//   ThreeByte (Data/Idmint/Internal.hpp): 3, the low 24 bits of the wrapped integer.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Data::Idmint::Internal::Builder {

// ---------------------------------------------------------------------------------------
// Byte sources
//
// A specialisation gives `static constexpr std::size_t size` and
// `static constexpr std::uint8_t byte(const T&, std::size_t i)`, byte 0 first.
// ---------------------------------------------------------------------------------------

template <class T, class = void>
struct ByteSource;

namespace detail {

// The value's low `Size` bytes, most significant first.
template <std::size_t Size, class T>
struct BigEndianBytes {
  static constexpr std::size_t size = Size;
  static constexpr std::uint8_t byte(const T& x, std::size_t i) noexcept {
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(x) >> (8 * (Size - 1 - i)));
  }
};

}  // namespace detail

template <class T>
  requires(std::unsigned_integral<T> && !std::same_as<T, bool> &&
           (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8))
struct ByteSource<T> : detail::BigEndianBytes<sizeof(T), T> {};

template <class T>
  requires(std::signed_integral<T> && (sizeof(T) == 4 || sizeof(T) == 8))
struct ByteSource<T> : detail::BigEndianBytes<4, T> {};

template <class T>
concept Source = requires(const T& x) {
  { ByteSource<T>::size } -> std::convertible_to<std::size_t>;
  { ByteSource<T>::byte(x, std::size_t{0}) } -> std::same_as<std::uint8_t>;
};

// ---------------------------------------------------------------------------------------
// Consumers
//
// ByteConsumer<Arity, Total, Done> has taken Total - Arity bytes and takes Arity more;
// with the last one it returns done(all Total bytes). consumeBytes<N>(done) is the
// consumer that has taken none.
// ---------------------------------------------------------------------------------------

template <std::size_t Arity, std::size_t Total, class Done>
  requires(Arity >= 1 && Arity <= Total)
class ByteConsumer {
 public:
  static constexpr std::size_t arity = Arity;

  constexpr ByteConsumer(Done done, const std::array<std::uint8_t, Total>& bytes = {})
      : done_(std::move(done)), bytes_(bytes) {}

  [[nodiscard]] constexpr auto operator()(std::uint8_t b) const {
    std::array<std::uint8_t, Total> bytes = bytes_;
    bytes[Total - Arity] = b;
    if constexpr (Arity == 1)
      return done_(bytes);
    else
      return ByteConsumer<Arity - 1, Total, Done>(done_, bytes);
  }

 private:
  Done done_;
  std::array<std::uint8_t, Total> bytes_;
};

template <std::size_t N, class Done>
[[nodiscard]] constexpr ByteConsumer<N, N, Done> consumeBytes(Done done) {
  return ByteConsumer<N, N, Done>(std::move(done));
}

namespace detail {

template <class C, class T, std::size_t... I>
constexpr auto feedBytes(const C& consumer, const T& x, std::index_sequence<I...>) {
  if constexpr (sizeof...(I) == 0) {
    return consumer;
  } else {
    // One byte, then the rest to whatever the consumer yields.
    constexpr std::size_t first = ByteSource<T>::size - sizeof...(I);
    return feedBytes(consumer(ByteSource<T>::byte(x, first)), x,
                     std::make_index_sequence<sizeof...(I) - 1>{});
  }
}

}  // namespace detail

// Gives consumer the bytes of x, most significant first.
template <class C, Source T>
[[nodiscard]] constexpr auto feed(const C& consumer, const T& x) {
  return detail::feedBytes(consumer, x, std::make_index_sequence<ByteSource<T>::size>{});
}

}  // namespace Data::Idmint::Internal::Builder
