// Shared helpers of the jsonglow tests: short builders of values and configurations.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>

#include "Data/Jsonglow.hpp"

namespace jsonglow_test {

using Data::Jsonglow::Config;
using Data::Jsonglow::Indent;
using Data::Jsonglow::Value;

inline Value num(std::int64_t c, std::int64_t e = 0) {
  return Value::Number(Data::Scientific::scientific(c, e));
}
inline Value bigNum(const char* digits, std::int64_t e = 0) {
  return Value::Number(Data::Scientific::Scientific(mpz_class(digits), e));
}
inline Value str(const char* s) { return Value::String(s); }

inline Config withIndent(Indent i) {
  Config c = Data::Jsonglow::defConfig();
  c.confIndent = i;
  return c;
}

}  // namespace jsonglow_test
