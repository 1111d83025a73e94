// The indented JSON writer: configuration, print state, the member sort and the walk
// over a value with an explicit stack.
#include "Data/Jsonglow.hpp"

#include <gmpxx.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Data/Text/Lazy/Builder/Scientific.hpp"
#include "Jsonglow/Prefetch.hpp"
#include "Jsonglow/ScalarText.hpp"
#include "Jsonglow/TrustedBuild.hpp"

namespace Data::Jsonglow {

using Data::Scientific::FloatFormat;
using Data::Text::Lazy::Builder::Scientific::formatScientificBuilder;

// ---------------------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------------------

std::weak_ordering allKeysEqual(std::string_view, std::string_view) noexcept {
  return std::weak_ordering::equivalent;
}

Config defConfig() {
  return Config{Indent::Spaces(4), allKeysEqual, NumberFormat::Generic(), false};
}

namespace {
std::int64_t rankIn(const std::vector<std::string>& ks, std::string_view k) {
  for (std::size_t i = 0; i < ks.size(); ++i)
    if (ks[i] == k) return static_cast<std::int64_t>(i);
  return std::numeric_limits<std::int64_t>::max();
}
}  // namespace

std::weak_ordering keyOrder(const std::vector<std::string>& ks, std::string_view a,
                            std::string_view b) {
  return rankIn(ks, a) <=> rankIn(ks, b);
}

KeyComparison keyOrder(std::vector<std::string> ks) {
  // Shared, so copies of a Config do not copy the list.
  auto shared = std::make_shared<const std::vector<std::string>>(std::move(ks));
  return [shared](std::string_view a, std::string_view b) { return keyOrder(*shared, a, b); };
}

// ---------------------------------------------------------------------------------------
// The member sort
//
// Insertion sort of runs of eight by swaps, then bottom-up merges through a buffer.
// Each step moves a member only past one that compares strictly greater, so equal
// keys keep their order; and every loop is bounded by positions, never by what the
// comparison answers, so an inconsistent comparison cannot make a member vanish,
// repeat, or a loop leave its range.
// ---------------------------------------------------------------------------------------

void sortMembersBy(const KeyComparison& compare, std::span<const Member*> members) {
  const std::size_t n = members.size();
  if (n < 2) return;
  auto less = [&compare](const Member* a, const Member* b) { return compare(a->key, b->key) < 0; };
  constexpr std::size_t run = 8;
  for (std::size_t lo = 0; lo < n; lo += run) {
    const std::size_t hi = std::min(n, lo + run);
    for (std::size_t i = lo + 1; i < hi; ++i)
      for (std::size_t j = i; j > lo && less(members[j], members[j - 1]); --j)
        std::swap(members[j], members[j - 1]);
  }
  if (n <= run) return;
  std::vector<const Member*> buffer(n);
  std::span<const Member*> from = members, to = buffer;
  for (std::size_t width = run; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) to[k++] = less(from[j], from[i]) ? from[j++] : from[i++];
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    std::swap(from, to);
  }
  if (from.data() != members.data()) std::copy(from.begin(), from.end(), members.begin());
}

// ---------------------------------------------------------------------------------------
// Print state
// ---------------------------------------------------------------------------------------

PState initialPState(const Config& c) {
  const bool tab = c.confIndent.which == Indent::Case::Tab;
  const bool compact = !tab && c.confIndent.spaces == 0;
  const std::size_t spaces =
      !tab && c.confIndent.spaces > 0 ? static_cast<std::size_t>(c.confIndent.spaces) : 0;
  return PState{
      0,
      tab ? std::string(1, '\t') : std::string(spaces, ' '),
      std::string(compact ? 0 : 1, '\n'),
      std::string(1, ','),
      std::string(compact ? std::string_view(":") : std::string_view(": ")),
      c.confNumFormat,
      [compare = c.confCompare](std::span<const Member*> members) {
        sortMembersBy(compare, members);
      },
  };
}

// ---------------------------------------------------------------------------------------
// The writer
// ---------------------------------------------------------------------------------------

