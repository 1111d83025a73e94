// align, padZip and zip of generated list pairs against Python's itertools.zip_longest
// and zip (the table is generated once by gen_differential.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/Zipmesh/Internal.hpp"
#include "Fixture.hpp"

namespace {

using namespace Data::Zipmesh::Internal;

struct Row {
  std::vector<int> xs, ys;
  const char* align;
  const char* padZip;
  const char* zip;
};

const Row rows[] = {
#include "DifferentialTable.inc"
};

TEST(Differential, AlignPadZipAndZipAgreeWithZipLongest) {
  for (const Row& r : rows) {
    SCOPED_TRACE(support::show(r.xs) + " " + support::show(r.ys));
    const auto xs = fixture::list(r.xs), ys = fixture::list(r.ys);
    EXPECT_EQ(support::show(align(xs, ys)), r.align);
    EXPECT_EQ(support::show(padZip(xs, ys)), r.padZip);
    EXPECT_EQ(support::show(zip(xs, ys)), r.zip);
    // ZipList aligns as the list it holds.
    EXPECT_EQ(support::show(align(ZipList<int>{xs}, ZipList<int>{ys}).getZipList), r.align);
  }
}

}  // namespace
