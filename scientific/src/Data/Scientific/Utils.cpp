// The powers-of-ten table: made on first use as a boxed primitive Array of deferred
// entries, each computed once from smaller entries of the finished table.
#include "Data/Scientific/Utils.hpp"

#include "support/FatalError.hpp"
#include "support/Unit.hpp"

namespace Data::Scientific::Utils {

namespace {

using Entry = support::Lazy<mpz_class>;
using namespace Data::Primitive::Array;

PowerTable makeTable() {
  // Every slot starts as a placeholder that can never be read: each one is written
  // below before the array is frozen.
  Entry placeholder = Entry::defer([]() -> mpz_class {
    support::raiseAt("Data.Scientific: uninitialised element", "scientific", "Utils");
  });
  return createArray(maxExpt, placeholder, [](auto& table) {
    return [&table](auto token) {
      writeArray(table, 0, Entry(mpz_class(1)))(token);
      writeArray(table, 1, Entry(mpz_class(10)))(token);
      for (std::int64_t i = 2; i < maxExpt; i += 2) {
        // Entries read the finished table (expts10()), never the array being filled.
        writeArray(table, i, Entry::defer([half = i / 2] {
                     const mpz_class& root = cachedPow10(half);
                     return mpz_class(root * root);
                   }))(token);
        writeArray(table, i + 1,
                   Entry::defer([even = i] { return mpz_class(cachedPow10(even) * 10); }))(token);
      }
      return support::Unit{};
    };
  });
}

// 10^323, the factor of every power beyond the table.
const mpz_class& lastEntry() {
  static const mpz_class last = cachedPow10(maxExpt - 1);
  return last;
}

}  // namespace

const PowerTable& expts10() {
  static const PowerTable table = makeTable();
  return table;
}

const mpz_class& cachedPow10(std::int64_t e) { return indexArray(expts10(), e); }

const mpz_class& pow10(std::uint64_t e, mpz_class& scratch) {
  if (e < static_cast<std::uint64_t>(maxExpt)) return cachedPow10(static_cast<std::int64_t>(e));
  if (e > maxComputedExponent) throw Overflow();
  mpz_ui_pow_ui(scratch.get_mpz_t(), 10, e - static_cast<std::uint64_t>(maxExpt - 1));
  scratch *= lastEntry();
  return scratch;
}

}  // namespace Data::Scientific::Utils
