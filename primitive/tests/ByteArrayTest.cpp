// Byte arrays: typed and character access, copies within one array, comparison,
// the lazy fold, list builders and their messages, shrinking, resizing and the
// size checks, and typed pointers over the same memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Ptr.hpp"
#include "Helpers.hpp"
#include "PyReference.hpp"

using namespace Data::Primitive::ByteArray;
using namespace Data::Primitive::Ptr;

namespace {

// Two lower-case hex digits per byte, in memory order, so the expected strings below show the byte
// layout directly.
std::string bytesOf(const ByteArray& b) {
  return prim_test::hex(byteArrayContents(b), static_cast<std::size_t>(sizeofByteArray(b)));
}
ByteArray bytes(std::vector<std::uint8_t> v) { return byteArrayFromList(v); }

TEST(ByteArray, TypedAndCharacterAccess) {
  ByteArray b = runByteArray([]<class S>(Token<S> s) {
    auto m = newByteArray<ST<S>>(8)(s);
    // Every byte gets a known value first, because the later writes skip bytes 0 and 1 and the
    // whole array is compared.
    fillByteArray(m, 0, 8, 0)(s);
    // The index counts elements, not bytes: element 1 of a 16-bit view covers bytes 2 and 3. 258
    // is 0x0102 and appears as "0201", so the expected text assumes a little-endian machine.
    writeByteArray<std::uint16_t>(m, 1, 258)(s);
    // A character takes one byte here and keeps only its low eight bits: 0x141 is stored as 0x41.
    writeCharArray(m, 4, U'\u0141')(s);
    writeByteArray<std::int8_t>(m, 5, -1)(s);
    setByteArray<std::uint8_t>(m, 6, 2, 0xE9)(s);
    return m;
  });
  EXPECT_EQ(bytesOf(b), "0000020141ffe9e9");
  EXPECT_EQ(indexByteArray<std::uint16_t>(b, 1), 258);
  // Reading widens the byte without a sign, so 0xE9 comes back as U+00E9. The two reads of byte 5
  // below show the same bits as 255 and as -1.
  EXPECT_EQ(indexCharArray(b, 6), U'\u00E9');
  EXPECT_EQ(indexByteArray<std::uint8_t>(b, 5), 255);
  EXPECT_EQ(indexByteArray<std::int8_t>(b, 5), -1);
}

TEST(ByteArray, CopiesWithinOneArrayMoveLikeMemmove) {
  auto m = runIO(thawByteArray<IO>(bytes({0, 1, 2, 3, 4, 5}), 0, 6));
  // Bytes 0 to 3 move up by one onto themselves, giving 0, 0, 1, 2, 3, 5. A plain front-to-back
  // byte copy would overwrite its own source and spread the first 0 over all four places.
  runIO(copyMutableByteArray(m, 1, m, 0, 4));
  EXPECT_EQ(bytesOf(runIO(unsafeFreezeByteArray(m))), "000001020305");
  // The opposite direction: bytes 2 to 5 (1, 2, 3, 5) move down to the start, and the last two
  // bytes stay as they were.
  runIO(moveByteArray(m, 0, m, 2, 4));
  EXPECT_EQ(bytesOf(runIO(unsafeFreezeByteArray(m))), "010203050305");
  // A frozen view of the same storage as source.
  runIO(copyByteArray(m, 2, runIO(unsafeFreezeByteArray(m)), 0, 3));
  EXPECT_EQ(bytesOf(runIO(unsafeFreezeByteArray(m))), "010201020305");
}

TEST(ByteArray, CompareIsUnsignedAndSameStartIsEqual) {
  // The first bytes are chosen for the sign: 0x80 is above 0x7F unsigned but would be -128 if
  // compared as signed.
  const ByteArray a = bytes({0x80, 1, 2, 1, 2}), b = bytes({0x7F, 1, 2});
  EXPECT_EQ(compareByteArrays(a, 0, b, 0, 1), std::strong_ordering::greater);
  EXPECT_EQ(compareByteArrays(b, 0, a, 0, 3), std::strong_ordering::less);
  EXPECT_EQ(compareByteArrays(a, 1, b, 1, 0), std::strong_ordering::equal);
  // Offsets 1 and 3 both begin the bytes 1, 2, so this equality comes from comparing contents and
  // not from a shared start.
  EXPECT_EQ(compareByteArrays(a, 1, a, 3, 2), std::strong_ordering::equal);
  EXPECT_EQ(compareByteArrays(a, 0, a, 1, 2), std::strong_ordering::greater);
  // The same start: equal, whatever the count (no byte is read).
  EXPECT_EQ(compareByteArrays(a, 2, a, 2, 1000), std::strong_ordering::equal);
}

TEST(ByteArray, LazyRightFoldOverWholeElements) {
  // Ten bytes hold two whole 32-bit elements; the trailing two 9s are too few for a third and are
  // ignored.
  const ByteArray ten = bytes({1, 0, 0, 0, 2, 0, 0, 0, 9, 9});
  auto cons = [](std::uint32_t x, const support::Lazy<std::vector<std::uint32_t>>& rest) {
    std::vector<std::uint32_t> out{x};
    for (auto y : rest.force()) out.push_back(y);
    return out;
  };
  EXPECT_EQ(foldrByteArray<std::uint32_t>(cons, std::vector<std::uint32_t>{}, ten),
            (std::vector<std::uint32_t>{1, 2}));
  // Three bytes hold no whole element, so the starting value comes back untouched.
  EXPECT_EQ(foldrByteArray<std::uint32_t>(cons, std::vector<std::uint32_t>{7}, bytes({1, 2, 3})),
            (std::vector<std::uint32_t>{7}));
  int calls = 0;
  // The rest is never forced, so the fold must call this once, for the first element, and not go
  // on to the second.
  auto firstOnly = [&calls](std::uint32_t x, const support::Lazy<std::uint32_t>&) {
    ++calls;
    return x;
  };
  EXPECT_EQ(foldrByteArray<std::uint32_t>(firstOnly, 0u, ten), 1u);
  EXPECT_EQ(calls, 1);
}

TEST(ByteArray, ListBuildersAndTheirMessages) {
  const std::string pre = "Data.Primitive.ByteArray.byteArrayFromListN: ";
  struct Case {
    std::int64_t n;
    std::vector<std::uint16_t> list;
    std::string outcome;
  };
  // The outcome is either the raised message or the bytes in hex. An empty list with count 0
  // succeeds with no bytes, hence the empty string, and the last case shows each 16-bit element
  // stored low byte first.
  for (const Case& c :
       std::vector<Case>{{3, {1, 2}, pre + "list length less than specified size"},
                         {2, {1, 2, 3}, pre + "list length greater than specified size"},
                         {0, {5}, pre + "list length greater than specified size"},
                         {0, {}, ""},
                         {2, {0x0102, 0x0304}, "02010403"}}) {
    std::string got;
    const std::string raised =
        prim_test::fatal([&] { got = bytesOf(byteArrayFromListN(c.n, c.list)); });
    // The helper's "(nothing raised)" marks success; only then does got hold the built array's
    // bytes.
    EXPECT_EQ(raised == "(nothing raised)" ? got : raised, c.outcome) << c.n;
  }
  EXPECT_EQ(bytesOf(byteArrayFromList<std::int32_t>({-2})), "feffffff");
}

TEST(ByteArray, ShrinkIsSeenThroughEveryHandleAndSizesAreChecked) {
  auto m = runIO(newByteArray<IO>(10));
  const ByteArray frozen = runIO(unsafeFreezeByteArray(m));
  // Freezing and thawing this way copy nothing: m, frozen and again are three handles on one
  // block, so the shrink below shows through all of them. The clone has storage of its own and
  // therefore is not the same array.
  auto again = runIO(unsafeThawByteArray<IO>(frozen));
  EXPECT_TRUE(sameMutableByteArray(m, again));
  EXPECT_FALSE(sameMutableByteArray(m, runIO(cloneMutableByteArray(m, 0, 10))));
  runIO(shrinkMutableByteArray(m, 5));
  EXPECT_EQ(runIO(getSizeofMutableByteArray(again)), 5);
  EXPECT_EQ(sizeofByteArray(frozen), 5);
  // The limit is the current size, not the size at allocation: 6 is refused after the shrink to 5
  // although the block began with 10 bytes.
  EXPECT_EQ(prim_test::fatal([&] { runIO(shrinkMutableByteArray(m, 6)); }),
            "Data.Primitive.ByteArray.shrinkMutableByteArray: size 6 above the current size 5");
  // The negative count raises while the action is being built; no runIO is needed.
  EXPECT_EQ(prim_test::fatal([&] { (void)newByteArray<IO>(-1); }),
            "Data.Primitive.ByteArray.newByteArray: negative count -1");
  // Only the first 39 characters, the function's name with the colon and space, are compared, so
  // the test does not depend on how the failure is worded.
  EXPECT_EQ(prim_test::fatal([&] { (void)runIO(newByteArray<IO>(INT64_MAX)); }).substr(0, 39),
            "Data.Primitive.ByteArray.newByteArray: ");
}

TEST(ByteArray, ResizeKeepsThePrefix) {
  auto m = runIO(thawByteArray<IO>(bytes({1, 2, 3}), 0, 3));
  auto grown = runIO(resizeMutableByteArray(m, 100));
  EXPECT_EQ(runIO(getSizeofMutableByteArray(grown)), 100);
  // Only the three old bytes are compared; nothing is assumed about the other 97.
  EXPECT_EQ(prim_test::hex(mutableByteArrayContents(grown), 3), "010203");
  auto cut = runIO(resizeMutableByteArray(grown, 2));
  // Making the array smaller happens in place: the result is the same array, and the old handle
  // reports the new size.
  EXPECT_TRUE(sameMutableByteArray(cut, grown));
  EXPECT_EQ(sizeofMutableByteArray(grown), 2);
  EXPECT_EQ(sizeofByteArray(emptyByteArray()), 0);
  // All empty arrays share one block, so two calls give the same pointer.
  EXPECT_EQ(emptyByteArray().raw, emptyByteArray().raw);
}

// An accepted alignment gives data at a multiple of it that does not overlap the
// header (filling every byte leaves the size intact); any other is refused with the
// fatal error before anything is allocated.
TEST(ByteArray, AlignedAllocationsHonourTheAlignmentOrRefuseIt) {
  const std::string pre = "Data.Primitive.ByteArray.newAlignedPinnedByteArray: alignment ";
  const std::string above = " above the largest supported alignment 1073741824";
  const std::int64_t one = 1;
  struct Case {
    std::int64_t align;
    std::string refusal;  // empty: accepted
  };
  // The power-of-two test comes before the limit, so 2^32 + 16 is reported as not a power of two
  // though it is also too large. That value has 16 in its low 32 bits and would be accepted if it
  // were narrowed first. INT64_MIN has a single bit set, so a test on the bits alone would let it
  // through.
  for (const Case& c : std::vector<Case>{
           {1, ""},
           {2, ""},
           {16, ""},
           {64, ""},
           {4096, ""},
           {one << 21, ""},
           {one << 31, pre + "2147483648" + above},
           {one << 32, pre + "4294967296" + above},
           {one << 40, pre + "1099511627776" + above},
           {one << 62, pre + "4611686018427387904" + above},
           {3, pre + "3 is not a power of two"},
           {48, pre + "48 is not a power of two"},
           {(one << 32) + 16, pre + "4294967312 is not a power of two"},
           {0, pre + "0 is not a power of two"},
           {-1, pre + "-1 is not a power of two"},
           {-(one << 32), pre + "-4294967296 is not a power of two"},
           {INT64_MIN, pre + "-9223372036854775808 is not a power of two"}}) {
    std::string raised;
    // The largest single allocation during the call is recorded, so a refusal that came only after
    // reserving a big block would show up below.
    const std::size_t peak = prim_test::largestAllocation([&] {
      raised = prim_test::fatal([&] {
        auto m = runIO(newAlignedPinnedByteArray<IO>(16, c.align));
        runIO(setByteArray<std::uint8_t>(m, 0, 16, 0xFF));
        EXPECT_EQ(sizeofMutableByteArray(m), 16) << c.align;
        EXPECT_EQ(prim_test::hex(mutableByteArrayContents(m), 16), std::string(32, 'f'));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(mutableByteArrayContents(m)) %
                      static_cast<std::uintptr_t>(c.align),
                  0u)
            << c.align;
        EXPECT_TRUE(isMutableByteArrayPinned(m));
      });
    });
    EXPECT_EQ(raised, c.refusal.empty() ? "(nothing raised)" : c.refusal) << c.align;
    if (!c.refusal.empty()) {
      EXPECT_LT(peak, 4096u) << c.align;
    }
  }
  // The largest alignment is accepted (the action is built, not run: a block of that
  // alignment takes a gigabyte of address space).
  EXPECT_EQ(prim_test::fatal([] { (void)newAlignedPinnedByteArray<IO>(16, maxAlignment); }),
            "(nothing raised)");
}

