// docs/examples/supsub.cpp: single characters, markup over a whole UTF-8 text, the
// on-demand range over an endless input, and an unclosed group delivering the text
// before it. Prints what it sees; exits non-zero when a result is not the expected one.
#include <Data/Char/Supsub.hpp>

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

using namespace Data::Char::Supsub;

namespace {

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

// A text repeated forever: an input with no end.
class Repeat {
 public:
  using value_type = char32_t;
  using difference_type = std::ptrdiff_t;
  Repeat() = default;
  explicit Repeat(std::u32string_view text) : text_(text) {}
  char32_t operator*() const { return text_[at_ % text_.size()]; }
  Repeat& operator++() {
    ++at_;
    return *this;
  }
  Repeat operator++(int) {
    Repeat before = *this;
    ++at_;
    return before;
  }
  bool operator==(const Repeat&) const = default;

 private:
  std::u32string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

int main() {
  check(superscript(U'2') == U'²' && subscript(U'x') == U'ₓ',
        "superscript 2 is ², subscript x is ₓ");
  check(superscript(U'q') == U'q', "a character without a superscript form stays itself");

  const std::string formula = formatSupsub("E = mc^2, H_2O, e^{i+1}");
  std::printf("%s\n", formula.c_str());
  check(formula == "E = mc², H₂O, eⁱ⁺¹", "markup over a UTF-8 text");

  // Endless input: only what is read is rendered.
  auto squares = formatSupsub(Repeat(U"n^2 "), std::unreachable_sentinel);
  std::u32string first;
  for (auto it = squares.begin(); first.size() < 9; ++it) first.push_back(*it);
  check(first == U"n² n² n² ", "the first characters of an endless rendering");

  // An unclosed group: the text before it comes first, then the error.
  std::u32string before;
  std::string error;
  auto broken = formatSupsub(std::u32string_view(U"x_1 + x_{2"));
  try {
    for (char32_t c : broken) before.push_back(c);
  } catch (const support::FatalError& e) {
    error = e.what();
  }
  std::printf("error: %s\n", error.c_str());
  check(before == U"x₁ + x" && error == "formatSupsub: unclosed brace group",
        "an unclosed group fails after the text before it");
  return failures == 0 ? 0 : 1;
}