namespace {

// The bound beyond which Generic switches to exponent notation, 10^19, and its
// negation; made on first use from the exact rational 10^19 / 1.
struct PlainNumberLimits {
  Data::Scientific::Scientific upper, lower;
};

const PlainNumberLimits& plainNumberLimits() {
  static const PlainNumberLimits limits = [] {
    mpz_class tenTo19;
    mpz_ui_pow_ui(tenTo19.get_mpz_t(), 10, 19);
    Data::Scientific::Scientific upper =
        Data::Scientific::fromRationalRepetendUnlimited(tenTo19, mpz_class(1)).first;
    Data::Scientific::Scientific lower(-upper.coefficient(), upper.base10Exponent());
    return PlainNumberLimits{std::move(upper), std::move(lower)};
  }();
  return limits;
}

// Maps the whole pages of [p, p + n) for writing in one request, where the system
// offers one. A large output string is often fresh memory (the allocator returns a
// large block to the system when it is freed and maps a new one for the next call);
// touched one page at a time, each page is a trap, and on a virtual machine those
// traps cost several times the writing itself. Memory the allocator kept is mapped
// already and walking its pages again is not free, so the request starts at the
// first page that is not there, if any. The contents are never changed. Returns
// whether any page was missing.
bool mapForWriting(char* p, std::size_t n) noexcept {
#if defined(MADV_POPULATE_WRITE)
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (start + page - 1) & ~(page - 1), last = (start + n) & ~(page - 1);
  // The first page not mapped, looked up a few hundred pages at a time.
  constexpr std::size_t pagesPerLook = 256;
  unsigned char there[pagesPerLook];
  std::uintptr_t from = last;
  for (std::uintptr_t at = first; at < last && from == last; at += pagesPerLook * page) {
    const std::size_t pages = std::min<std::uintptr_t>((last - at) / page, pagesPerLook);
    if (mincore(reinterpret_cast<void*>(at), pages * page, there) != 0) {
      from = at;
      break;
    }
    for (std::size_t i = 0; i < pages && from == last; ++i)
      if (!(there[i] & 1)) from = at + i * page;
  }
  if (from == last) return false;
  (void)madvise(reinterpret_cast<void*>(from), last - from, MADV_POPULATE_WRITE);
  return true;
#else
  (void)p;
  (void)n;
  return true;
#endif
}

// Below this many bytes of output the pages are left to be mapped as they are written.
constexpr std::size_t mapAheadBytes = std::size_t{256} << 10;

// The output buffer: pieces are written through a pointer into a block. When the
// string has been reserved for the whole output (`direct`), the block is small, stays
// in the cache, and is appended to the string each time it fills: the output is
// written once, into its final place. Otherwise the blocks are kept, growing from
// 64 KiB to 1 MiB, and appended at the end to a string reserved for their total.
class Sink {
 public:
  explicit Sink(std::string& out) : out_(out) {}

  // Before anything is written: whether the string is already reserved for the whole
  // output, and how many bytes the caller adds after it.
  void plan(bool direct, std::size_t after) {
    direct_ = direct;
    after_ = after;
  }

  // Room for n more bytes at the cursor.
  char* reserve(std::size_t n) {
    if (static_cast<std::size_t>(end_ - cur_) < n) next(n);
    return cur_;
  }
  void advanceTo(char* p) { cur_ = p; }

  void put(char c) {
    *reserve(1) = c;
    ++cur_;
  }
  void put(std::string_view text) {
    char* const p = reserve(text.size());
    // Most pieces are short (a separator, a line break and its indentation): copied
    // inline as two fixed-size pieces that overlap in the middle.
    const std::size_t n = text.size();
    const char* const q = text.data();
    if (n >= 16 && n <= 32) {
      std::memcpy(p, q, 16);
      std::memcpy(p + n - 16, q + n - 16, 16);
    } else if (n >= 8 && n < 16) {
      std::memcpy(p, q, 8);
      std::memcpy(p + n - 8, q + n - 8, 8);
    } else if (n < 8) {
      for (std::size_t i = 0; i < n; ++i) p[i] = q[i];
    } else {
      std::memcpy(p, q, n);
    }
    cur_ += n;
  }

