// The non-inline parts of Data/Idmint/Internal.hpp: the text readers of UUID and
// UnpackedUUID, the record's text form, the list decoder and the OS random source.
#include "Data/Idmint/Internal.hpp"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace Data::Idmint::Internal {

namespace {

// The length of the white-space character that starts s, or 0 when s does not start
// with one. White space is Unicode's: tab to carriage return, space, and the space
// separators U+00A0, U+1680, U+2000 to U+200A, U+202F, U+205F and U+3000. A UTF-8
// encoding is unique, so matching the encoded bytes is exact.
std::size_t whiteSpaceLength(std::string_view s) noexcept {
  if (s.empty()) return 0;
  const auto b = [&](std::size_t i) {
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u;
  };
  const unsigned c = b(0);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c == 0xC2 && b(1) == 0xA0) return 2;
  if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;
  if (c == 0xE2 && b(1) == 0x80 && ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xAF)) return 3;
  if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;
  if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;
  return 0;
}

// The literal pieces of the record form, each followed by its field's value.
constexpr std::string_view recordPieces[11] = {"UnpackedUUID {time_low = ",
                                               ", time_mid = ",
                                               ", time_hi_and_version = ",
                                               ", clock_seq_hi_res = ",
                                               ", clock_seq_low = ",
                                               ", node_0 = ",
                                               ", node_1 = ",
                                               ", node_2 = ",
                                               ", node_3 = ",
                                               ", node_4 = ",
                                               ", node_5 = "};

// The fields' names, in order, as the reader expects them.
constexpr std::string_view fieldNames[11] = {
    "time_low",         "time_mid",      "time_hi_and_version",
    "clock_seq_hi_res", "clock_seq_low", "node_0",
    "node_1",           "node_2",        "node_3",
    "node_4",           "node_5"};

using support::expect;
using support::Input;
using support::TokenKind;

// "name = value", the value read at precedence 0 and refused outside T.
template <class T>
bool readField(Input& in, std::size_t index, T& field) {
  if (index > 0 && !expect(in, TokenKind::Punc, ",")) return false;
  if (!expect(in, TokenKind::Ident, fieldNames[index]) || !expect(in, TokenKind::Symbol, "="))
    return false;
  const std::optional<T> value = support::readPrec<T>(in, 0);
  if (!value) return false;
  field = *value;
  return true;
}

std::optional<UnpackedUUID> readRecord(Input& in) {
  UnpackedUUID r;
  const bool ok =
      expect(in, TokenKind::Ident, "UnpackedUUID") && expect(in, TokenKind::Punc, "{") &&
      readField(in, 0, r.time_low) && readField(in, 1, r.time_mid) &&
      readField(in, 2, r.time_hi_and_version) && readField(in, 3, r.clock_seq_hi_res) &&
      readField(in, 4, r.clock_seq_low) && readField(in, 5, r.node_0) &&
      readField(in, 6, r.node_1) && readField(in, 7, r.node_2) && readField(in, 8, r.node_3) &&
      readField(in, 9, r.node_4) && readField(in, 10, r.node_5) && expect(in, TokenKind::Punc, "}");
  if (!ok) return std::nullopt;
  return r;
}

}  // namespace

std::vector<UUID> getList(support::Get& in) {
  const std::int64_t n = in.getInt64be();
  if (n < 0 || static_cast<std::uint64_t>(n) > in.remaining() / byteLength) support::Get::fail();
  std::vector<UUID> out;
  out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) out.push_back(get(in));
  return out;
}

UUID nextRandom() {
  unsigned char bytes[16];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(got);
  }
  std::uint64_t first = 0, second = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    first = (first << 8) | bytes[i];
    second = (second << 8) | bytes[8 + i];
  }
  return fromRandomWords(first, second);
}

}  // namespace Data::Idmint::Internal

namespace support {

using Data::Idmint::Internal::UnpackedUUID;
using Data::Idmint::Internal::UUID;

std::optional<UUID> Read<UUID>::readPrec(Input& in, int) {
  std::string_view rest = in.rest();
  std::size_t skipped = 0;
  for (std::size_t n; (n = Data::Idmint::Internal::whiteSpaceLength(rest.substr(skipped))) != 0;)
    skipped += n;
  // The next 36 characters: were any of them not ASCII, the 36 bytes taken here would
  // hold a byte that is no digit or hyphen, and the parse fails either way.
  const std::optional<UUID> u =
      Data::Idmint::Internal::fromString(rest.substr(skipped, Data::Idmint::Internal::textLength));
  if (u) in.advance(skipped + Data::Idmint::Internal::textLength);
  return u;
}

void Show<UnpackedUUID>::showsPrec(std::string& out, int prec, const UnpackedUUID& r) {
  const unsigned long long values[11] = {r.time_low,         r.time_mid,      r.time_hi_and_version,
                                         r.clock_seq_hi_res, r.clock_seq_low, r.node_0,
                                         r.node_1,           r.node_2,        r.node_3,
                                         r.node_4,           r.node_5};
  if (prec > appPrec) out += '(';
  for (std::size_t i = 0; i < 11; ++i) {
    out += Data::Idmint::Internal::recordPieces[i];
    support::showsPrec(out, 0, values[i]);
  }
  out += '}';
  if (prec > appPrec) out += ')';
}

std::optional<UnpackedUUID> Read<UnpackedUUID>::readPrec(Input& in, int prec) {
  return parens(in, prec, [](Input& i, int p) {
    return guardPrec(i, appArgPrec, p,
                     [](Input& j, int) { return Data::Idmint::Internal::readRecord(j); });
  });
}

}  // namespace support
