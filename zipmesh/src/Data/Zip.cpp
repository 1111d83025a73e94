// Data/Zip.cpp: the error of Zippy's repetition, raised from one place.
#include "Data/Zip.hpp"

#include "support/FatalError.hpp"

namespace Data::Zip::detail {

void stimesNotPositive() { throw support::FatalError("stimes: positive multiplier expected"); }

}  // namespace Data::Zip::detail
