// The fast reader of well-formed JSON text (see Read.hpp). Strings are scanned
// sixteen bytes at a time for the bytes that need a look (quote, backslash, control
// characters, non-ASCII); each non-ASCII sequence is checked where it is met, so the
// text of every string is validated exactly once. Numbers whose digits fit a machine
// integer become Scientific values here; longer ones go to the scientific library's
// reader. Until its object or array ends, an item waits on the reader's stack as
// plain bytes (a string as the place of its text, a number as its coefficient and
// exponent); each is then built once, where it stays, in the node, members in key
// order.
#include "Read.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Chunks.hpp"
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

#if defined(__SSE2__)
// How many of the sixteen bytes in v, from the first, are decimal digits.
unsigned leadingDigits(__m128i v) {
  const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1)),
                                      _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1)));
  return static_cast<unsigned>(__builtin_ctz(~static_cast<unsigned>(_mm_movemask_epi8(digit))));
}
#endif

// The value of the first n (1 to 8) bytes of `chunk`, decimal digits loaded from text
// (the first in the lowest byte): they are moved up behind '0's to make eight digits,
// which are then combined in pairs, fours and eights by three multiplications.
std::uint32_t eightDigits(std::uint64_t chunk, unsigned n) {
  const std::uint64_t zeros = 0x3030303030303030;
  if (n < 8) chunk = (chunk << (8 * (8 - n))) | (zeros >> (8 * n));
  chunk -= zeros;
  chunk = chunk * 10 + (chunk >> 8);
  const std::uint64_t mask = 0x000000FF000000FF;
  chunk = ((chunk & mask) * (100 + (1000000ULL << 32)) +
           ((chunk >> 16) & mask) * (1 + (10000ULL << 32))) >>
          32;
  return static_cast<std::uint32_t>(chunk);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A string as read: its bytes in the text itself when it holds no escape, otherwise
// its unescaped bytes in the reader's scratch buffer (by offset, as the buffer grows).
// Two words, so that it travels in registers.
struct TextRef {
  std::uintptr_t at;           // the address in the text, or the offset in the scratch buffer
  std::uint64_t sizeAndPlace;  // the size times two, plus one when in the scratch buffer

  static TextRef inText(const char* p, std::size_t size) noexcept {
    return TextRef{reinterpret_cast<std::uintptr_t>(p), std::uint64_t{size} << 1};
  }
  static TextRef inScratch(std::size_t offset, std::size_t size) noexcept {
    return TextRef{offset, (std::uint64_t{size} << 1) | 1};
  }
  // What readString returns for a string it refuses.
  static constexpr TextRef refused() noexcept { return TextRef{0, ~std::uint64_t{0}}; }
  [[nodiscard]] bool ok() const noexcept { return sizeAndPlace != ~std::uint64_t{0}; }
};

// A value read but not yet built: its items wait on the reader's stack, in a plain
// form that moves as bytes, until the object or array that holds them ends and they
// are built where they stay, in its node. An object or array is already built and
// held here by its node.
struct Pending {
  enum class Kind : std::uint8_t { Object, Array, String, Number, BigNumber, True, False, Null };
  Kind kind;
  // Object, Array: the node (null when empty). String: TextRef::at. Number: the
  // coefficient. BigNumber: its index among the reader's long numbers.
  std::uint64_t first;
  // String: TextRef::sizeAndPlace. Number: the exponent.
  std::int64_t second;
};

// A key as read, with its first eight bytes as a big-endian number (zeros past its
// end): the order of the prefixes is the order of the keys, unless they are equal.
struct Key {
  TextRef text;
  std::uint64_t prefix;
};

// The prefix of `key`, whose bytes may be read up to `limit`.
std::uint64_t keyPrefix(std::string_view key, const char* limit) {
  std::uint64_t word = 0;
  // Eight bytes in one load where there are eight to read, even past the key.
  if (limit - key.data() >= 8)
    std::memcpy(&word, key.data(), 8);
  else
    std::memcpy(&word, key.data(), std::min<std::size_t>(8, key.size()));
  word = __builtin_bswap64(word);
  if (key.size() >= 8) return word;
  return key.empty() ? 0 : word & (~std::uint64_t{0} << (8 * (8 - key.size())));
}

class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
    items_.reserve(64);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  // Nodes still on the stack (of a text refused half way, or of a build that threw)
  // are released.
  ~Reader() {
    for (Pending& it : items_) discard(it);
  }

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
            items_.push_back(Pending{Pending::Kind::Object, 0, 0});
            break;
          }
          open_.push_back(openHere(true));
          if (!readKey()) return std::nullopt;
          continue;
        case '[':
          ++p_;
          skipSpace();
          if (p_ != end_ && *p_ == ']') {
            ++p_;
            items_.push_back(Pending{Pending::Kind::Array, 0, 0});
            break;
          }
          open_.push_back(openHere(false));
          continue;
        case '"': {
          const TextRef t = readString();
          if (!t.ok()) return std::nullopt;
          items_.push_back(
              Pending{Pending::Kind::String, t.at, static_cast<std::int64_t>(t.sizeAndPlace)});
          break;
        }
        case 't':
          if (!readWord("true")) return std::nullopt;
          items_.push_back(Pending{Pending::Kind::True, 0, 0});
          break;
        case 'f':
          if (!readWord("false")) return std::nullopt;
          items_.push_back(Pending{Pending::Kind::False, 0, 0});
          break;
        case 'n':
          if (!readWord("null")) return std::nullopt;
          items_.push_back(Pending{Pending::Kind::Null, 0, 0});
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
          return build(items_.back());
        }
        if (p_ == end_) return std::nullopt;
        const bool isObject = open_.back().isObject;
        if (*p_ == ',') {
          ++p_;
          skipSpace();
          if (isObject && !readKey()) return std::nullopt;
          break;
        }
        if (*p_ != (isObject ? '}' : ']')) return std::nullopt;
        ++p_;
        const Open o = open_.back();
        open_.pop_back();
        close(o);
      }
    }
  }

 private:
  // An object or array being read: where its items, its keys, its unescaped texts and
  // its long numbers start on the reader's stacks.
  struct Open {
    std::size_t itemStart;
    std::size_t keyStart;
    std::size_t scratchStart;
    std::size_t bigStart;
    bool isObject;
  };

  Open openHere(bool isObject) const {
    return Open{items_.size(), keys_.size(), scratch_.size(), bigs_.size(), isObject};
  }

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
    const TextRef k = readString();
    if (!k.ok()) return false;
    // The first eight bytes are taken while they are at hand.
    const std::string_view v = view(k);
    const char* const limit = (k.sizeAndPlace & 1) != 0 ? scratch_.data() + scratch_.size() : end_;
    keys_.push_back(Key{k, keyPrefix(v, limit)});
    skipSpace();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    skipSpace();
    return true;
  }

  // The string whose opening quote is at p_: where its unescaped bytes are.
  TextRef readString() {
    const char* const start = ++p_;
    for (;;) {
      p_ = skipPlain(p_, end_);
      if (p_ == end_) return TextRef::refused();
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        const TextRef t = TextRef::inText(start, static_cast<std::size_t>(p_ - start));
        ++p_;
        return t;
      }
      if (c == '\\') break;
      if (c < 0x80 || !skipSequence()) return TextRef::refused();
    }
    // With escapes: the text is built piece by piece from here on.
    const std::size_t at = scratch_.size();
    scratch_.append(start, p_);
    for (;;) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return TextRef::inScratch(at, scratch_.size() - at);
      }
      if (c == '\\') {
        if (!readEscape(scratch_)) return TextRef::refused();
      } else {
        const char* const sequence = p_;
        if (c < 0x80 || !skipSequence()) return TextRef::refused();
        scratch_.append(sequence, p_);
      }
      const char* const run = p_;
      p_ = skipPlain(p_, end_);
      scratch_.append(run, p_);
      if (p_ == end_) return TextRef::refused();
    }
  }

  std::string_view view(TextRef t) const {
    const char* base =
        (t.sizeAndPlace & 1) != 0 ? scratch_.data() + t.at : reinterpret_cast<const char*>(t.at);
    return std::string_view(base, t.sizeAndPlace >> 1);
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
    std::uint64_t m = 0;  // the digits while there are at most 19 of them (below 2^64)
    std::size_t digits = 0;
    auto takeDigits = [&] {
#if defined(__SSE2__)
      // A run of digits that ends within the next sixteen bytes and keeps the count
      // within 19 is converted without a loop.
      if (end_ - p_ >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
        const unsigned run = leadingDigits(v);
        if (run < 16 && digits + run <= 19) {
          const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
          if (run <= 8) {
            if (run != 0) m = m * powersOfTen[run] + eightDigits(low, run);
          } else {
            const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(v, 8)));
            m = (m * powersOfTen[8] + eightDigits(low, 8)) * powersOfTen[run - 8] +
                eightDigits(high, run - 8);
          }
          p_ += run;
          digits += run;
          return;
        }
      }
