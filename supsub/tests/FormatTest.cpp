// Tests of formatSupsub: the markup rules on whole texts (UTF-8 and char32_t), the
// on-demand range over forward, single-pass and unbounded input, and the unclosed
// brace group failing only when the output reaches it.
#include "Data/Char/Supsub.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Data::Char::Supsub;

std::u32string render(std::u32string_view in) {
  auto out = formatSupsub(in);
  return std::u32string(out.begin(), out.end());
}

// A single-pass reader over a text: copies share the reading position, as with a
// stream, so the range must not read anything twice.
class SinglePass {
 public:
  using value_type = char32_t;
  using difference_type = std::ptrdiff_t;

  SinglePass() = default;
  explicit SinglePass(std::u32string_view text)
      : text_(std::make_shared<std::u32string_view>(text)) {}
  char32_t operator*() const { return text_->front(); }
  SinglePass& operator++() {
    text_->remove_prefix(1);
    return *this;
  }
  void operator++(int) { ++*this; }
  friend bool operator==(const SinglePass& a, std::default_sentinel_t) { return a.text_->empty(); }
  // What no copy has read yet.
  std::u32string_view unread() const { return *text_; }

 private:
  std::shared_ptr<std::u32string_view> text_;
};
static_assert(std::input_iterator<SinglePass> && !std::forward_iterator<SinglePass>);
static_assert(std::ranges::input_range<FormatSupsub<const char32_t*, const char32_t*>> &&
              std::ranges::input_range<FormatSupsub<SinglePass, std::default_sentinel_t>>);

std::u32string renderSinglePass(std::u32string_view in) {
  std::u32string out;
  for (char32_t c : formatSupsub(SinglePass(in), std::default_sentinel)) out.push_back(c);
  return out;
}

struct Case {
  std::u32string_view in, out;
};

const Case cases[] = {
    {U"", U""},
    {U"plain text", U"plain text"},
    {U"x^2", U"x²"},
    {U"H_2O", U"H₂O"},
    {U"e^{i+1}", U"eⁱ⁺¹"},
    {U"a^", U"a^"},
    {U"_", U"_"},
    {U"^^", U"^"},
    {U"^}", U"}"},
    {U"_{}x", U"x"},
    {U"^{}", U""},
    {U"^{a{b}c}", U"ᵃ{ᵇc}"},                         // no nesting: the group ends at the first '}'
    {U"^{a^b_c}", U"ᵃ^ᵇ_ᶜ"},                         // inside a group nothing is markup
    {U"^q^C_b", U"qCb"},                             // no table entry: the character itself
    {U"^{}^{}_{}", U""},                             // empty groups one after another
    {U"x^é_€", U"xé€"},                              // characters beyond ASCII stay as they are
    {U"2^10 = 1024, x_{n-1}", U"2¹0 = 1024, xn₋₁"},  // one character after ^; no subscript n
};

// The UTF-8 form of a text of code points below 0x10000.
std::string utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return out;
}

TEST(FormatSupsub, RendersMarkupTheSameInEveryForm) {
  for (const Case& c : cases) {
    EXPECT_EQ(render(c.in), c.out) << utf8(c.in);
    EXPECT_EQ(renderSinglePass(c.in), c.out) << utf8(c.in);
    EXPECT_EQ(formatSupsub(utf8(c.in)), utf8(c.out));
  }
}

