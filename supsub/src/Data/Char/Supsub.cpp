// Data/Char/Supsub.cpp: the table views and the whole-text UTF-8 form of formatSupsub.
#include "Data/Char/Supsub.hpp"

#include <cstdint>

#include "support/Utf8.hpp"

namespace Data::Char::Supsub {

std::span<const TableEntry> superscriptTable() noexcept { return detail::superscriptPairs; }
std::span<const TableEntry> subscriptTable() noexcept { return detail::subscriptPairs; }

namespace {

// Bytes at or above 0x80 travel through the markup as values beyond the last code
// point, so they are neither keys nor markup and cannot be mistaken for a replacement
// (some replacements, such as U+00B2, are below 0x100). Every key and markup
// character is ASCII, so rendering byte by byte gives the same text as rendering
// the decoded characters, and bytes that are not valid UTF-8 pass through unchanged.
constexpr char32_t rawByteBase = 0x110000;

class WidenedBytes {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char32_t;
  using difference_type = std::ptrdiff_t;

  WidenedBytes() = default;
  explicit WidenedBytes(const char* at) : at_(at) {}

  char32_t operator*() const noexcept {
    const auto b = static_cast<unsigned char>(*at_);
    return b < 0x80 ? b : rawByteBase + b;
  }
  WidenedBytes& operator++() noexcept {
    ++at_;
    return *this;
  }
  WidenedBytes operator++(int) noexcept {
    WidenedBytes before = *this;
    ++at_;
    return before;
  }
  friend bool operator==(const WidenedBytes&, const WidenedBytes&) = default;

 private:
  const char* at_ = nullptr;
};
static_assert(std::forward_iterator<WidenedBytes>);

}  // namespace

std::string formatSupsub(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 2);
  for (char32_t c :
       formatSupsub(WidenedBytes(utf8.data()), WidenedBytes(utf8.data() + utf8.size())))
    if (c >= rawByteBase)
      out.push_back(static_cast<char>(c - rawByteBase));
    else
      support::appendUtf8(out, c);
  return out;
}

}  // namespace Data::Char::Supsub
