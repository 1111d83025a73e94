// Fuzz target, structure-aware: the bytes choose a JSON value (nested objects and
// arrays, strings of any characters, numbers with machine or big coefficients and
// exponents up to the 64-bit limits) and a writer configuration. The value is written,
// the text parsed, and the result must equal the value built (with the one exception
// of Normalisable.hpp).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Data/Jsonglow.hpp"
#include "Normalisable.hpp"
#include "support/Utf8.hpp"

namespace {

using Data::Jsonglow::Member;
using Data::Jsonglow::Value;
using Data::Scientific::Scientific;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr int maxDepth = 48;

// Valid UTF-8, biased towards ASCII (quotes, backslashes and control characters
// included) with every code point outside the surrogates possible.
std::string makeText(FuzzedDataProvider& in) {
  std::string out;
  const auto length = in.ConsumeIntegralInRange<int>(0, 12);
  for (int i = 0; i < length; ++i) {
    const char32_t top = in.PickValueInArray<char32_t>({0x7F, 0x7FF, 0xFFFF, 0x10FFFF});
    char32_t cp = in.ConsumeIntegralInRange<char32_t>(0, top);
    if (cp >= 0xD800 && cp <= 0xDFFF) cp -= 0x800;
    support::appendUtf8(out, cp);
  }
  return out;
}

// Fixed-point output writes every digit, so that format keeps exponents moderate.
Scientific makeNumber(FuzzedDataProvider& in, bool fixedPoint) {
  Scientific coefficient;
  std::int64_t exponent = 0;
  switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
      coefficient = Scientific(in.ConsumeIntegralInRange<std::int64_t>(-1000, 1000), 0);
      break;
    case 1: coefficient = Scientific(in.ConsumeIntegral<std::int64_t>(), 0); break;
    default: {
      const std::vector<std::uint8_t> bytes =
          in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(1, 40));
      mpz_class c;
      mpz_import(c.get_mpz_t(), bytes.size(), 1, 1, 0, 0, bytes.data());
      if (in.ConsumeBool()) c = -c;
      coefficient = Scientific(c, 0);
    }
  }
  switch (fixedPoint ? in.ConsumeIntegralInRange<int>(0, 1)
                     : in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: exponent = in.ConsumeIntegralInRange<std::int64_t>(-25, 25); break;
    case 1: exponent = in.ConsumeIntegralInRange<std::int64_t>(-2000, 2000); break;
    case 2:
      exponent = std::numeric_limits<std::int64_t>::min() +
                 in.ConsumeIntegralInRange<std::int64_t>(0, 100);
      break;
    default:
      exponent = std::numeric_limits<std::int64_t>::max() -
                 in.ConsumeIntegralInRange<std::int64_t>(0, 100);
  }
  if (coefficient.hasSmallCoefficient())
    return Scientific(coefficient.smallCoefficient(), exponent);
  return Scientific(coefficient.bigCoefficient(), exponent);
}

Value makeValue(FuzzedDataProvider& in, int depth, bool fixedPoint) {
  // When the bytes run out every choice is its lowest: an empty object.
  switch (in.ConsumeIntegralInRange<int>(depth < maxDepth ? 0 : 2, 5)) {
    case 0: {
      std::vector<Member> members(in.ConsumeIntegralInRange<std::size_t>(0, 5));
      for (Member& m : members) {
        m.key = makeText(in);
        m.value = makeValue(in, depth + 1, fixedPoint);
      }
      return Value::Object(std::move(members));
    }
    case 1: {
      std::vector<Value> elements(in.ConsumeIntegralInRange<std::size_t>(0, 5));
      for (Value& e : elements) e = makeValue(in, depth + 1, fixedPoint);
      return Value::Array(std::move(elements));
    }
    case 2: return Value::String(makeText(in));
    case 3: return Value::Number(makeNumber(in, fixedPoint));
    case 4: return Value::Bool(in.ConsumeBool());
    default: return Value::Null();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Data::Jsonglow::Config config = Data::Jsonglow::defConfig();
  config.confIndent = in.ConsumeBool()
                          ? Data::Jsonglow::Indent::Tab()
                          : Data::Jsonglow::Indent::Spaces(in.ConsumeIntegralInRange<int>(-1, 4));
  config.confTrailingNewline = in.ConsumeBool();
  const int format = in.ConsumeIntegralInRange<int>(0, 2);
  config.confNumFormat = format == 0   ? Data::Jsonglow::NumberFormat::Generic()
                         : format == 1 ? Data::Jsonglow::NumberFormat::Scientific()
                                       : Data::Jsonglow::NumberFormat::Decimal();
  const Value value = makeValue(in, 0, format == 2);
  const std::string text = Data::Jsonglow::encodePrettyWith(config, value);
  try {
    check(Data::Jsonglow::parse(text) == value);
  } catch (const Data::Jsonglow::ParseError& e) {
    if (fuzz::allNumbersNormalisable(value)) {
      std::fprintf(stderr, "the writer's text was refused: %s\n%s\n", e.what(), text.c_str());
      __builtin_trap();
    }
  }
  return 0;
}
