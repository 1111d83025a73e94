// Fuzz target: scientific's text readers (scientificP, readsPrec, readScientific and
// the reader used inside larger written forms) on arbitrary text.
//
// Beyond not crashing, every reading is checked: its rest is a tail of the input,
// readings come shortest first, the text a reading consumed reads back alone as the
// same number, and every number read reads back equal from the text show() gives it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Data/Scientific.hpp"

namespace {

using Data::Scientific::Reading;
using Data::Scientific::Scientific;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool isTailOf(std::string_view rest, std::string_view text) {
  return rest.size() <= text.size() && rest.data() == text.data() + (text.size() - rest.size());
}

bool hasNormalForm(const Scientific& x) {
  try {
    (void)Data::Scientific::normalize(x);
    return true;
  } catch (const Data::Scientific::Overflow&) {
    return false;
  }
}

// The number reads back, equal, from its own text. The one exception is a number
// whose trailing zeros put its normal exponent past the 64-bit range (a long
// coefficient read at the greatest exponent): its text holds the digits without those
// zeros, and the reader restores only as many zeros as the text is long, so such a
// text may be refused, but never read as another number.
void checkShownReadsBack(const Scientific& x) {
  const std::optional<Scientific> back =
      Data::Scientific::readScientific(Data::Scientific::show(x));
  if (!back) {
    check(!hasNormalForm(x));
    return;
  }
  check(*back == x);
}

void checkReadings(const std::vector<Reading>& readings, std::string_view text) {
  std::size_t previousRest = text.size() + 1;
  for (const Reading& r : readings) {
    check(isTailOf(r.second, text));
    check(r.second.size() < previousRest);
    previousRest = r.second.size();
    checkShownReadsBack(r.first);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::vector<Reading> bare = Data::Scientific::scientificP(text);
  check(bare.size() <= 2);
  checkReadings(bare, text);
  for (const Reading& r : bare) {
    // What a reading consumed is a number of its own, read the same way.
    const std::optional<Scientific> alone =
        Data::Scientific::readScientific(text.substr(0, text.size() - r.second.size()));
    check(alone && alone->coefficient() == r.first.coefficient() &&
          alone->base10Exponent() == r.first.base10Exponent());
  }

  const std::vector<Reading> all = Data::Scientific::readsPrec(0, text);
  checkReadings(all, text);
  // readScientific is the one reading that leaves only white space, if there is one.
  const std::optional<Scientific> whole = Data::Scientific::readScientific(text);
  const Reading* onlyComplete = nullptr;
  std::size_t complete = 0;
  for (const Reading& r : all)
    if (r.second.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos)
      ++complete, onlyComplete = &r;
  check(whole.has_value() == (complete == 1));
  if (whole) check(*whole == onlyComplete->first);

  // Inside a list, as the support layer's reader meets numbers.
  if (const auto list = support::read<std::vector<Scientific>>(text)) {
    const auto back = support::read<std::vector<Scientific>>(support::show(*list));
    if (back)
      check(*back == *list);
    else
      check(std::find_if_not(list->begin(), list->end(), hasNormalForm) != list->end());
  }
  return 0;
}
