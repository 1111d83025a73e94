// Tests of the binary encoding: byte for byte against Python's struct (binary_table.inc),
// every proper prefix failing, and untrusted list counts.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Helpers.hpp"

namespace {

using namespace idmint_test;

// Turns a decode error into its message so that a test can compare it. The text is copied into the
// returned string before the exception ends, and an exception of another type passes through and
// fails the calling test.
std::string failure(const std::function<void()>& f) {
  try {
    f();
  } catch (const support::DecodeError& e) {
    return e.what();
  }
  return "no failure";
}

// rows holds indices into fixture, not values, and encoding is the expected result in hex.
struct ListRow {
  std::vector<int> rows;
  const char* encoding;
};
const ListRow lists[] = {
#include "binary_table.inc"
};

std::vector<UUID> uuidsOf(const ListRow& row) {
  std::vector<UUID> out;
  for (int i : row.rows) out.push_back(uuidOf(fixture[i]));
  return out;
}

TEST(Binary, OneUUIDIsItsSixteenByteForm) {
  for (const FixtureRow& row : fixture) {
    EXPECT_EQ(hex(support::encode(uuidOf(row))), row.bytesHex);
    EXPECT_EQ(support::decode<UUID>(unhex(row.bytesHex)), uuidOf(row));
  }
  EXPECT_EQ(hex(support::encode(UUID(1, 2))), "00000000000000010000000000000002");
}

TEST(Binary, ListsMatchPythonStruct) {
  for (const ListRow& row : lists) {
    support::Put out;
    putList(out, uuidsOf(row));
    EXPECT_EQ(hex(out.bytes()), row.encoding);
    support::Put generic;
    support::putList<UUID>(generic, uuidsOf(row));
    // The element-by-element template must write the same bytes as the plain putList overload.
    EXPECT_EQ(generic.bytes(), out.bytes());
    const std::string bytes = unhex(row.encoding);
    support::Get in(bytes);
    EXPECT_EQ(getList(in), uuidsOf(row));
    EXPECT_EQ(in.remaining(), 0u);
  }
}

TEST(Binary, ReadingLeavesWhatFollows) {
  const std::string bytes = support::encode(sample) + "tail";
  support::Get in(bytes);
  EXPECT_EQ(get(in), sample);
  EXPECT_EQ(in.rest(), "tail");
}

TEST(Binary, EveryProperPrefixFails) {
  const std::string one = support::encode(sample);
  for (std::size_t n = 0; n < one.size(); ++n) {
    support::Get in(std::string_view(one).substr(0, n));
    // With n = 11 the high half takes 8 bytes and the low half finds 3, so 3 remain; with n = 5
    // the high half itself fails and all 5 remain.
    EXPECT_EQ(failure([&] { (void)get(in); }), "not enough bytes") << n;
    // A failed half consumes nothing: only a completed high half is gone.
    EXPECT_EQ(in.remaining(), n < 8 ? n : n - 8) << n;
  }
  for (const ListRow& row : lists) {
    const std::string bytes = unhex(row.encoding);
    // Even an empty list has an 8-byte count, so lengths 0 to 7 cut the count itself and longer
    // ones cut an element.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      support::Get in(std::string_view(bytes).substr(0, n));
      EXPECT_EQ(failure([&] { (void)getList(in); }), "not enough bytes")
          << row.encoding << " " << n;
    }
  }
}

TEST(Binary, UntrustedCountsFailBeforeAllocating) {
  const auto listWithCount = [](std::int64_t count, int elements) {
    support::Put out;
    out.putInt64be(count);
    for (int i = 0; i < elements; ++i) put(out, sample);
    return std::move(out).bytes();
  };
  // A count of 2^60 times 16 bytes is 2^64, which wraps to 0 in 64 bits, so a length check that
  // multiplied would accept the empty input.
  for (const auto& bytes :
       {listWithCount(-1, 0), listWithCount(-1, 2), listWithCount(INT64_MIN, 0),
        listWithCount(INT64_MAX, 1), listWithCount(3, 2), listWithCount(1LL << 60, 0)}) {
    support::Get in(bytes);
    EXPECT_EQ(failure([&] { (void)getList(in); }), "not enough bytes");
  }
  // Surplus elements are no error: the count of 2 decides, and the third UUID's 16 bytes stay
  // unread.
  const std::string two = listWithCount(2, 3);
  support::Get in(two);
  EXPECT_EQ(getList(in), (std::vector<UUID>{sample, sample}));
  EXPECT_EQ(in.remaining(), 16u);
}

}  // namespace
