// The allocations of vector alignment and zips: one backing array of max(na, nb)
// (min for zips) slots, one deferred cell per element, and no call of f. A program of
// its own, since it replaces the global operator new to record the size of every
// block asked for while a measurement runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Data/Zipmesh/Internal.hpp"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

constexpr std::size_t capacity = 1 << 16;
std::size_t sizes[capacity];
std::size_t recorded = 0;
bool recording = false;

void* record(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  if (recording) {
    if (recorded < capacity) sizes[recorded] = n;
    ++recorded;
  }
  return p;
}

// The sizes of the blocks allocated while `run` runs.
template <class Run>
std::vector<std::size_t> blocksOf(Run run) {
  recorded = 0;
  recording = true;
  run();
  recording = false;
  EXPECT_LE(recorded, capacity);
  return std::vector<std::size_t>(sizes, sizes + std::min(recorded, capacity));
}

}  // namespace

void* operator new(std::size_t n) { return record(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace Data::Zipmesh::Internal;
using support::Lazy;
using support::Vector;

Vector<int> iota(std::int64_t n) {
  std::vector<int> xs(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) xs[static_cast<std::size_t>(i)] = static_cast<int>(i);
  return Vector<int>::fromList(xs);
}

// The blocks of at least `bytes`: the backing arrays (every other block of a
// measurement is a cell, a node or a bit vector, far smaller).
std::vector<std::size_t> arraysOf(const std::vector<std::size_t>& blocks, std::size_t bytes) {
  std::vector<std::size_t> out;
  for (std::size_t b : blocks)
    if (b >= bytes) out.push_back(b);
  return out;
}

TEST(VectorAllocations, AlignmentMakesOneArrayOfTheLongerLength) {
  const std::int64_t lengths[][2] = {{1000, 300}, {300, 1000}, {700, 700}, {0, 900}, {900, 0}};
  for (const auto& [na, nb] : lengths) {
    SCOPED_TRACE(std::to_string(na) + " " + std::to_string(nb));
    const auto a = iota(na), b = iota(nb);
    const std::int64_t n = std::max(na, nb);
    int calls = 0;
    auto f = [&calls](const These<int, int>&) { return ++calls; };
    Vector<int> out;
    const auto blocks = blocksOf([&] { out = alignWith(f, a, b); });
    const auto arrays = arraysOf(blocks, 64 * sizeof(Lazy<int>));
    ASSERT_EQ(arrays.size(), 1u);
    EXPECT_EQ(arrays[0], static_cast<std::size_t>(n) * sizeof(Lazy<int>));
    // One deferred cell per element, and a handful of blocks besides.
    EXPECT_LE(blocks.size(), static_cast<std::size_t>(n) + 16);
    EXPECT_EQ(out.length(), n);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(out.at(n - 1), 1);
    EXPECT_EQ(calls, 1);
  }
}

TEST(VectorAllocations, ZipsMakeOneArrayOfTheShorterLength) {
  const auto a = iota(1000), b = iota(300);
  const auto zipped = blocksOf([&] { (void)zip(a, b); });
  auto zippedArrays = arraysOf(zipped, 64 * sizeof(Lazy<int>));
  ASSERT_EQ(zippedArrays.size(), 1u);
  EXPECT_EQ(zippedArrays[0], 300 * sizeof(Lazy<std::pair<Lazy<int>, Lazy<int>>>));
  const auto summed = blocksOf([&] { (void)zipWith(std::plus<>{}, a, b); });
  auto summedArrays = arraysOf(summed, 64 * sizeof(Lazy<int>));
  ASSERT_EQ(summedArrays.size(), 1u);
  EXPECT_EQ(summedArrays[0], 300 * sizeof(Lazy<int>));
  EXPECT_LE(summed.size(), 300u + 16);
}

}  // namespace
