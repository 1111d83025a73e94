// Fuzz target: idmint's text readers on arbitrary text: the four strict parsers, the
// UUID reader and list reader, and the reader of the unpacked record's form.
//
// The four parsers must agree (the lazy one on the input cut into three chunks), and
// an accepted text must be the writer's output up to the case of its letters. Every
// reading's rest is a tail of the input, and what a reader accepts reads back as the
// same value from the text show() gives it.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Data/Idmint/Internal.hpp"

namespace {

using namespace Data::Idmint::Internal;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool isTail(std::string_view rest, std::string_view text) {
  return rest.size() <= text.size() && rest.data() == text.data() + (text.size() - rest.size());
}

void checkParsers(std::string_view text) {
  const std::optional<UUID> u = fromASCIIBytes(text);
  check(fromString(text) == u && fromText(text) == u);
  const std::size_t a = text.size() / 3, b = 2 * text.size() / 3;
  check(fromLazyASCIIBytes(std::vector<std::string_view>{text.substr(0, a), text.substr(a, b - a),
                                                         text.substr(b)}) == u);
  if (!u) return;
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  check(toASCIIBytes(*u) == lower);
}

template <class T>
void checkReader(std::string_view text) {
  const auto r = support::readsPrec<T>(0, text);
  if (!r) return;
  check(isTail(r->second, text));
  check(support::read<T>(support::show(r->first)) == r->first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkParsers(text);
  checkReader<UUID>(text);
  checkReader<std::vector<UUID>>(text);
  checkReader<UnpackedUUID>(text);
  return 0;
}
