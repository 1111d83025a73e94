// Data/Scientific/parts/Builder.hpp: the appender that the byte-builder and text-builder
// renderings of decimal numbers return, and the laid-out form of one number they and
// formatScientific share. Users include Data/ByteString/Builder/Scientific.hpp or
// Data/Text/Lazy/Builder/Scientific.hpp; this header is their common part.
//
//   Builder b = Data::Text::Lazy::Builder::Scientific::scientificBuilder(x);
//   std::string out = "n=";
//   b.appendTo(out);                // "n=1.5"; running it again appends it again
//
// A builder is made with the number already laid out: its digits found, any rounding
// done and the text split into pieces (single characters, constant strings, runs of
// digits, runs of zeros, the exponent). Running it only appends those pieces, so it
// can be run any number of times, on any thread, and always appends the same text.
// A byte builder's bytes and a text builder's UTF-8 text are the same characters,
// all ASCII.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Data/Scientific.hpp"

namespace Data::Scientific {

namespace detail {

enum class PieceKind : std::uint8_t { Literal, Digits, Zeros, Exponent };

// Literal: `length` characters at `text`; Digits: `length` digits of the rendering's
// digit text from `start`; Zeros: `length` '0' characters; Exponent: the rendering's
// exponent in decimal.
struct Piece {
  PieceKind kind;
  const char* text;
  std::uint64_t start;
  std::uint64_t length;
};

// One number laid out. Short digit texts are stored inline.
class Rendering {
 public:
  void appendTo(std::string& out) const;
  [[nodiscard]] std::string_view digits() const noexcept {
    return large_ ? std::string_view(largeDigits_) : std::string_view(smallDigits_, smallLength_);
  }

  // Filled by layOut (in the library).
  static constexpr int maxPieces = 8;
  static constexpr std::size_t smallCapacity = 40;
  Piece pieces[maxPieces] = {};
  int pieceCount = 0;
  std::uint64_t size = 0;  // the characters appended
  __int128 exponent = 0;
  char smallDigits_[smallCapacity] = {};
  std::uint32_t smallLength_ = 0;
  bool large_ = false;
  std::string largeDigits_;
};

// Lays out x in `format` with an optional count of decimals. `emptyDigitsMessage` is
// the renderer's own message for the never-reached empty digit list.
void layOut(Rendering& r, FloatFormat format, std::optional<std::int64_t> decimals,
            const Scientific& x, const char* emptyDigitsMessage);

}  // namespace detail

// Appends the characters of the numbers it was made from, in order. The default
// builder appends nothing; `+` concatenates.
class Builder {
 public:
  Builder() = default;
  explicit Builder(const detail::Rendering& r) : parts_{r} {}

  void appendTo(std::string& out) const;
  // The characters, appended to an empty string.
  [[nodiscard]] std::string toString() const;

  Builder& operator+=(const Builder& other);
  friend Builder operator+(Builder a, const Builder& b) { return a += b; }

 private:
  std::vector<detail::Rendering> parts_;
};

}  // namespace Data::Scientific
