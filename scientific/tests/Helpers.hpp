// Helpers shared by the scientific tests: building values from decimal text, reading
// back the stored form, catching a fatal error's message, and printing values.
#pragma once

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "Data/Scientific.hpp"

// GMP values print as decimal text (the stream operators live in a library the tests
// do not link).
inline void PrintTo(const mpz_class& x, std::ostream* os) { *os << x.get_str(); }
inline void PrintTo(const mpq_class& x, std::ostream* os) { *os << x.get_str(); }

namespace Data::Scientific {
// Failures print the stored form, e.g. 15e-1.
inline void PrintTo(const Scientific& x, std::ostream* os) {
  *os << x.coefficient().get_str() << "e" << x.base10Exponent();
}
}  // namespace Data::Scientific

namespace sci_test {

using Data::Scientific::Scientific;

inline mpz_class Z(const std::string& decimal) { return mpz_class(decimal, 10); }
inline Scientific S(const std::string& coefficient, std::int64_t exponent) {
  return Scientific(Z(coefficient), exponent);
}
// The stored fields as text, so EXPECT_EQ compares representations exactly.
inline std::pair<std::string, std::int64_t> stored(const Scientific& x) {
  return {x.coefficient().get_str(), x.base10Exponent()};
}
inline std::pair<std::string, std::int64_t> F(const std::string& coefficient,
                                              std::int64_t exponent) {
  return {coefficient, exponent};
}
inline mpz_class pow10(unsigned long e) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, e);
  return p;
}
inline std::string text(const mpq_class& q) { return q.get_str(); }

// The message of the support::FatalError f raises, or a marker when it raises none.
inline std::string fatal(const std::function<void()>& f) {
  try {
    f();
  } catch (const support::FatalError& e) {
    return e.what();
  }
  return "(nothing raised)";
}

// Random pairs of stored forms with their exact order (-1, 0, 1), computed with
// rationals by gen_tables.py.
struct CompareRow {
  const char* c1;
  std::int64_t e1;
  const char* c2;
  std::int64_t e2;
  int expected;
};
inline const CompareRow compareTable[] = {
#include "compare_table.inc"
};

}  // namespace sci_test
