// Data/Scientific/Utils.hpp: the process-wide table of powers of ten and `magnitude`,
// ten to a non-negative power, on which every exact operation on decimal numbers
// stands; and the half-to-even rounding of decimal digit lists (roundTo, i2d) that
// every text form of a number shares.
//
//   const mpz_class& p = Data::Scientific::Utils::pow10(25);   // a table read
//   mpz_class q = Data::Scientific::Utils::magnitude(400);     // 10^323 * 10^77
//   mpq_class r = Data::Scientific::Utils::magnitude<mpq_class>(3);
//
// The table holds 10^0 .. 10^(maxExpt - 1) in a boxed primitive Array of deferred
// entries. It is made on first use (creating it multiplies nothing), each entry is
// computed once on its first use (entry 2k as the square of entry k, entry 2k + 1
// as ten times entry 2k) and then shared by all threads for the life of the process.
// Loading the library computes nothing.
//
// The module is named Utils in the design of this library; its header sits under
// Data/Scientific/ so that it does not claim a top-level name of its own.
//
// Limits: a power of ten needs about 0.42 bytes per decimal digit, so an exponent
// beyond maxComputedExponent (2^28, a 111 MB number) raises Data::Scientific::Overflow
// instead of exhausting memory (which would end the process inside GMP).
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "Data/Primitive/Array.hpp"
#include "support/Lazy.hpp"

namespace Data::Scientific {

// ---------------------------------------------------------------------------------------
// Arithmetic errors
//
// The arithmetic failures of decimal numbers are exceptions of their own, not
// FatalError: they report a computation that has no result (a zero divisor, a result
// too large to compute), which callers may want to catch apart from misuse. what() is
// the fixed text of each.
// ---------------------------------------------------------------------------------------

class ArithException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A zero denominator handed to a long-division conversion.
class DivideByZero : public ArithException {
 public:
  DivideByZero() : ArithException("divide by zero") {}
};

// A zero divisor of `/`, or zero handed to `recip`: the exact quotient is a rational
// with denominator 0.
class RatioZeroDenominator : public ArithException {
 public:
  RatioZeroDenominator() : ArithException("Ratio has zero denominator") {}
};

// A result whose exponent leaves the signed 64-bit range, or that would need a power
// of ten beyond Utils::maxComputedExponent.
class Overflow : public ArithException {
 public:
  Overflow() : ArithException("arithmetic overflow") {}
};

}  // namespace Data::Scientific

namespace Data::Scientific::Utils {

// The number of cached powers, and the first exponent that is not cached.
inline constexpr std::int64_t maxExpt = 324;

// The largest power of ten that is ever computed; see the opening comment.
inline constexpr std::uint64_t maxComputedExponent = std::uint64_t{1} << 28;

using PowerTable = Data::Primitive::Array::Array<support::Lazy<mpz_class>>;

// The table: entry i is (deferred) 10^i for 0 <= i < maxExpt.
[[nodiscard]] const PowerTable& expts10();

// ---------------------------------------------------------------------------------------
// Powers of ten
// ---------------------------------------------------------------------------------------

// 10^e for 0 <= e < maxExpt, shared from the table (no arithmetic after first use).
[[nodiscard]] const mpz_class& cachedPow10(std::int64_t e);

// 10^e for any e >= 0 at the integer type: the shared table entry below maxExpt,
// otherwise 10^323 * 10^(e - 323) computed on every call. Raises Overflow beyond
// maxComputedExponent. The reference stays valid while `scratch` lives; it is
// `scratch` itself when the power had to be computed.
[[nodiscard]] const mpz_class& pow10(std::uint64_t e, mpz_class& scratch);
[[nodiscard]] inline mpz_class pow10(std::uint64_t e) {
  mpz_class scratch;
  return pow10(e, scratch);
}

// 10^e (e >= 0) in a number type T that converts from mpz_class and multiplies: the
// table entry converted below maxExpt, otherwise (10^323 in T) * (10 in T)^(e - 323)
// by repeated squaring in T. At mpz_class it is exact and equals pow10(e).
template <class T = mpz_class>
T magnitude(std::int64_t e) {
  if (e < maxExpt) return T(cachedPow10(e));
  if constexpr (std::is_same_v<T, mpz_class>) {
    return pow10(static_cast<std::uint64_t>(e));
  } else {
    if (static_cast<std::uint64_t>(e) > maxComputedExponent) throw Overflow();
    T result = T(cachedPow10(maxExpt - 1));
    T base = T(mpz_class(10));
    for (std::uint64_t n = static_cast<std::uint64_t>(e - (maxExpt - 1)); n != 0; n >>= 1) {
      if (n & 1) result *= base;
      if (n > 1) base *= base;
    }
    return result;
  }
}

// ---------------------------------------------------------------------------------------
// Digit lists
// ---------------------------------------------------------------------------------------

// The digits (0..9, most significant first) rounded to n digits, half to even: the
// first n are kept and the rest dropped, rounding up when the first dropped digit is
// above 5, or is 5 followed by a non-zero digit, or is a final 5 after an odd kept
// digit (no kept digit counts as an even 0). A list shorter than n is padded with
// zeros. The carry is 1 when rounding ran out of the top: the list is then a 1 and n
// zeros. With n below 0 the list comes back unchanged with carry 0.
//   roundTo(2, {1,2,5}) == {0, {1,2}};  roundTo(3, {9,9,9,6}) == {1, {1,0,0,0}}
[[nodiscard]] std::pair<int, std::vector<int>> roundTo(std::int64_t n,
                                                       const std::vector<int>& digits);

// The character of a digit 0..9.
[[nodiscard]] constexpr char i2d(int digit) noexcept { return static_cast<char>('0' + digit); }

// 10^k for k = 0..19: the powers a machine coefficient is scaled by.
inline constexpr std::uint64_t pow10u64[20] = {1ULL,
                                               10ULL,
                                               100ULL,
                                               1000ULL,
                                               10000ULL,
                                               100000ULL,
                                               1000000ULL,
                                               10000000ULL,
                                               100000000ULL,
                                               1000000000ULL,
                                               10000000000ULL,
                                               100000000000ULL,
                                               1000000000000ULL,
                                               10000000000000ULL,
                                               100000000000000ULL,
                                               1000000000000000ULL,
                                               10000000000000000ULL,
                                               100000000000000000ULL,
                                               1000000000000000000ULL,
                                               10000000000000000000ULL};

// |v| as an unsigned integer, exact also for the most negative v.
[[nodiscard]] constexpr std::uint64_t magnitudeOf(std::int64_t v) noexcept {
  return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

}  // namespace Data::Scientific::Utils