TEST(ByteArray, CopiesToAndFromAddressesCountElements) {
  const ByteArray b = byteArrayFromList<std::uint16_t>({1, 2, 3, 4});
  std::uint16_t out[3] = {};
  // Offset and count are in 16-bit elements: the second and third values are copied, and the last
  // element of out keeps its 0.
  runIO(copyByteArrayToPtr<IO>(out, b, 1, 2));
  EXPECT_EQ(prim_test::hex(out, 6), "020003000000");
  std::uint8_t raw[3] = {};
  // The address form counts bytes instead: from byte 1 of 01 00 02 00 it takes 00, 02, 00, which
  // begins in the middle of an element.
  runIO(copyByteArrayToAddr<IO>(raw, b, 1, 3));
  EXPECT_EQ(prim_test::hex(raw, 3), "000200");
  auto m = runIO(newByteArray<IO>(8));
  runIO(fillByteArray(m, 0, 8, 0));
  const std::uint16_t in[2] = {0xAAAA, 0xBBBB};
  // The destination offset is in elements of the source's type, so index 1 begins at byte 2 and
  // four bytes are written.
  runIO(copyPtrToMutableByteArray(m, 1, in, 2));
  EXPECT_EQ(bytesOf(runIO(unsafeFreezeByteArray(m))), "0000aaaabbbb0000");
}

