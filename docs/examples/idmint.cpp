// docs/examples/idmint.cpp: UUIDs from the operating system and from a seeded
// generator, their text and byte forms parsed back, a version-5 UUID built from
// digest bytes, hashing into a standard set, and the binary encoding. Prints what it
// sees; exits non-zero when a result is not the expected one.
#include <Data/Idmint/Internal.hpp>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_set>

using namespace Data::Idmint::Internal;

namespace {

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

}  // namespace

int main() {
  const UUID id = nextRandom();
  const std::string text = toText(id);
  std::printf("random: %s\n", text.c_str());
  check(text.size() == 36 && text[14] == '4', "a random UUID is version 4");
  check(fromText(text) == id, "its text parses back");
  check(!fromText("{" + text + "}") && !fromText(text + " "),
        "braces and trailing space are refused");

  const UUID fixed = fromWords64(0x0123456789ABCDEF, 0xFEDCBA9876543210);
  check(toString(fixed) == "01234567-89ab-cdef-fedc-ba9876543210", "the canonical text");
  check(fromString("01234567-89AB-CDEF-FEDC-BA9876543210") == fixed, "upper-case digits parse too");
  check(unpack(fixed).time_mid == 0x89AB && pack(unpack(fixed)) == fixed, "the unpacked fields");

  std::mt19937_64 gen(2024), again(2024);
  check(uniformM(gen) == uniformM(again), "a seeded generator draws the same UUID");

  std::array<std::uint8_t, 16> digest{};
  digest.fill(0xFF);
  const UUID stamped = buildFromBytes(5, digest);
  std::printf("stamped: %s\n", toString(stamped).c_str());
  check(toString(stamped) == "ffffffff-ffff-5fff-bfff-ffffffffffff",
        "version 5 and the variant stamped");

  const std::unordered_set<UUID> seen{id, fixed, stamped};
  check(seen.count(fixed) == 1 && seen.size() == 3, "UUIDs key a standard set");

  const std::string wire = support::encode(fixed);
  check(wire == std::string("\x01\x23\x45\x67\x89\xab\xcd\xef\xfe\xdc\xba\x98\x76\x54\x32\x10", 16),
        "the binary encoding is the 16 bytes");
  check(support::decode<UUID>(wire) == fixed, "and decodes back");
  try {
    (void)support::decode<UUID>(wire.substr(0, 10));
    check(false, "a short input fails");
  } catch (const support::DecodeError& e) {
    check(std::string(e.what()) == "not enough bytes",
          "a short input fails with \"not enough bytes\"");
  }
  return failures == 0 ? 0 : 1;
}
