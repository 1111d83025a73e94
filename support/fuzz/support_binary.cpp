// Fuzz target: the support layer's binary reader (Get and getList) on arbitrary
// bytes. The bytes are read as a program: an operation byte chooses the next read
// (a fixed-width integer, a counted byte string, or a counted list of 32-bit
// integers), until the input ends or a read fails.
//
// Every operation and value read is written back with Put; the result must be
// exactly the bytes consumed (decode then encode gives the input back), and a failed
// read must have consumed nothing. Failure may only be support::DecodeError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/Binary.hpp"

// A 32-bit integer element for the list reader.
template <>
struct support::Binary<std::int32_t> {
  static void put(Put& out, std::int32_t x) { out.putInt32be(x); }
  static std::int32_t get(Get& in) { return in.getInt32be(); }
};

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// One read chosen by `op`, and its writing back.
void step(std::uint8_t op, support::Get& in, support::Put& out) {
  switch (op % 7) {
    case 0: out.putWord8(in.getWord8()); break;
    case 1: out.putWord32be(in.getWord32be()); break;
    case 2: out.putWord64be(in.getWord64be()); break;
    case 3: out.putInt32be(in.getInt32be()); break;
    case 4: out.putInt64be(in.getInt64be()); break;
    case 5: {
      // The count and the bytes are one read: a failure consumes neither.
      support::Get trial = in;
      const std::int64_t n = trial.getInt64be();
      const std::string_view bytes = trial.getByteString(n);
      in = trial;
      out.putInt64be(n);
      out.putByteString(bytes);
      break;
    }
    default: {
      support::Get trial = in;
      const std::vector<std::int32_t> xs = support::getList<std::int32_t>(trial);
      in = trial;
      support::putList<std::int32_t>(out, xs);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  support::Get in(input);
  support::Put out;
  while (in.remaining() > 0) {
    const std::uint8_t op = in.getWord8();
    out.putWord8(op);
    const std::size_t before = in.consumed();
    try {
      step(op, in, out);
    } catch (const support::DecodeError& e) {
      check(in.consumed() == before && std::string_view(e.what()) == support::notEnoughBytes);
      break;
    }
  }
  check(in.consumed() + in.remaining() == size);
  check(out.bytes() == input.substr(0, in.consumed()));
  return 0;
}
