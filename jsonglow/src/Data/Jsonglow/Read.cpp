// The fast reader of well-formed JSON text (see Read.hpp). Strings are scanned
// sixteen bytes at a time for the bytes that need a look (quote, backslash, control
// characters, non-ASCII); each non-ASCII sequence is checked where it is met, so the
// text of every string is validated exactly once. Numbers of up to 18 digits become
// Scientific values here; longer ones go to the scientific library's reader. Members
// are put in key order by sorting their positions, so each moves once.
#include "Read.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ScalarText.hpp"
#include "TrustedBuild.hpp"
#include "support/Utf8.hpp"

namespace Data::Jsonglow::detail {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a string byte can be copied as it is: not the closing quote, not the start
// of an escape, not a control character and not part of a multi-byte sequence.
bool isPlain(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x20 && b < 0x80 && b != '"' && b != '\\';
}

// The first byte at or after p that is not plain, or end.
const char* skipPlain(const char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    const unsigned mask = specialBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), true);
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p != end && isPlain(*p)) ++p;
  return p;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  std::optional<Value> read() {
    skipSpace();
    for (;;) {
      // A value starts at p_.
      if (p_ == end_) return std::nullopt;
      switch (*p_) {
        case '{':
          ++p_;
          skipSpace();
          if (p_ != end_ && *p_ == '}') {
            ++p_;
            TrustedBuild::emplaceBack<0>(values_);
            break;
          }
          open_.push_back(Open{values_.size(), keys_.size(), true});
          if (!readKey()) return std::nullopt;
          continue;
        case '[':
          ++p_;
          skipSpace();
          if (p_ != end_ && *p_ == ']') {
            ++p_;
            TrustedBuild::emplaceBack<1>(values_);
            break;
          }
          open_.push_back(Open{values_.size(), keys_.size(), false});
          continue;
        case '"': {
          if (!readString(TrustedBuild::emplaceBack<2>(values_))) return std::nullopt;
          break;
        }
        case 't':
          if (!readWord("true")) return std::nullopt;
          TrustedBuild::emplaceBack<4>(values_, true);
          break;
        case 'f':
          if (!readWord("false")) return std::nullopt;
          TrustedBuild::emplaceBack<4>(values_, false);
          break;
        case 'n':
          if (!readWord("null")) return std::nullopt;
          values_.emplace_back();
          break;
        default:
          if (!readNumber()) return std::nullopt;
          break;
      }
      // After a value: close what ends here, up to the next value or the end.
      for (;;) {
        skipSpace();
        if (open_.empty()) {
          if (p_ != end_) return std::nullopt;
          return std::move(values_.back());
        }
        if (p_ == end_) return std::nullopt;
        const Open o = open_.back();
        if (*p_ == ',') {
          ++p_;
          skipSpace();
          if (o.isObject && !readKey()) return std::nullopt;
          break;
        }
        if (*p_ != (o.isObject ? '}' : ']')) return std::nullopt;
        ++p_;
        open_.pop_back();
        close(o);
      }
    }
  }

 private:
  // An object or array being read: where its values, and its keys, start on the stacks.
  struct Open {
    std::size_t valueStart;
    std::size_t keyStart;
    bool isObject;
  };

  void skipSpace() {
    while (p_ != end_ && isSpace(*p_)) ++p_;
  }

  bool readWord(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::memcmp(p_, word.data(), word.size()) != 0)
      return false;
    p_ += word.size();
    return true;
  }

  // A key, the colon and the white space up to its value.
  bool readKey() {
    if (p_ == end_ || *p_ != '"') return false;
    keys_.emplace_back();
    if (!readString(keys_.back())) return false;
    skipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    skipSpace();
    return true;
  }

  // The string whose opening quote is at p_, unescaped into `out`.
  bool readString(std::string& out) {
    const char* const start = ++p_;
    for (;;) {
      p_ = skipPlain(p_, end_);
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.assign(start, p_);
        ++p_;
        return true;
      }
      if (c == '\\') break;
      if (c < 0x80 || !skipSequence()) return false;
    }
    // With escapes: the text is built piece by piece from here on.
    out.assign(start, p_);
    for (;;) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        if (!readEscape(out)) return false;
      } else {
        const char* const sequence = p_;
        if (c < 0x80 || !skipSequence()) return false;
        out.append(sequence, p_);
      }
      const char* const run = p_;
      p_ = skipPlain(p_, end_);
      out.append(run, p_);
      if (p_ == end_) return false;
    }
  }

  // Passes the well-formed UTF-8 sequence of two to four bytes at p_.
  bool skipSequence() {
    const support::Utf8Step step =
        support::decodeUtf8(std::string_view(p_, static_cast<std::size_t>(end_ - p_)), 0);
    if (!step.valid) return false;
    p_ += step.length;
    return true;
  }

  // The escape whose backslash is at p_. A \u escape of a high surrogate must be
  // followed by one of a low surrogate; a low surrogate alone is refused.
  bool readEscape(std::string& out) {
    ++p_;
    if (p_ == end_) return false;
    char simple = 0;
    switch (*p_) {
      case '"': simple = '"'; break;
      case '\\': simple = '\\'; break;
      case '/': simple = '/'; break;
      case 'b': simple = '\b'; break;
      case 'f': simple = '\f'; break;
      case 'n': simple = '\n'; break;
      case 'r': simple = '\r'; break;
      case 't': simple = '\t'; break;
      case 'u': break;
      default: return false;
    }
    ++p_;
    if (simple != 0) {
      out.push_back(simple);
      return true;
    }
    char32_t cp = 0;
    if (!readHex(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      char32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!readHex(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    support::appendUtf8(out, cp);
    return true;
  }

  bool readHex(char32_t& cp) {
    if (end_ - p_ < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const int d = hexDigit(p_[i]);
      if (d < 0) return false;
      cp = cp * 16 + static_cast<char32_t>(d);
    }
    p_ += 4;
    return true;
  }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
  bool readNumber() {
    const char* const start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !isDigit(*p_)) return false;
    std::uint64_t m = 0;  // the digits while there are at most 18 of them
    std::size_t digits = 0;
    auto takeDigits = [&] {
      for (; p_ != end_ && isDigit(*p_); ++p_, ++digits)
        if (digits < 18) m = m * 10 + static_cast<std::uint64_t>(*p_ - '0');
    };
    if (*p_ == '0')
      ++p_, ++digits;
    else
      takeDigits();
    std::int64_t exponent = 0;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
      const std::size_t before = digits;
      takeDigits();
      exponent = -static_cast<std::int64_t>(digits - before);
    }
    bool small = digits <= 18;
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      bool negativeExponent = false;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) negativeExponent = *p_++ == '-';
      if (p_ == end_ || !isDigit(*p_)) return false;
      std::int64_t written = 0;
      std::size_t exponentDigits = 0;
      for (; p_ != end_ && isDigit(*p_); ++p_, ++exponentDigits)
        if (exponentDigits < 18) written = written * 10 + (*p_ - '0');
      if (exponentDigits > 18) small = false;
      exponent += negativeExponent ? -written : written;
    }
    if (small) {
      const auto c = static_cast<std::int64_t>(m);
      TrustedBuild::emplaceBack<3>(values_, negative ? -c : c, exponent);
      return true;
    }
    std::optional<Data::Scientific::Scientific> x = Data::Scientific::readScientific(
        std::string_view(start, static_cast<std::size_t>(p_ - start)));
    if (!x) return false;
    TrustedBuild::emplaceBack<3>(values_, std::move(*x));
    return true;
  }

  // Moves the items of the compound that ends here from the stacks into its node.
  void close(const Open& o) {
    const std::size_t count = values_.size() - o.valueStart;
    Value* const values = values_.data() + o.valueStart;
    if (o.isObject) {
      std::string* const keys = keys_.data() + o.keyStart;
      sortKeys(keys, count);
      ObjectNode* body = ObjectNode::allocate(count);
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t k = order_[i].index;
        // Of a repeated key, the value given last: the last of its run in the order.
        if (i + 1 < count && keys[order_[i + 1].index] == keys[k]) continue;
        body->emplace(std::move(keys[k]), std::move(values[k]));
      }
      keys_.resize(o.keyStart);
      values_.resize(o.valueStart);
      values_.push_back(TrustedBuild::adopt(body));
    } else {
      ArrayNode* body = ArrayNode::allocate(count);
      for (std::size_t i = 0; i < count; ++i) body->emplace(std::move(values[i]));
      values_.resize(o.valueStart);
      values_.push_back(TrustedBuild::adopt(body));
    }
  }

  // A key in the member order: its first eight bytes as a big-endian number (zeros
  // past its end), which settles most comparisons, and where it was read.
  struct KeyOrder {
    std::uint64_t prefix;
    std::size_t index;
  };

  // order_ = the positions 0..count-1, stably sorted by the byte order of their keys.
  void sortKeys(const std::string* keys, std::size_t count) {
    order_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      std::uint64_t word = 0;
      std::memcpy(&word, keys[i].data(), std::min<std::size_t>(8, keys[i].size()));
      order_[i] = KeyOrder{__builtin_bswap64(word), i};
    }
    auto less = [keys](const KeyOrder& a, const KeyOrder& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      return keys[a.index] < keys[b.index];
    };
    if (count > 16) {
      std::stable_sort(order_.begin(), order_.end(), less);
      return;
    }
    for (std::size_t i = 1; i < count; ++i) {
      const KeyOrder x = order_[i];
      std::size_t j = i;
      for (; j > 0 && less(x, order_[j - 1]); --j) order_[j] = order_[j - 1];
      order_[j] = x;
    }
  }

  const char* p_;
  const char* const end_;
  std::vector<Value> values_;      // finished values of the open compounds, in order
  std::vector<std::string> keys_;  // keys of the open objects, in order
  std::vector<Open> open_;
  std::vector<KeyOrder> order_;  // the member order of the object being closed
};

}  // namespace

std::optional<Value> readWellFormed(std::string_view text) { return Reader(text).read(); }

}  // namespace Data::Jsonglow::detail