  // Puts the rest of the output in the string. For kept blocks, the string is first
  // reserved for them and `after`; returns whether its pages were fresh (nothing when
  // the output is too small to tell).
  std::optional<bool> finish() {
    close();
    if (direct_) {
      for (const Block& b : blocks_) out_.append(b.data.get(), b.used);
      return std::nullopt;
    }
    std::size_t total = 0;
    for (const Block& b : blocks_) total += b.used;
    out_.reserve(out_.size() + total + after_);
    std::optional<bool> fresh;
    if (total + after_ >= mapAheadBytes)
      fresh = mapForWriting(out_.data() + out_.size(), total + after_);
    for (const Block& b : blocks_) out_.append(b.data.get(), b.used);
    return fresh;
  }

 private:
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t used;
  };
  static constexpr std::size_t directBlock = std::size_t{32} << 10,
                               firstBlock = std::size_t{64} << 10,
                               largestBlock = std::size_t{1} << 20;

  void close() {
    if (!blocks_.empty())
      blocks_.back().used = static_cast<std::size_t>(cur_ - blocks_.back().data.get());
  }
  // A block with room for n bytes: the one block again, once its contents are in the
  // string, when writing direct (a larger one for a piece that would not fit, such as
  // a long string's worst case); otherwise a new one.
  void next(std::size_t n) {
    close();
    std::size_t size;
    if (direct_) {
      if (!blocks_.empty()) {
        out_.append(blocks_.back().data.get(), blocks_.back().used);
        if (n <= blockSize_) {
          blocks_.back().used = 0;
          cur_ = blocks_.back().data.get();
          end_ = cur_ + blockSize_;
          return;
        }
        blocks_.pop_back();
      }
      size = std::max(n, directBlock);
    } else {
      size = std::max(n, blocks_.empty() ? firstBlock : std::min(2 * blockSize_, largestBlock));
    }
    blocks_.push_back(Block{std::unique_ptr<char[]>(new char[size]), 0});
    if (!direct_ && size >= mapAheadBytes) mapForWriting(blocks_.back().data.get(), size);
    blockSize_ = size;
    cur_ = blocks_.back().data.get();
    end_ = cur_ + size;
  }

  std::string& out_;
  bool direct_ = false;
  std::size_t after_ = 0;
  std::vector<Block> blocks_;
  std::size_t blockSize_ = 0;
  char* cur_ = nullptr;
  char* end_ = nullptr;
};

// One open object or array: its node, the next item to write, and, for sorted
// members, where its member order starts in the shared order stack.
struct Frame {
  const detail::Node* node;
  std::size_t next;
  std::size_t count;
  std::size_t orderStart;
  std::int64_t level;
};

class Writer {
 public:
  Writer(std::string& out, const PState& s, bool sortMembers)
      : sink_(out), s_(s), sortMembers_(sortMembers), lines_(s.pItemSep + s.pNewline) {}