#endif
      for (; p_ != end_ && isDigit(*p_); ++p_, ++digits)
        if (digits < 19) m = m * 10 + static_cast<std::uint64_t>(*p_ - '0');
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
    bool small = digits <= 19 && m <= static_cast<std::uint64_t>(INT64_MAX);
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
      items_.push_back(
          Pending{Pending::Kind::Number, static_cast<std::uint64_t>(negative ? -c : c), exponent});
      return true;
    }
    std::optional<Data::Scientific::Scientific> x = Data::Scientific::readScientific(
        std::string_view(start, static_cast<std::size_t>(p_ - start)));
    if (!x) return false;
    bigs_.push_back(std::move(*x));
    items_.push_back(Pending{Pending::Kind::BigNumber, bigs_.size() - 1, 0});
    return true;
  }

  // The Value of a pending item, built in place wherever the caller puts it; the item
  // gives up any node it held.
  Value build(Pending& it) {
    switch (it.kind) {
      case Pending::Kind::Object: {
        auto* node = reinterpret_cast<ObjectNode*>(std::exchange(it.first, 0));
        return TrustedBuild::make<0>(support::Ref<const ObjectNode>::adopt(node));
      }
      case Pending::Kind::Array: {
        auto* node = reinterpret_cast<ArrayNode*>(std::exchange(it.first, 0));
        return TrustedBuild::make<1>(support::Ref<const ArrayNode>::adopt(node));
      }
      case Pending::Kind::String:
        return TrustedBuild::make<2>(
            view(TextRef{it.first, static_cast<std::uint64_t>(it.second)}));
      case Pending::Kind::Number:
        return TrustedBuild::make<3>(static_cast<std::int64_t>(it.first), it.second);
      case Pending::Kind::BigNumber: return TrustedBuild::make<3>(std::move(bigs_[it.first]));
      case Pending::Kind::True: return TrustedBuild::make<4>(true);
      case Pending::Kind::False: return TrustedBuild::make<4>(false);
      case Pending::Kind::Null: break;
    }
    return Value();
  }

  // Releases the node a pending item holds, if any.
  static void discard(Pending& it) noexcept {
    if (it.kind == Pending::Kind::Object || it.kind == Pending::Kind::Array) {
      if (it.first == 0) return;
      if (it.kind == Pending::Kind::Object)
        (void)TrustedBuild::make<0>(support::Ref<const ObjectNode>::adopt(
            reinterpret_cast<ObjectNode*>(std::exchange(it.first, 0))));
      else
        (void)TrustedBuild::make<1>(support::Ref<const ArrayNode>::adopt(
            reinterpret_cast<ArrayNode*>(std::exchange(it.first, 0))));
    }
  }

  // Frees a node under construction, with the items built into it so far, unless
  // released first.
  template <class B>
  struct BodyGuard {
    B* body;
    ~BodyGuard() {
      if (body) B::free(body, [](auto&) noexcept {});
    }
    B* release() noexcept { return std::exchange(body, nullptr); }
  };

  // A node with room for `count` items: carved from the reader's chunks when small.
  template <class B>
  B* newBody(std::size_t count) {
    if (void* block = carver_.carve(B::bytes(count))) return B::carvedAt(block);
    return B::allocate(count);
  }

  // Builds the items of the compound that ends here straight into its node, and
  // leaves the node on the stack in their place.
  void close(const Open& o) {
    const std::size_t count = items_.size() - o.itemStart;
    Pending* const items = items_.data() + o.itemStart;
    Pending made{};
    if (o.isObject) {
      const Key* const keys = keys_.data() + o.keyStart;
      keyViews_.clear();
      for (std::size_t i = 0; i < count; ++i) keyViews_.push_back(view(keys[i].text));
      sortKeys(keys, keyViews_.data(), count);
      BodyGuard<ObjectNode> guard{newBody<ObjectNode>(count)};
      ObjectNode* const body = guard.body;
      Member* const slots = ObjectNode::Layout::of(body);
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t k = order_[i].index;
        // Of a repeated key, the value given last: the last of its run in the order.
        if (i + 1 < count && order_[i + 1].prefix == order_[i].prefix &&
            keyViews_[order_[i + 1].index] == keyViews_[k]) {
          discard(items[k]);
          continue;
        }
        new (slots + body->count) Member{std::string(keyViews_[k]), build(items[k])};
        ++body->count;
      }
      made = Pending{Pending::Kind::Object, reinterpret_cast<std::uint64_t>(guard.release()), 0};
    } else {
      BodyGuard<ArrayNode> guard{newBody<ArrayNode>(count)};
      ArrayNode* const body = guard.body;
      Value* const slots = ArrayNode::Layout::of(body);
      for (std::size_t i = 0; i < count; ++i) {
        new (slots + body->count) Value(build(items[i]));
        ++body->count;
      }
      made = Pending{Pending::Kind::Array, reinterpret_cast<std::uint64_t>(guard.release()), 0};
    }
    items_.resize(o.itemStart);
    keys_.resize(o.keyStart);
    scratch_.resize(o.scratchStart);
    bigs_.resize(o.bigStart);
    items_.push_back(made);
  }

  // A key in the member order: its prefix, which settles most comparisons, and where
  // it was read.
  struct KeyOrder {
    std::uint64_t prefix;
    std::size_t index;
  };

  // order_ = the positions 0..count-1, stably sorted by the byte order of their keys.
  void sortKeys(const Key* keys, const std::string_view* views, std::size_t count) {
    order_.resize(count);
    auto less = [views](const KeyOrder& a, const KeyOrder& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      return views[a.index] < views[b.index];
    };
    if (count > 16) {
      for (std::size_t i = 0; i < count; ++i) order_[i] = KeyOrder{keys[i].prefix, i};
      std::stable_sort(order_.begin(), order_.end(), less);
      return;
    }
    // Each key is inserted as it is taken from `keys`: an entry just written is not
    // read back whole before its stores have landed.
    for (std::size_t i = 0; i < count; ++i) {
      const KeyOrder x{keys[i].prefix, i};
      std::size_t j = i;
      for (; j > 0 && less(x, order_[j - 1]); --j) order_[j] = order_[j - 1];
      order_[j] = x;
    }
  }

  const char* p_;
  const char* const end_;
  Carver carver_;               // where the small nodes' blocks come from
  std::vector<Pending> items_;  // items of the open compounds, in order
  std::vector<Key> keys_;       // keys of the open objects, in order
  std::string scratch_;         // unescaped texts of the open compounds' strings and keys
  std::vector<Data::Scientific::Scientific> bigs_;  // numbers too long for a machine integer
  std::vector<Open> open_;
  std::vector<std::string_view> keyViews_;  // the keys of the object being closed
  std::vector<KeyOrder> order_;             // and their member order
};

}  // namespace

std::optional<Value> readWellFormed(std::string_view text) { return Reader(text).read(); }

}  // namespace Data::Jsonglow::detail
