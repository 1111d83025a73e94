// Fuzz target: formatSupsub's markup on arbitrary bytes. The same input is rendered
// three ways, which must agree character for character: the whole-text UTF-8 form,
// the on-demand range over a forward input (scanning ahead for '}'), and the range
// over a single-pass input (buffering the group). Where one fails with the unclosed
// group error, all must, and the on-demand ranges must have delivered the same
// characters first. Any other exception, or a disagreement, is a finding.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "Data/Char/Supsub.hpp"
#include "support/Utf8.hpp"

namespace {

using namespace Data::Char::Supsub;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// A single-pass reader over code points.
class SinglePass {
 public:
  using value_type = char32_t;
  using difference_type = std::ptrdiff_t;
  SinglePass() = default;
  explicit SinglePass(std::u32string_view* text) : text_(text) {}
  char32_t operator*() const { return text_->front(); }
  SinglePass& operator++() {
    text_->remove_prefix(1);
    return *this;
  }
  void operator++(int) { ++*this; }
  friend bool operator==(const SinglePass& a, std::default_sentinel_t) { return a.text_->empty(); }

 private:
  std::u32string_view* text_ = nullptr;
};

// Reads the whole range into out; true when it ended, false when the group failed.
template <class Range>
bool drain(Range&& range, std::u32string& out) {
  try {
    for (auto it = range.begin(); it != range.end(); ++it) out.push_back(*it);
    return true;
  } catch (const support::FatalError& e) {
    check(std::string_view(e.what()) == unclosedBraceGroup);
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The bytes as code points, each invalid byte taken on its own as U+FFFD.
  std::u32string text;
  for (std::size_t i = 0; i < bytes.size();) {
    const support::Utf8Step step = support::decodeUtf8(bytes, i);
    text.push_back(step.valid ? step.codePoint : U'\uFFFD');
    i += step.length;
  }

  std::u32string forwardOut, singleOut;
  const bool forwardEnded = drain(formatSupsub(std::u32string_view(text)), forwardOut);
  std::u32string_view rest = text;
  const bool singleEnded = drain(formatSupsub(SinglePass(&rest), std::default_sentinel), singleOut);
  check(forwardEnded == singleEnded && forwardOut == singleOut);
  check(forwardOut.size() <= text.size());

  std::string whole;
  bool wholeEnded = true;
  try {
    whole = formatSupsub(bytes);
  } catch (const support::FatalError& e) {
    check(std::string_view(e.what()) == unclosedBraceGroup);
    wholeEnded = false;
  }
  check(wholeEnded == forwardEnded);
  if (wholeEnded && support::isValidUtf8(bytes)) {
    std::string expected;
    for (char32_t c : forwardOut) support::appendUtf8(expected, c);
    check(whole == expected);
  }
  return 0;
}