TEST(TypedPointers, ArithmeticInElements) {
  std::int32_t buf[8] = {};
  std::int32_t* p = buf + 4;
  EXPECT_EQ(advancePtr(p, 0), p);
  EXPECT_EQ(reinterpret_cast<char*>(advancePtr(p, -1)), reinterpret_cast<char*>(p) - 4);
  EXPECT_EQ(reinterpret_cast<char*>(advancePtr(p, 3)), reinterpret_cast<char*>(p) + 12);
  // The offsets run from -4 to 3, which keeps every pointer inside the eight elements of buf
  // around its middle.
  for (std::int64_t k : {-4, -1, 0, 1, 3}) EXPECT_EQ(subtractPtr(advancePtr(p, k), p), k);
  // Seven bytes apart is not a whole number of 4-byte elements. The division drops the remainder
  // toward zero both ways, giving 1 and -1, where rounding down would give -2. The pointer q is
  // misaligned and is only subtracted, never read through.
  auto* q = reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(p) + 7);
  EXPECT_EQ(subtractPtr(q, p), 1);
  EXPECT_EQ(subtractPtr(p, q), -1);
}

TEST(TypedPointers, AccessCopyMoveAndFill) {
  double d[6] = {0, 1, 2, 3, 4, 5};
  runIO(writeOffPtr<IO>(d, 5, -0.5));
  EXPECT_EQ(runIO(readOffPtr<IO>(d, 5)), -0.5);
  EXPECT_EQ(indexOffPtr(d, 5), -0.5);
  // The ranges overlap by two elements, and the old values 0, 1, 2 must still arrive at positions
  // 1 to 3.
  runIO(movePtr<IO>(d + 1, d, 3));
  EXPECT_EQ(std::vector<double>(d, d + 6), (std::vector<double>{0, 0, 1, 2, 4, -0.5}));
  double e[6] = {};
  // A count of 0 must write nothing; the copy after it fills the first five elements and leaves
  // the sixth at 0.
  runIO(copyPtr<IO>(e, d, 0));
  runIO(copyPtr<IO>(e, d + 1, 5));
  EXPECT_EQ(std::vector<double>(e, e + 6), (std::vector<double>{0, 1, 2, 4, -0.5, 0}));
  std::uint8_t bytes8[6] = {};
  // The zero count comes first so that a stray write could hide only within the bytes filled next;
  // the zeros around them show that the second call stays inside its range.
  runIO(setPtr<IO>(bytes8 + 1, 0, 9));
  runIO(setPtr<IO>(bytes8 + 1, 3, 9));
  EXPECT_EQ(prim_test::hex(bytes8, 6), "000909090000");
  // Like a negative array size, a negative count raises when the action is built, before anything
  // runs.
  EXPECT_EQ(prim_test::fatal([&] { (void)setPtr<IO>(bytes8, -2, 1); }),
            "Data.Primitive.Ptr.setPtr: negative count -2");
  // In a strict ST context as well.
  EXPECT_EQ(runST([&]<class S>(Token<S> s) { return readOffPtr<ST<S>>(bytes8, 2)(s); }), 9);
}

}  // namespace