TEST(FormatSupsub, WholeUtf8TextCarriesOtherBytesThrough) {
  const std::pair<std::string, std::string> bytes[] = {
      {"e^{i\xCF\x80}", "e\xE2\x81\xB1\xCF\x80"},   // π inside a group stays π
      {"^\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},  // a four-byte character after ^
      {"a^\xFF\xB2", "a\xFF\xB2"},                  // invalid bytes pass through, 0xB2 is not ²
      {"_\xE2\x82", "\xE2\x82"},                    // a truncated sequence too
      {std::string("^\0x", 3), std::string("\0x", 2)},  // zero is an ordinary character
  };
  for (const auto& [in, out] : bytes) EXPECT_EQ(formatSupsub(in), out) << in;
}

// Reads the lazy output of `in` one character at a time into `out` until it ends or
// throws; returns the failure message, or "" when the output ended.
template <class Range>
std::string readUntilFailure(Range&& range, std::u32string& out) {
  try {
    for (auto it = range.begin(); it != range.end(); ++it) out.push_back(*it);
  } catch (const support::FatalError& e) {
    return e.what();
  }
  return "";
}

TEST(FormatSupsub, UnclosedGroupFailsOnlyWhenReachedAfterTheTextBefore) {
  const Case failing[] = {
      {U"ab^{cd", U"ab"},
      {U"^{", U""},
      {U"x_2 y_{", U"x₂ y"},
      {U"^{a}b^{c{d", U"ᵃb"},
  };
  for (const Case& c : failing) {
    std::u32string forwardOut, singlePassOut;
    auto forward = formatSupsub(c.in);
    EXPECT_EQ(readUntilFailure(forward, forwardOut), "formatSupsub: unclosed brace group");
    EXPECT_EQ(forwardOut, c.out);
    auto singlePass = formatSupsub(SinglePass(c.in), std::default_sentinel);
    EXPECT_EQ(readUntilFailure(singlePass, singlePassOut), "formatSupsub: unclosed brace group");
    EXPECT_EQ(singlePassOut, c.out);
    EXPECT_THROW((void)formatSupsub(std::string(c.in.begin(), c.in.end())), support::FatalError);
  }
  // The read that failed fails again.
  auto range = formatSupsub(std::u32string_view(U"ab^{cd"));
  auto it = range.begin();
  ++it;
  EXPECT_EQ(*it, U'b');
  EXPECT_THROW(++it, support::FatalError);
  EXPECT_THROW(++it, support::FatalError);
}

TEST(FormatSupsub, ReadsTheInputOnlyAsFarAsTheOutputRead) {
  const SinglePass input(U"ab^2_{xy}c");
  auto range = formatSupsub(input, std::default_sentinel);
  auto it = range.begin();
  const std::u32string_view steps[] = {U"b^2_{xy}c", U"^2_{xy}c", U"_{xy}c", U"c", U"c", U""};
  const std::u32string_view outputs = U"ab²ₓyc";
  for (std::size_t i = 0; i < outputs.size(); ++i, ++it) {
    ASSERT_NE(it, range.end());
    EXPECT_EQ(*it, outputs[i]);
    // A group is read to its '}' when its first character is reached, no further.
    EXPECT_EQ(input.unread(), steps[i]) << i;
  }
  EXPECT_EQ(it, range.end());
}

// An endless forward input: the text repeated forever.
class Cycle {
 public:
  using value_type = char32_t;
  using difference_type = std::ptrdiff_t;

  Cycle() = default;
  explicit Cycle(std::u32string_view text) : text_(text) {}
  char32_t operator*() const { return text_[at_]; }
  Cycle& operator++() {
    at_ = (at_ + 1) % text_.size();
    ++reads_;
    return *this;
  }
  Cycle operator++(int) {
    Cycle before = *this;
    ++*this;
    return before;
  }
  bool operator==(const Cycle& o) const { return reads_ == o.reads_; }
  std::size_t reads() const { return reads_; }

 private:
  std::u32string_view text_;
  std::size_t at_ = 0, reads_ = 0;
};
static_assert(std::forward_iterator<Cycle>);

TEST(FormatSupsub, UnboundedInputIsRenderedOnDemand) {
  auto range = formatSupsub(Cycle(U"x^2+e^{ab}; "), std::unreachable_sentinel);
  std::u32string out;
  for (auto it = range.begin(); out.size() < 3 * 8; ++it) out.push_back(*it);
  EXPECT_EQ(out, U"x²+eᵃᵇ; x²+eᵃᵇ; x²+eᵃᵇ; ");
}

}  // namespace
