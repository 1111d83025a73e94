// docs/examples/inlay.cpp: this program carries its own library page, embedded at build
// time by inlay_embed_string_file, and compares it with the page read now; then it
// shows the operations the generator runs, on a small tree made in a temporary folder,
// and a dummy space: reserved in this program, and filled in a copy of its bytes.
// Prints what it sees; exits non-zero when a result is not the expected one.
#include <Data/Inlay.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "page.hpp"  // generated: const char (&docs::page)[n + 1]

namespace Inlay = Data::Inlay;

namespace {

int failures = 0;
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main() {
  const std::string embedded(docs::page, sizeof docs::page - 1);
  std::printf("embedded page: %zu bytes\n", embedded.size());
  check(embedded == slurp(INLAY_PAGE), "the embedded page is the page on disk");

  std::string root = std::filesystem::temp_directory_path().string() + "/inlay-example-XXXXXX";
  if (::mkdtemp(root.data()) == nullptr) return 1;
  std::filesystem::create_directories(root + "/assets/icons");
  std::ofstream(root + "/assets/style.css") << "body { color: #333 }";
  std::ofstream(root + "/assets/icons/x.svg") << "<svg/>";
  std::ofstream(root + "/assets/.cache") << "skipped";

  Inlay::Dependencies deps;
  const auto files = Inlay::embedDir(root + "/assets", deps);
  for (const auto& [path, bytes] : files)
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
  check(files.size() == 2 && files[0].first == "icons/x.svg" && files[1].first == "style.css",
        "embedDir: sorted relative paths, hidden names skipped");
  check(deps.size() == 2 && deps[1] == root + "/assets/style.css", "embedDir: both files recorded");

  const std::string source = Inlay::bsToExp(files[1].second);
  std::printf("%s\n", source.c_str());
  check(source == "std::string_view{\"body { color: #333 }\", 20}", "bsToExp: C++ source");

  deps.clear();
  const auto missing = Inlay::embedFileIfExists(root + "/assets/missing.png", deps);
  check(!missing && deps.empty(), "embedFileIfExists: absent, nothing recorded");
  try {
    (void)Inlay::embedOneFileOf({root + "/a.png", root + "/b.png"}, deps);
    check(false, "embedOneFileOf with no file");
  } catch (const std::exception& e) {
    check(std::string(e.what()) == "Cannot find file to embed as resource", e.what());
  }

  // This program's own space reads as its capacity in '0' bytes; an injected copy of the
  // same block reads as the payload.
  const std::string_view reserved = INLAY_DUMMY_SPACE(8);
  check(reserved == "00000000", "INLAY_DUMMY_SPACE: eight '0' bytes as built");
  constexpr auto block = Inlay::dummySpace<8>();
  const std::string image = "head" + std::string(block.begin(), block.end()) + "tail";
  const auto injected = Inlay::inject("key", image);
  check(injected && injected->size() == image.size(), "inject: the image keeps its length");
  if (!injected) return 1;
  const std::string_view afterMarker = std::string_view(*injected).substr(4 + 4);
  std::printf("injected size field: %.20s\n", afterMarker.data());
  check(Inlay::getInner(afterMarker) == "key", "getInner: the payload after injection");
  check(!Inlay::inject("more than eight", image), "inject: a payload too big gives nothing");

  std::filesystem::remove_all(root);
  return failures == 0 ? 0 : 1;
}
