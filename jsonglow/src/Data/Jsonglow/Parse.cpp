// JSON text to Value. Well-formed text is read in one pass by the fast reader
// (Read.hpp). Text it refuses is read again here, by the event reader of RapidJSON
// driving a builder that keeps its own stack (deep nesting costs heap only), which
// finds what is wrong and where. Numbers arrive as their exact text and become
// Scientific values through the scientific library's reader.
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Data/Jsonglow.hpp"
#include "Read.hpp"
#include "support/Utf8.hpp"

namespace Data::Jsonglow {

ParseError::ParseError(const std::string& problem, std::size_t offset)
    : support::FatalError("Data.Jsonglow.parse: byte " + std::to_string(offset) + ": " + problem),
      offset_(offset) {}

namespace {

// The text as a RapidJSON input stream. The end reads as a NUL character, which is
// how the reader recognises it; a NUL inside the text is caught after the parse.
struct TextStream {
  using Ch = char;
  const char* begin;
  const char* cur;
  const char* end;

  Ch Peek() const { return cur == end ? '\0' : *cur; }
  Ch Take() { return cur == end ? '\0' : *cur++; }
  std::size_t Tell() const { return static_cast<std::size_t>(cur - begin); }
  // Output side, unused for a read-only stream.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }
};

// Collects the events into Values: finished values wait on `values` and object keys
// on `keys` until their object or array ends.
class Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
 public:
  bool Null() { return push(Value::Null()); }
  bool Bool(bool b) { return push(Value::Bool(b)); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    std::optional<Data::Scientific::Scientific> x =
        Data::Scientific::readScientific(std::string_view(text, length));
    if (!x) return fail("number exponent out of range");
    return push(Value::Number(std::move(*x)));
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    std::string s(text, length);
    if (!checkText(s)) return false;
    return push(Value::String(std::move(s)));
  }
  bool StartObject() {
    open_.emplace_back(values_.size(), keys_.size());
    return true;
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    std::string k(text, length);
    if (!checkText(k)) return false;
    keys_.push_back(std::move(k));
    return true;
  }
  bool EndObject(rapidjson::SizeType count) {
    const auto [valueStart, keyStart] = open_.back();
    open_.pop_back();
    std::vector<Member> members;
    members.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
      members.push_back(Member{std::move(keys_[keyStart + i]), std::move(values_[valueStart + i])});
    keys_.resize(keyStart);
    values_.resize(valueStart);
    return push(Value::Object(std::move(members)));
  }
  bool StartArray() {
    open_.emplace_back(values_.size(), keys_.size());
    return true;
  }
  bool EndArray(rapidjson::SizeType count) {
    const std::size_t valueStart = open_.back().first;
    open_.pop_back();
    std::vector<Value> elements(
        std::make_move_iterator(values_.begin() + static_cast<std::ptrdiff_t>(valueStart)),
        std::make_move_iterator(values_.end()));
    (void)count;
    values_.resize(valueStart);
    return push(Value::Array(std::move(elements)));
  }

  const std::string& problem() const { return problem_; }
  Value result() { return std::move(values_.back()); }

 private:
  bool push(Value v) {
    values_.push_back(std::move(v));
    return true;
  }
  bool fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }
  // The reader has checked the raw bytes; what can still be wrong is an escaped
  // surrogate without its partner, which it decodes into a surrogate code point.
  bool checkText(std::string_view s) {
    if (support::isValidUtf8(s)) return true;
    return fail("a \\u escape in the string that ends here is a lone surrogate");
  }

  std::vector<Value> values_;
  std::vector<std::string> keys_;
  std::vector<std::pair<std::size_t, std::size_t>> open_;
  std::string problem_;
};

// The reader's allocator, a type of this file's own so that the reader and its work
// stack below are this file's own instantiations.
struct ReaderAllocator : rapidjson::CrtAllocator {};
using Reader = rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, ReaderAllocator>;

// Iterative (no recursion per nesting level), numbers as their text, UTF-8 checked.
constexpr unsigned parseFlags = rapidjson::kParseIterativeFlag |
                                rapidjson::kParseNumbersAsStringsFlag |
                                rapidjson::kParseValidateEncodingFlag;

}  // namespace

}  // namespace Data::Jsonglow

// The two replacements below are written against the reader's internals as they are
// in its version 1.1.0 (the members of the work stack, the shape of the number
// scanner). Another version must be checked against them before this file builds.
static_assert(
    RAPIDJSON_MAJOR_VERSION == 1 && RAPIDJSON_MINOR_VERSION == 1 && RAPIDJSON_PATCH_VERSION == 0,
    "the JSON reader's work stack and number scanner are replaced below for version 1.1.0 only");