  // Writes the value, into a string reserved for it all when `direct`; returns
  // whether the string's pages were fresh, when the writer reserved it.
  std::optional<bool> write(const Value& root, bool direct, std::size_t after) {
    sink_.plan(direct, after);
    begin(root, s_.pLevel);
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      const bool isObject = f.node->shape == detail::Node::Shape::Object;
      if (f.next == f.count) {
        sink_.put(lineStart(f.level));
        sink_.put(isObject ? '}' : ']');
        if (isObject && sortMembers_) order_.resize(f.orderStart);
        stack_.pop_back();
        continue;
      }
      const std::int64_t inner = f.level + 1;
      sink_.put(f.next != 0 ? separatedLineStart(inner) : lineStart(inner));
      // An item's node or text lies elsewhere in memory: it is fetched while the items
      // before it are written.
      if (f.next + detail::prefetchDistance < f.count)
        prefetchItem(f, f.next + detail::prefetchDistance, isObject);
      const Value* child;
      if (isObject) {
        const Member& m = memberAt(f, f.next);
        sink_.advanceTo(
            detail::quoteInto(sink_.reserve(detail::maxQuotedSize(m.key.size())), m.key));
        sink_.put(s_.pKeyValSep);
        child = &m.value;
      } else {
        child = &elementAt(f, f.next);
      }
      ++f.next;
      begin(*child, inner);  // may grow the stack: `f` is not used after this
    }
    return sink_.finish();
  }

  // The number of bytes write(root) puts out, found without writing: or nothing under a
  // custom number format, which is not called twice for a number. Member order does
  // not change the size, so no object is sorted.
  std::optional<std::size_t> measure(const Value& root) {
    if (s_.pNumFormat.which == NumberFormat::Case::Custom) return std::nullopt;
    const std::size_t newline = s_.pNewline.size(), separator = s_.pItemSep.size(),
                      keySeparator = s_.pKeyValSep.size();
    std::size_t total = 0;
    // The open compounds, outermost first, as in write(): the stack is as deep as the
    // value, however wide its compounds.
    struct Open {
      const detail::Node* node;
      std::size_t next;
      std::size_t count;
      std::int64_t level;
    };
    std::vector<Open> open;
    // A compound's brackets, its line starts (one before each item and one before the
    // closing bracket) and separators; its items come when its turn does.
    auto openCompound = [&](const detail::Node* n, std::int64_t level) {
      const std::size_t count = n->shape == detail::Node::Shape::Object
                                    ? static_cast<const detail::ObjectNode*>(n)->count
                                    : static_cast<const detail::ArrayNode*>(n)->count;
      total += 2 + count * (newline + indentSize(level + 1)) + (count - 1) * separator + newline +
               indentSize(level);
      open.push_back(Open{n, 0, count, level});
    };
    if (const detail::Node* n = root.node())
      openCompound(n, s_.pLevel);
    else
      total += scalarSize(root);
    // The items of the innermost open compound, up to the next non-empty compound,
    // which opens in its turn.
    while (!open.empty()) {
      const Open f = open.back();
      const detail::Node* inner = nullptr;
      std::size_t i = f.next;
      if (f.node->shape == detail::Node::Shape::Object) {
        const Member* const members =
            static_cast<const detail::ObjectNode*>(f.node)->items().data();
        while (i < f.count && !inner) {
          if (i + detail::prefetchDistance < f.count)
            detail::prefetchBody(members[i + detail::prefetchDistance].value);
          const Member& m = members[i++];
          total += detail::quotedSize(m.key) + keySeparator;
          inner = sizeOrNode(m.value, total);
        }
      } else {
        const Value* const elements = static_cast<const detail::ArrayNode*>(f.node)->items().data();
        while (i < f.count && !inner) {
          if (i + detail::prefetchDistance < f.count)
            detail::prefetchBody(elements[i + detail::prefetchDistance]);
          inner = sizeOrNode(elements[i++], total);
        }
      }
      if (inner) {
        open.back().next = i;
        openCompound(inner, f.level + 1);
      } else {
        open.pop_back();
      }
    }
    return total;
  }

 private:
  const Member& memberAt(const Frame& f, std::size_t i) const {
    return sortMembers_ ? *order_[f.orderStart + i]
                        : static_cast<const detail::ObjectNode*>(f.node)->items()[i];
  }
  static const Value& elementAt(const Frame& f, std::size_t i) {
    return static_cast<const detail::ArrayNode*>(f.node)->items()[i];
  }
  void prefetchItem(const Frame& f, std::size_t i, bool isObject) const {
    detail::prefetchBody(isObject ? memberAt(f, i).value : elementAt(f, i));
  }

  // Writes a scalar or an empty compound whole; opens a non-empty compound.
  void begin(const Value& v, std::int64_t level) {
    switch (v.kind()) {
      case Value::Kind::Object:
      case Value::Kind::Array: {
        const bool isObject = v.kind() == Value::Kind::Object;
        const detail::Node* node = v.node();
        if (!node) {
          sink_.put(isObject ? "{}" : "[]");
          return;
        }
        sink_.put(isObject ? '{' : '[');
        const std::size_t orderStart = order_.size();
        std::size_t count;
        if (isObject) {
          const auto members = static_cast<const detail::ObjectNode*>(node)->items();
          count = members.size();
          if (sortMembers_) {
            for (const Member& m : members) order_.push_back(&m);
            s_.pSort(std::span<const Member*>(order_).subspan(orderStart));
          }
        } else {
          count = static_cast<const detail::ArrayNode*>(node)->count;
        }
        // Filled in place: a frame built aside and copied in would be read back
        // before its stores have landed.
        Frame& f = stack_.emplace_back();
        f.node = node;
        f.next = 0;
        f.count = count;
        f.orderStart = orderStart;
        f.level = level;
        for (std::size_t i = 0; i < std::min(count, detail::prefetchDistance); ++i)
          prefetchItem(f, i, isObject);
        return;
      }
      case Value::Kind::String: {
        const std::string& text = detail::TrustedBuild::known<2>(v);
        sink_.advanceTo(detail::quoteInto(sink_.reserve(detail::maxQuotedSize(text.size())), text));
        return;
      }
      case Value::Kind::Number: writeNumber(detail::TrustedBuild::known<3>(v)); return;
      case Value::Kind::Bool:
        sink_.put(detail::TrustedBuild::known<4>(v) ? trueText : falseText);
        return;
      case Value::Kind::Null: sink_.put(nullText); return;
    }
  }

  // The size of a scalar's or an empty compound's text.
  std::size_t scalarSize(const Value& v) {
    std::size_t size = 0;
    sizeOrNode(v, size);
    return size;
  }
  // The node of a non-empty compound; for anything else, nothing, with the size of its
  // text added to `total`.
  const detail::Node* sizeOrNode(const Value& v, std::size_t& total) {
    using detail::TrustedBuild;
    switch (v.kind()) {
      case Value::Kind::Object:
        if (const detail::Node* n = TrustedBuild::known<0>(v).get()) return n;
        total += 2;
        return nullptr;
      case Value::Kind::Array:
        if (const detail::Node* n = TrustedBuild::known<1>(v).get()) return n;
        total += 2;
        return nullptr;
      case Value::Kind::String: total += detail::quotedSize(TrustedBuild::known<2>(v)); break;
      case Value::Kind::Number: total += numberSize(TrustedBuild::known<3>(v)); break;
      case Value::Kind::Bool:
        total += TrustedBuild::known<4>(v) ? trueText.size() : falseText.size();
        break;
      case Value::Kind::Null: total += nullText.size(); break;
    }
    return nullptr;
  }
  std::size_t numberSize(const Data::Scientific::Scientific& x) {
    if (s_.pNumFormat.which == NumberFormat::Case::Generic && x.hasSmallCoefficient()) {
      if (x.base10Exponent() == 0) return detail::integerSize(x.smallCoefficient());
      if (x.base10Exponent() < 0 && x.smallCoefficient() != 0)
        return detail::smallDecimalSize(x.smallCoefficient(), x.base10Exponent());
    }
    writeNumberText(x);
    return scratch_.size();
  }
  // The width of `level` indentations.
  std::size_t indentSize(std::int64_t level) const {
    const auto times = level > 0 ? static_cast<std::size_t>(level) : std::size_t{0};
    const std::size_t width = s_.pIndent.size();
    if (width != 0 && times > std::numeric_limits<std::size_t>::max() / 2 / width)
      throw std::length_error("Data.Jsonglow: indentation too long");
    return times * width;
  }

  void writeNumber(const Data::Scientific::Scientific& x) {
    if (s_.pNumFormat.which == NumberFormat::Case::Generic && x.hasSmallCoefficient()) {
      // A machine-integer coefficient with exponent 0 is below 2^63 < 10^19 in
      // magnitude: always the plain text, which is its decimal digits.
      if (x.base10Exponent() == 0) {
        sink_.advanceTo(detail::integerInto(sink_.reserve(20), x.smallCoefficient()));
        return;
      }
      // Below 2^63 in magnitude too, so the plain text as well.
      if (x.base10Exponent() < 0 && x.smallCoefficient() != 0) {
        sink_.advanceTo(detail::smallDecimalInto(sink_.reserve(detail::maxSmallDecimalSize),
                                                 x.smallCoefficient(), x.base10Exponent()));
        return;
      }
    }
    writeNumberText(x);
    sink_.put(scratch_);
  }

  // A number's text in the configured format, in scratch_.
  void writeNumberText(const Data::Scientific::Scientific& x) {
    const NumberFormat& format = s_.pNumFormat;
    scratch_.clear();
    switch (format.which) {
      case NumberFormat::Case::Generic: {
        const PlainNumberLimits& limits = plainNumberLimits();
        if (compare(x, limits.upper) > 0 || compare(x, limits.lower) < 0)
          formatScientificBuilder(FloatFormat::Exponent, std::nullopt, x).appendTo(scratch_);
        else
          encodeNumber(scratch_, x);
        break;
      }
      case NumberFormat::Case::Scientific:
        formatScientificBuilder(FloatFormat::Exponent, std::nullopt, x).appendTo(scratch_);
        break;
      case NumberFormat::Case::Decimal:
        formatScientificBuilder(FloatFormat::Fixed, std::nullopt, x).appendTo(scratch_);
        break;
      case NumberFormat::Case::Custom: format.custom(scratch_, x); break;
    }
  }

  // pNewline, then pIndent `level` times; separatedLineStart puts pItemSep before
  // them. Both are parts of one buffer that holds them for the deepest level so far,
  // so an item's separator and line start go out in one piece.
  std::string_view lineStart(std::int64_t level) {
    return separatedLineStart(level).substr(s_.pItemSep.size());
  }
  std::string_view separatedLineStart(std::int64_t level) {
    const auto times = level > 0 ? static_cast<std::size_t>(level) : std::size_t{0};
    if (times > linesDepth_) deepenLines(times);
    return std::string_view(lines_.data(),
                            s_.pItemSep.size() + s_.pNewline.size() + times * s_.pIndent.size());
  }
  void deepenLines(std::size_t times) {
    const std::size_t width = s_.pIndent.size();
    if (width != 0 && times > std::numeric_limits<std::size_t>::max() / 2 / width)
      throw std::length_error("Data.Jsonglow: indentation too long");
    if (width != 0)
      while (linesDepth_ < times) lines_ += s_.pIndent, ++linesDepth_;
    linesDepth_ = times;
  }

  Sink sink_;
  const PState& s_;
  const bool sortMembers_;
  std::string lines_;           // pItemSep, pNewline and pIndent repeated
  std::size_t linesDepth_ = 0;  // how many times lines_ holds pIndent
  std::vector<Frame> stack_;
  std::vector<const Member*> order_;
  std::string scratch_;  // one number's text
};

