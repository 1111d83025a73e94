// Element-type table and the exported memory routines: sizes, byte layouts against
// Python's struct module, fills (including the sign of zero), copies and compares
// against Python byte slices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Data/Primitive/ByteArray.hpp"
#include "Data/Primitive/Internal/Operations.h"
#include "Data/Primitive/Internal/Operations.hpp"
#include "Data/Primitive/MachDeps.hpp"
#include "Data/Primitive/Types.hpp"
#include "Helpers.hpp"
#include "PyReference.hpp"

using namespace Control::Monad::Primitive;
using namespace Data::Primitive::Types;
namespace MD = Data::Primitive::MachDeps;

namespace {

// Every element type of one family, checked to have the family's size.
template <std::int64_t Size, class... Ts>
void expectSizes() {
  // Both packs expand in the order of Ts, so the position of a mismatch in the printed vectors
  // gives the type at fault. Alignment is held to the same number as size, so a type whose
  // alignment differs from its size cannot join a family here.
  const std::vector<std::int64_t> sizes{sizeOf<Ts>()...}, alignments{alignment<Ts>()...};
  EXPECT_EQ(sizes, std::vector<std::int64_t>(sizeof...(Ts), Size));
  EXPECT_EQ(alignments, std::vector<std::int64_t>(sizeof...(Ts), Size));
}

TEST(ElementTable, SizesAndAlignmentsPerFamily) {
  expectSizes<1, std::uint8_t, std::int8_t, CBool, CCc, CUChar, CChar, CSChar>();
  expectSizes<2, std::uint16_t, std::int16_t, CUShort, CShort>();
  expectSizes<4, std::uint32_t, std::int32_t, char32_t, float, CFloat, CInt, CUInt, CWchar, Fd,
              CGid, CPid, CMode>();
  expectSizes<8, Int, Word, long long, unsigned long long, double, CDouble, CLong, CULong, CSize,
              CTimer, CTime, IntPtr, WordPtr, int*, void (*)(int), StablePtr<int>>();
  // A wrapper takes the size of what it wraps. Const<std::int32_t, double> is 4, not 8 or 12, so
  // its second parameter adds no storage.
  expectSizes<4, support::Sum<std::int32_t>, support::Product<float>, support::Dual<char32_t>,
              support::Identity<std::int32_t>, support::Const<std::int32_t, double>,
              Down<std::int32_t>, Min<std::uint32_t>, Max<float>, First<std::int32_t>,
              Last<std::int32_t>>();
  // The two lists are compared by position, so a constant added to one needs its value at the same
  // place in the other. CHAR is 4, the size of char32_t above, and not the 1 of CChar.
  EXPECT_EQ((std::vector<std::int64_t>{
                MD::sIZEOF_CHAR, MD::sIZEOF_INT, MD::sIZEOF_WORD, MD::sIZEOF_DOUBLE,
                MD::sIZEOF_FLOAT, MD::sIZEOF_PTR, MD::sIZEOF_FUNPTR, MD::sIZEOF_STABLEPTR,
                MD::sIZEOF_INT8, MD::sIZEOF_WORD8, MD::sIZEOF_INT16, MD::sIZEOF_WORD16,
                MD::sIZEOF_INT32, MD::sIZEOF_WORD32, MD::sIZEOF_INT64, MD::sIZEOF_WORD64}),
            (std::vector<std::int64_t>{4, 8, 8, 8, 4, 8, 8, 8, 1, 1, 2, 2, 4, 4, 8, 8}));
  EXPECT_EQ(MD::aLIGNMENT_INT16, 2);
  EXPECT_EQ(MD::aLIGNMENT_CHAR, 4);
}

// The bytes of three elements written at indices 0..2 from an odd address.
template <class T>
std::string layout(std::vector<T> values) {
  // Room for one leading byte and exactly three elements; a longer vector would be written past
  // the end.
  unsigned char buf[1 + 3 * sizeof(T)];
  for (std::size_t i = 0; i < values.size(); ++i)
    writeOffAddrRaw<T>(buf + 1, static_cast<std::int64_t>(i), values[i]);
  // The value read back is compared as bits, because == would reject an equal NaN and would accept
  // 0.0 where -0.0 was written. The one-element vector gives the read value an address for memcmp.
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(std::memcmp(
                  &values[i],
                  std::vector<T>{indexOffAddrRaw<T>(buf + 1, static_cast<std::int64_t>(i))}.data(),
                  sizeof(T)),
              0);
  return prim_test::hex(buf + 1, values.size() * sizeof(T));
}

TEST(ElementTable, LayoutsEqualPythonStructPackLittleEndian) {
  // (struct format, Python values, our bytes) per element type, values at the
  // edges of each range; written at an unaligned address.
  struct Row {
    // Since ours is filled while the rows are built, the read-back checks inside layout have
    // already run before Python starts.
    std::string format, values, ours;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The Python text and the C++ list of a row must name the same three values. For "H", 258 is
  // 0x0102 and gives 0201, then 0 gives 0000 and 65535 gives ffff. The lowest int is written as
  // -2147483647 - 1 because 2147483648 does not fit an int. 1e-310 is subnormal, so a write that
  // flushed it to zero would show.
  const std::vector<Row> rows = {
      {"B", "0,127,255", layout<std::uint8_t>({0, 127, 255})},
      {"b", "-128,-1,127", layout<std::int8_t>({-128, -1, 127})},
      {"H", "258,0,65535", layout<std::uint16_t>({258, 0, 65535})},
      {"h", "-32768,-2,32767", layout<std::int16_t>({-32768, -2, 32767})},
      {"I", "0x1F600,1,4294967295", layout<char32_t>({0x1F600, 1, 0xFFFFFFFF})},
      {"i", "-2147483648,-1,7", layout<CInt>({{-2147483647 - 1}, {-1}, {7}})},
      {"Q", "0,2**63,2**64-1", layout<Word>({0, 1ULL << 63, ~0ULL})},
      {"q", "-2**63,-1,2**62", layout<Int>({INT64_MIN, -1, 1LL << 62})},
      {"q", "-5,0,5", layout<support::Sum<Int>>({{-5}, {0}, {5}})},
      {"f", "1.5,-0.0,3.4e38", layout<float>({1.5f, -0.0f, 3.4e38f})},
      {"d", "-0.0,1e-310,float('inf')",
       layout<double>({-0.0, 1e-310, std::numeric_limits<double>::infinity()})},
      {"Q", "0,0x1000,2**64-1", layout<WordPtr>({{0}, {0x1000}, {~0ULL}})},
  };
  std::string program = "import struct\n";
  // '<' asks struct for little-endian bytes without padding, and 3 repeats the format letter. Each
  // row prints one line, in row order, which is what lets the loop below pair rows with lines.
  for (const Row& r : rows)
    program += "print(struct.pack('<3" + r.format + "', " + r.values + ").hex())\n";
  std::istringstream expected(prim_test::runPython(program));
  for (const Row& r : rows) {
    // A fresh string per row: if Python printed too few lines, the comparison sees an empty string
    // and fails.
    std::string line;
    std::getline(expected, line);
    EXPECT_EQ(r.ours, line) << r.format << " " << r.values;
  }
  // A NaN's own bits are kept.
  EXPECT_EQ(layout<double>({nan, nan, nan}).substr(0, 16), prim_test::hex(&nan, 8));
}

TEST(ElementTable, NarrowerReadsOfWiderWrites) {
  unsigned char buf[8] = {};
  // The index counts elements of T, so element 1 starts at byte 2. 258 is 0x0102, stored low byte
  // first as 2, 1.
  writeOffAddrRaw<std::uint16_t>(buf, 1, 258);
  EXPECT_EQ(buf[2], 2);
  EXPECT_EQ(buf[3], 1);
  EXPECT_EQ(indexOffAddrRaw<std::uint16_t>(buf, 1), 258);
  // Index 2 in bytes is the same address as index 1 in 16-bit elements.
  EXPECT_EQ(indexOffAddrRaw<std::uint8_t>(buf, 2), 2);
  // -1 is stored as 0xFF; the type used for the read decides whether that is 255 or -1.
  writeOffAddrRaw<std::int8_t>(buf, 0, -1);
  EXPECT_EQ(indexOffAddrRaw<std::uint8_t>(buf, 0), 255);
  EXPECT_EQ(indexOffAddrRaw<std::int8_t>(buf, 0), -1);
  // The wrapper is stored as its bare 32-bit value in bytes 4 to 7, so a plain int32 read at index
  // 1 finds it.
  writeOffAddrRaw<support::Sum<std::int32_t>>(buf, 1, {-7});
  EXPECT_EQ(indexOffAddrRaw<std::int32_t>(buf, 1), -7);
}

// The bytes of a 12-byte region after a fill of T from element `off`.
template <class T>
std::vector<unsigned char> filled(std::int64_t off, std::int64_t n, T x) {
  // Callers must keep (off + n) * sizeof(T) within 12. An 8-byte type therefore fits once, at
  // offset 0, and leaves four filler bytes to check.
  std::vector<unsigned char> region(12, 0xAA);
  setOffAddrRaw<T>(region.data(), off, n, x);
  return region;
}
using Bytes = std::vector<unsigned char>;
constexpr unsigned char U = 0xAA;  // untouched

TEST(FillRoutines, WidthsOffsetsAndZeroCounts) {
  // Element offset 1 skips bytes 0 and 1, and three elements cover bytes 2 to 7. The two different
  // bytes of 0x0102 also show the byte order.
  EXPECT_EQ(filled<std::uint16_t>(1, 3, 0x0102), (Bytes{U, U, 2, 1, 2, 1, 2, 1, U, U, U, U}));
  // A count of 0 is tried with a nonzero and with a zero value, because an all-zero pattern is
  // filled by a separate path.
  EXPECT_EQ(filled<std::uint16_t>(1, 0, 0x0102), Bytes(12, U));
  EXPECT_EQ(filled<std::uint16_t>(1, 0, 0), Bytes(12, U));
  EXPECT_EQ(filled<std::uint8_t>(2, 3, 7), (Bytes{U, U, 7, 7, 7, U, U, U, U, U, U, U}));
  EXPECT_EQ(filled<std::int32_t>(1, 2, -1),
            (Bytes{U, U, U, U, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(filled<char32_t>(0, 1, 0x1F600),
            (Bytes{0x00, 0xF6, 0x01, 0x00, U, U, U, U, U, U, U, U}));
  EXPECT_EQ(filled<Int>(0, 1, 0), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, U, U, U, U}));
  EXPECT_EQ(filled<std::int16_t>(0, 2, -2),
            (Bytes{0xFE, 0xFF, 0xFE, 0xFF, U, U, U, U, U, U, U, U}));
  // A pointer's bytes differ from run to run, so the value is checked by reading it back instead
  // of against a byte list. The temporary region lives until the end of the full expression, long
  // enough for that read.
  int target = 0;
  EXPECT_EQ(filled<int*>(0, 1, &target).size(), 12u);
  EXPECT_EQ(indexOffAddrRaw<int*>(filled<int*>(0, 1, &target).data(), 0), &target);
  // The Word8 routine keeps the low byte of its value.
  Bytes raw(4, U);
  // Offset 1 and count 2 leave bytes 0 and 3 alone; of 0x1FF, the ninth bit is dropped and 0xFF
  // remains.
  primitive_memset_Word8(raw.data(), 1, 2, 0x1FF);
  EXPECT_EQ(raw, (Bytes{U, 0xFF, 0xFF, U}));
}

TEST(FillRoutines, NegativeZeroKeepsItsSignAndNaNKeepsItsBits) {
  // Only an all-zero bit pattern takes the one-memset road: -0.0 is stored as -0.0.
  EXPECT_EQ(filled<double>(0, 1, -0.0), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x80, U, U, U, U}));
  // Little-endian order puts the sign bit in the last byte of each element, hence 0x80 at bytes 7
  // and 11.
  EXPECT_EQ(filled<float>(1, 2, -0.0f), (Bytes{U, U, U, U, 0, 0, 0, 0x80, 0, 0, 0, 0x80}));
  EXPECT_EQ(filled<float>(0, 1, 0.0f), (Bytes{0, 0, 0, 0, U, U, U, U, U, U, U, U}));
  // -0.0 == 0.0 holds, so an ordinary comparison could not detect a lost sign; signbit can.
  EXPECT_TRUE(std::signbit(indexOffAddrRaw<double>(filled<double>(0, 1, -0.0).data(), 0)));
  // A quiet NaN with 0x1234 in its low bits. A fill that replaced it by a default NaN would lose
  // those bits.
  std::uint32_t oddNan = 0x7FC01234;
  float nan;
  // memcpy carries the pattern over as it is; a cast would convert the integer's numeric value
  // instead.
  std::memcpy(&nan, &oddNan, 4);
  EXPECT_EQ(filled<float>(0, 3, nan),
            (Bytes{0x34, 0x12, 0xC0, 0x7F, 0x34, 0x12, 0xC0, 0x7F, 0x34, 0x12, 0xC0, 0x7F}));
}

TEST(FillRoutines, LongFillsCoverEveryElementAndNoMore) {
  // Lengths around the block size of the fill, from an odd start.
  for (std::int64_t n : {1, 15, 16, 17, 63, 64, 65, 1000}) {
    // Two extra elements act as guards: index 0 before the fill and index n + 1 after it, both
    // holding 5.
    std::vector<std::uint32_t> region(static_cast<std::size_t>(n + 2), 5);
    setOffAddrRaw<std::uint32_t>(region.data(), 1, n, 0xDEADBEEF);
    EXPECT_EQ(region.front(), 5u);
    EXPECT_EQ(region.back(), 5u);
    // ASSERT stops at the first wrong element, where EXPECT could report up to a thousand failures
    // for one broken fill.
    for (std::int64_t i = 1; i <= n; ++i)
      ASSERT_EQ(region[static_cast<std::size_t>(i)], 0xDEADBEEFu) << n << " " << i;
  }
  // Larger than the caches (written past them), from an address that is not a
  // multiple of the element size, with a tail shorter than a block.
  const std::int64_t big = (std::int64_t{9} << 20) / 4 + 5;
  // big is 2359296 + 5 = 2359301 elements, or 9437204 bytes. The fill begins at byte 3 and ends
  // before byte big * 4 + 3, so of the 8 spare bytes three lie before it and five after. The two
  // guard checks below look at the bytes touching each end.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(big * 4 + 8), 0x77);
  setOffAddrRaw<std::uint32_t>(bytes.data() + 3, 0, big, 0x11223344);
  EXPECT_EQ(bytes[2], 0x77);
  EXPECT_EQ(bytes[static_cast<std::size_t>(big * 4 + 3)], 0x77);
  for (std::int64_t i = 0; i < big; ++i)
    ASSERT_EQ(indexOffAddrRaw<std::uint32_t>(bytes.data() + 3, i), 0x11223344u) << i;
}

TEST(FillRoutines, NegativeCountIsRefusedAndDefaultLoopWritesInOrder) {
  unsigned char buf[8] = {};
  // The two fills treat a negative count differently: setOffAddrRaw raises a FatalError with this
  // exact message, while the default loop just below writes nothing.
  EXPECT_EQ(prim_test::fatal([&] { setOffAddrRaw<std::uint16_t>(buf, 0, -1, 1); }),
            "Data.Primitive.Types.setOffAddr#: negative count -1");
  defaultSetOffAddrRaw<std::uint16_t>(buf, 1, -1, 9);
  EXPECT_EQ(prim_test::hex(buf, 8), "0000000000000000");
  // Elements 1 and 2 are bytes 2 to 5, so each 9 appears as 0900 after two zero bytes.
  defaultSetOffAddrRaw<std::uint16_t>(buf, 1, 2, 9);
  EXPECT_EQ(prim_test::hex(buf, 8), "0000090009000000");
}

TEST(PrimStorable, ElementAndByteOffsetsAndUnexaminedSize) {
  using V = PrimStorable<std::int32_t>;
  using St = Storable<V>;
  unsigned char buf[20] = {};
  // A byte offset is not scaled by the element size: the value lands in bytes 3 to 6, which is not
  // a multiple of 4.
  St::pokeByteOff(buf, 3, V{0x01020304});
  EXPECT_EQ(prim_test::hex(buf, 8), "0000000403020100");
  // An element offset is scaled: 3 * 4 = 12, clear of bytes 3 to 6, so both values can be read
  // back below.
  St::pokeElemOff(buf, 3, V{-1});
  EXPECT_EQ(prim_test::hex(buf + 12, 4), "ffffffff");
  EXPECT_EQ(St::peekElemOff(buf, 3).getPrimStorable, -1);
  EXPECT_EQ(St::peekByteOff(buf, 3).getPrimStorable, 0x01020304);
  // This writes bytes 0 to 3 and so overwrites the first byte of the value at byte offset 3. The
  // read at that offset has to come before it.
  St::poke(buf, V{5});
  EXPECT_EQ(St::peek(buf).getPrimStorable, 5);
  // The size is a property of the type: the value handed over is never read.
  const V* nowhere = nullptr;
  EXPECT_EQ(St::sizeOf(*reinterpret_cast<const V*>(&nowhere)), 4);
  EXPECT_EQ(St::alignment(V{}), 4);
}

TEST(CopyCompareRoutines, ByteOffsetsOverlapAndUnsignedOrder) {
  Bytes src{0, 1, 2, 3, 4, 5, 6, 7}, dst(8, 0);
  // The arguments are destination, its offset, source, its offset, length: source bytes 5 and 6 go
  // to places 3 and 4.
  primitive_memcpy(dst.data(), 3, src.data(), 5, 2);
  EXPECT_EQ(dst, (Bytes{0, 0, 0, 5, 6, 0, 0, 0}));
  // The ranges overlap in both moves. Here a plain ascending byte loop would spread the first 0
  // over places 1 to 4. The move back then copies in the other direction, and leaves the 3 at
  // place 4 behind as a duplicate.
  primitive_memmove(src.data(), 1, src.data(), 0, 4);
  EXPECT_EQ(src, (Bytes{0, 0, 1, 2, 3, 5, 6, 7}));
  primitive_memmove(src.data(), 0, src.data(), 1, 4);
  EXPECT_EQ(src, (Bytes{0, 1, 2, 3, 3, 5, 6, 7}));
  // As signed bytes 0x80 would be -128 and sort below 0x7F; the compare must treat bytes as
  // unsigned.
  const unsigned char hi[] = {0x80}, lo[] = {0x7F};
  EXPECT_GT(primitive_memcmp(hi, lo, 1), 0);
  EXPECT_LT(primitive_memcmp(lo, hi, 1), 0);
  EXPECT_EQ(primitive_memcmp(hi, lo, 0), 0);
  // After the moves above, places 3 and 4 both hold 3, so different offsets into one buffer
  // compare equal.
  EXPECT_EQ(primitive_memcmp_offset(src.data(), 3, src.data(), 4, 1), 0);
}

// Each of the thirty named fill operations, on a byte array and at an address, fills
// elements 1 and 2 of a zeroed region; Python's struct packs the expected bytes.
TEST(FillOperations, EveryNamedFillAgainstPythonStruct) {
  namespace O = Data::Primitive::Internal::Operations;
  namespace BA = Data::Primitive::ByteArray;
  // The format and value go into the Python program, fill runs our side, and name serves the
  // failure messages.
  struct Row {
    const char* name;
    std::string format, value;  // Python struct format and value
    std::function<std::string(bool)> fill;  // the region after the fill: array or address
  };
  // Runs the array form (on a fresh zeroed array) or the address form (on a zeroed
  // buffer) and gives the first 24 bytes.
  const auto region = [](bool onArray, const auto& arrayFill, const auto& addressFill) {
    // The array is zeroed explicitly before the fill under test, so that bytes outside elements 1
    // and 2 have a known value. 24 bytes hold elements 0 to 2 of the widest type, 8 bytes each.
    if (onArray) {
      auto m = runIO(BA::newByteArray<IO>(24));
      runIO(BA::fillByteArray(m, 0, 24, 0));
      runIO(arrayFill(m));
      return prim_test::hex(BA::mutableByteArrayContents(m), 24);
    }
    unsigned char buf[24] = {};
    runIO(addressFill(static_cast<void*>(buf)));
    return prim_test::hex(buf, 24);
  };
// A macro is needed because the function names are pasted together: Word8 gives setWord8ArrayRaw
// and setWord8OffAddrRaw. Start 1 and count 2 are fixed here and must agree with the Python
// program below. Value is expanded inside lambdas that capture nothing, so it should be a constant
// expression or literal, not a local variable.
#define FILL_ROW(Name, Format, PyValue, Value)                                              \
  Row {                                                                                      \
    #Name, Format, PyValue, [&](bool onArray) {                                             \
      return region(                                                                         \
          onArray, [](const auto& m) { return O::set##Name##ArrayRaw(m, 1, 2, Value); },     \
          [](void* p) { return O::set##Name##OffAddrRaw(p, 1, 2, Value); });                \
    }                                                                                        \
  }
  // Fifteen rows, each run in both forms, make up the thirty operations. Addresses and stable
  // pointers are packed as "Q", an unsigned 8-byte integer. The functions stored here refer to
  // region, which must outlive them.
  const Row rows[] = {
      FILL_ROW(Word8, "B", "0xAB", std::uint8_t{0xAB}),
      FILL_ROW(Word16, "H", "0xBEEF", std::uint16_t{0xBEEF}),
      FILL_ROW(Word32, "I", "0xDEADBEEF", std::uint32_t{0xDEADBEEF}),
      FILL_ROW(Word64, "Q", "0x0102030405060708", std::uint64_t{0x0102030405060708}),
      FILL_ROW(Word, "Q", "2**64-1", ~std::uint64_t{0}),
      FILL_ROW(Int8, "b", "-2", std::int8_t{-2}),
      FILL_ROW(Int16, "h", "-3", std::int16_t{-3}),
      FILL_ROW(Int32, "i", "-4", std::int32_t{-4}),
      FILL_ROW(Int64, "q", "-2**63", INT64_MIN),
      FILL_ROW(Int, "q", "-6", std::int64_t{-6}),
      FILL_ROW(Addr, "Q", "0x1234", reinterpret_cast<void*>(0x1234)),
      FILL_ROW(StablePtr, "Q", "0x5678", (StablePtr<int>{reinterpret_cast<void*>(0x5678)})),
      FILL_ROW(Float, "f", "1.5", 1.5f),
      FILL_ROW(Double, "d", "-2.25", -2.25),
      FILL_ROW(WideChar, "I", "0x1F600", U'\U0001F600'),
  };
#undef FILL_ROW
  std::string program = "import struct\n";
  // Python builds element 0 as zeros of v's length, then v twice, then pads to 24 bytes. For Word8
  // that is 00 ab ab and 21 zeros; for an 8-byte type the padding adds nothing.
  for (const Row& r : rows)
    program += "v = struct.pack('<" + r.format + "', " + r.value +
               "); print((bytes(len(v)) + v + v).ljust(24, b'\\0').hex())\n";
  std::istringstream expected(prim_test::runPython(program));
  for (const Row& r : rows) {
    std::string line;
    std::getline(expected, line);
    EXPECT_EQ(r.fill(true), line) << r.name << " on a byte array";
    EXPECT_EQ(r.fill(false), line) << r.name << " at an address";
  }
  // A count of 0 writes nothing, whatever the value.
  unsigned char buf[8] = {};
  // The values are nonzero, so a stray write would show in the zeroed buffer.
  runIO(O::setDoubleOffAddrRaw(buf, 0, 0, 1.0));
  runIO(O::setWord8OffAddrRaw(buf, 3, 0, 0xFF));
  EXPECT_EQ(prim_test::hex(buf, 8), "0000000000000000");
}

// The default fill loop writes off, off+1, ... in order and nothing for n <= 0; the
// state-action read reads when it runs, not when it is built.
TEST(ElementTable, DefaultFillLoopAndDeferredRead) {
  namespace BA = Data::Primitive::ByteArray;
  auto m = runIO(BA::newByteArray<IO>(10));
  runIO(BA::fillByteArray(m, 0, 10, 0));
  // Ten bytes are five 16-bit elements. This fills elements 1 to 3, bytes 2 to 7; the next two
  // calls, with counts -1 and 0, would leave ffff at the start or the end if they wrote.
  runIO(defaultSetByteArrayRaw<std::uint16_t>(m, 1, 3, 0x0102));
  runIO(defaultSetByteArrayRaw<std::uint16_t>(m, 0, -1, 0xFFFF));
  runIO(defaultSetByteArrayRaw<std::uint16_t>(m, 4, 0, 0xFFFF));
  EXPECT_EQ(prim_test::hex(BA::mutableByteArrayContents(m), 10), "00000201020102010000");
  std::int32_t cells[3] = {1, 2, 3};
  auto read = readOffAddrRaw<std::int32_t>(cells, 2);
  cells[2] = 30;
  // cells[2] changed from 3 to 30 after the action was built, so 30 shows that the memory is read
  // on running. The same function serves ST below, where the action is applied to the token
  // directly.
  EXPECT_EQ(runIO(read), 30);
  EXPECT_EQ(runST([&]<class S>(Token<S> s) { return readOffAddrRaw<std::int32_t>(cells, 0)(s); }),
            1);
}

TEST(CopyCompareRoutines, AgreeWithPythonSlicesAtRandomOffsets) {
  // Random buffers, offsets and lengths (0 included, source and destination the same
  // buffer in some cases); Python computes each result from bytes slices.
  std::mt19937 rng(20);
  std::string program = "def sign(x): return (x > 0) - (x < 0)\n";
  // Each round adds two entries, the sign of the compare and then the buffer after the copy, in
  // the order the Python program prints them.
  std::vector<std::string> ours;
  for (int round = 0; round < 60; ++round) {
    Bytes a(32), b(32);
    // About three bytes in four are 0x41, so compared ranges often share a prefix or are equal.
    // With fully random bytes the first one would nearly always decide.
    for (auto& x : a) x = static_cast<unsigned char>(rng() % 4 == 0 ? rng() : 0x41);
    for (auto& x : b) x = static_cast<unsigned char>(rng() % 4 == 0 ? rng() : 0x41);
    const bool same = round % 3 == 0;
    // Each tenth round forces length 0; the others take 0 to 15. With offsets up to 15 a range
    // ends at 30 at the latest, inside the 32 bytes.
    const auto len = static_cast<std::size_t>(round % 10 == 0 ? 0 : rng() % 16);
    const auto aoff = static_cast<std::ptrdiff_t>(rng() % 16),
               boff = static_cast<std::ptrdiff_t>(rng() % 16);
    // The hex text is taken before the copy below changes a, so Python starts from the same input.
    const std::string A = "bytes.fromhex('" + prim_test::hex(a.data(), 32) + "')";
    const std::string B = same ? A : "bytes.fromhex('" + prim_test::hex(b.data(), 32) + "')";
    const std::string ao = std::to_string(aoff), bo = std::to_string(boff), n = std::to_string(len);
    // compare
    Bytes& other = same ? a : b;
    const int c = primitive_memcmp_offset(a.data(), aoff, other.data(), boff, len);
    // The C library promises just the sign of a memcmp result, so it is reduced to -1, 0 or 1
    // before comparing.
    ours.push_back(std::to_string((c > 0) - (c < 0)));
    // Python's bytes have no three-way compare; subtracting the booleans (x > y) and (x < y) gives
    // one.
    program += "a=" + A + "; b=" + B + "\nprint(sign((a[" + ao + ":" + ao + "+" + n + "] > b[" +
               bo + ":" + bo + "+" + n + "]) - (a[" + ao + ":" + ao + "+" + n + "] < b[" + bo +
               ":" + bo + "+" + n + "])))\n";
    // move within or copy between (b's slice into a at aoff)
    if (same)
      primitive_memmove(a.data(), aoff, a.data(), boff, len);
    else
      primitive_memcpy(a.data(), aoff, b.data(), boff, len);
    // The whole buffer is recorded, not just the copied range, so a write outside it is caught.
    // One shared buffer needs memmove, since its two ranges may overlap.
    ours.push_back(prim_test::hex(a.data(), 32));
    // bytes cannot be changed, so the slice is assigned in a bytearray copy. The source slice
    // comes from the untouched b, which gives memmove's result for overlapping ranges too.
    program += "r=bytearray(a); r[" + ao + ":" + ao + "+" + n + "] = b[" + bo + ":" + bo + "+" + n +
               "]\nprint(r.hex())\n";
  }
  std::istringstream expected(prim_test::runPython(program));
  for (const std::string& mine : ours) {
    std::string line;
    std::getline(expected, line);
    EXPECT_EQ(mine, line);
  }
}

}  // namespace