// The reader's work stack starts without memory and first checks for room by
// computing past its null pointer, which is undefined behaviour. Its constructor is
// replaced here, for this file's allocator only, by one that allocates the initial
// capacity at once; everything else about the stack is unchanged.
namespace rapidjson::internal {
template <>
Stack<Data::Jsonglow::ReaderAllocator>::Stack(Data::Jsonglow::ReaderAllocator* allocator,
                                              size_t stackCapacity)
    : allocator_(allocator),
      ownAllocator_(0),
      stack_(0),
      stackTop_(0),
      stackEnd_(0),
      initialCapacity_(stackCapacity) {
  if (!allocator_) ownAllocator_ = allocator_ = RAPIDJSON_NEW(Data::Jsonglow::ReaderAllocator)();
  stack_ = static_cast<char*>(allocator_->Malloc(initialCapacity_));
  if (!stack_) throw std::bad_alloc();
  stackTop_ = stack_;
  stackEnd_ = stack_ + initialCapacity_;
}
}  // namespace rapidjson::internal

// The reader's own number scanner checks the grammar and then refuses any number
// that a double cannot hold (1e400, a 400-digit integer), even when the number is
// wanted as text. Here the scanner is replaced, for this stream and builder only, by
// one that checks the same grammar (-? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?)
// with the same error codes, and hands over the text in place. The value itself is
// read by the scientific library.
namespace rapidjson {
template <>
template <>
void GenericReader<UTF8<>, UTF8<>, Data::Jsonglow::ReaderAllocator>::ParseNumber<
    Data::Jsonglow::parseFlags, Data::Jsonglow::TextStream, Data::Jsonglow::Builder>(
    Data::Jsonglow::TextStream& is, Data::Jsonglow::Builder& handler) {
  auto digit = [&is] { return is.Peek() >= '0' && is.Peek() <= '9'; };
  const std::size_t start = is.Tell();
  if (is.Peek() == '-') is.Take();
  if (is.Peek() == '0') {
    is.Take();
  } else if (is.Peek() >= '1' && is.Peek() <= '9') {
    while (digit()) is.Take();
  } else {
    RAPIDJSON_PARSE_ERROR(kParseErrorValueInvalid, is.Tell());
  }
  if (is.Peek() == '.') {
    is.Take();
    if (!digit()) RAPIDJSON_PARSE_ERROR(kParseErrorNumberMissFraction, is.Tell());
    while (digit()) is.Take();
  }
  if (is.Peek() == 'e' || is.Peek() == 'E') {
    is.Take();
    if (is.Peek() == '+' || is.Peek() == '-') is.Take();
    if (!digit()) RAPIDJSON_PARSE_ERROR(kParseErrorNumberMissExponent, is.Tell());
    while (digit()) is.Take();
  }
  if (!handler.RawNumber(is.begin + start, static_cast<SizeType>(is.Tell() - start), false))
    RAPIDJSON_PARSE_ERROR(kParseErrorTermination, start);
}
}  // namespace rapidjson

namespace Data::Jsonglow {

Value detail::readReporting(std::string_view text) {
  // The reader counts string lengths in 32 bits.
  if (text.size() >= std::numeric_limits<rapidjson::SizeType>::max())
    throw ParseError("text longer than the reader can count", 0);
  TextStream in{text.data(), text.data(), text.data() + text.size()};
  Builder builder;
  Reader reader;
  const rapidjson::ParseResult r = reader.Parse<parseFlags>(in, builder);
  if (r.IsError()) {
    if (r.Code() == rapidjson::kParseErrorTermination)
      throw ParseError(builder.problem(), r.Offset());
    // The reader reports a raw control character in a string as a bad escape.
    if (r.Code() == rapidjson::kParseErrorStringEscapeInvalid && r.Offset() < text.size() &&
        static_cast<unsigned char>(text[r.Offset()]) < 0x20)
      throw ParseError("unescaped control character in string", r.Offset());
    throw ParseError(rapidjson::GetParseError_En(r.Code()), r.Offset());
  }
  if (in.Tell() != text.size())
    throw ParseError("The document root must not be followed by other values.", in.Tell());
  return builder.result();
}

Value parse(std::string_view text) {
  // Texts the reporting reader cannot count are refused by it, unread.
  if (text.size() < std::numeric_limits<rapidjson::SizeType>::max())
    if (std::optional<Value> v = detail::readWellFormed(text)) return std::move(*v);
  return detail::readReporting(text);
}

}  // namespace Data::Jsonglow