// Whether the configured comparison is the one that calls every pair equal, under
// which the stable sort leaves every object as it is and can be skipped.
bool keepsModelOrder(const KeyComparison& compare) {
  using AllKeysEqual = decltype(&allKeysEqual);
  const AllKeysEqual* f = compare.target<AllKeysEqual>();
  return f && *f == &allKeysEqual;
}

// Whether the last large output on this thread was given fresh pages. Then a large
// output costs more in the pages it needs than in its writing, and the writer counts
// its bytes first so as to write it once, into a string of its final size. Otherwise
// (small outputs, and memory the allocator keeps mapped) the count is not worth its
// walk, and the output goes to blocks appended to the string at the end.
thread_local bool freshPages = false;

void appendPretty(std::string& out, const Config& c, const Value& v) {
  const std::size_t before = out.size();
  try {
    const PState s = initialPState(c);
    Writer w(out, s, !keepsModelOrder(c.confCompare));
    const std::size_t after = c.confTrailingNewline ? 1 : 0;
    const std::optional<std::size_t> size = freshPages ? w.measure(v) : std::nullopt;
    std::optional<bool> fresh;
    if (size) {
      out.reserve(before + *size + after);
      if (*size + after >= mapAheadBytes) fresh = mapForWriting(out.data() + before, *size + after);
    }
    if (std::optional<bool> f = w.write(v, size.has_value(), after)) fresh = f;
    if (fresh) freshPages = *fresh;
    assert(!size || out.size() == before + *size);
#ifndef NDEBUG
    // Debug builds check the count against every output written without it too.
    if (!size) {
      const std::optional<std::size_t> counted = w.measure(v);
      assert(!counted || out.size() == before + *counted);
    }
#endif
    if (after) out.push_back('\n');
  } catch (...) {
    out.resize(before);
    throw;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------------------

void TextBuilder::appendTo(std::string& out) const { appendPretty(out, config_, value_); }

std::string TextBuilder::toString() const {
  std::string out;
  appendTo(out);
  return out;
}

TextBuilder encodePrettyToTextBuilderWith(const Config& c, const Value& v) {
  return TextBuilder(c, v);
}

std::string encodePrettyWith(const Config& c, const Value& v) {
  std::string out;
  appendPretty(out, c, v);
  return out;
}

TextBuilder encodePrettyToTextBuilder(const Value& v) { return TextBuilder(defConfig(), v); }

std::string encodePretty(const Value& v) { return encodePrettyWith(defConfig(), v); }

}  // namespace Data::Jsonglow
