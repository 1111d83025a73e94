// Tests of naming and creation: the suffix format, the shape of directory and file
// names, retry when a drawn name is taken, refusal of templates that would name
// another place, and distinct names from many threads at once.
#include "System/IO/Temp.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "Helpers.hpp"
#include "support/FatalError.hpp"

using namespace System::IO::Temp;
using temp_test::entries;

namespace {

// Pins down how names are formed and how creation reacts to the names it is given. Real draws
// cannot be predicted, so names from the public creators are checked for shape by isTempName.
// Where an exact name matters, the Internal functions receive a draw from drawing, which replays
// fixed numbers and lets a test stage collisions with entries it made beforehand. The last test
// counts distinct names from concurrent threads, in memory and on disk.
class Names : public temp_test::Scratch {};

// A draw that gives the listed values in order.
Internal::Draw drawing(std::deque<std::uint64_t> values) {
  // The lambda owns its copy of the list and is mutable so that it can consume it. Calling front
  // on an empty deque is undefined, so a test must list at least as many values as will be drawn.
  return [values]() mutable {
    std::uint64_t v = values.front();
    values.pop_front();
    return v;
  };
}

// Whether name is prefix, "-", 16 lower-case hexadecimal digits, then extension.
bool isTempName(const std::string& name, std::string_view prefix, std::string_view extension) {
  // The 17 is the dash plus 16 digits: "notes-00000000000000ff.txt" has 5 + 17 + 4 = 26
  // characters. Settling the length first keeps the indexing below within the name.
  if (name.size() != prefix.size() + 17 + extension.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0 || name[prefix.size()] != '-') return false;
  for (std::size_t i = prefix.size() + 1; i < prefix.size() + 17; ++i)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'f'))) return false;
  return name.compare(prefix.size() + 17, extension.size(), extension) == 0;
}

TEST(RandomHexSuffix, SixteenZeroPaddedLowerCaseDigits) {
  // The values cover padding (255 needs fourteen zeros before "ff"), letters in lower case, digit
  // order, and the full unsigned 64-bit range.
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "-0000000000000000"},          {255, "-00000000000000ff"},
      {0xDEADBEEF, "-00000000deadbeef"}, {0x0123456789ABCDEFull, "-0123456789abcdef"},
      {~0ull, "-ffffffffffffffff"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(randomHexSuffix(value), text) << value;
}

TEST_F(Names, DirectoryIsTemplateDashSixteenHexDigitsEmptyAndInParent) {
  // A trailing slash on the parent must not be doubled: "base//build-..." would leave a slash at
  // the front of the name and fail isTempName.
  for (std::string parent : {base, base + "/"}) {
    std::string dir = createTempDirectory(parent, "build");
    // This is an ASSERT because the next line's substr throws if dir is shorter than the prefix.
    ASSERT_EQ(dir.substr(0, base.size() + 1), base + "/") << dir;
    EXPECT_TRUE(isTempName(dir.substr(base.size() + 1), "build", "")) << dir;
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(entries(dir).empty());
  }
  EXPECT_EQ(entries(base).size(), 2u);
}

TEST_F(Names, FileTemplateKeepsItsExtensionLast) {
  struct Case {
    const char *tmpl, *prefix, *extension;
  };
  // The suffix goes before the last dot, so "archive.tar.gz" becomes "archive.tar-", 16 digits,
  // ".gz". A leading dot starts no extension, a final dot counts as one, and an empty template
  // leaves just the dash and digits.
  const Case cases[] = {
      {"notes.txt", "notes", ".txt"}, {"archive.tar.gz", "archive.tar", ".gz"},
      {"plain", "plain", ""},         {".hidden", ".hidden", ""},
      {"trailing.", "trailing", "."}, {"", "", ""},
  };
  for (const auto& c : cases) {
    std::string path = emptyTempFile(base, c.tmpl);
    std::string name = std::filesystem::path(path).filename().string();
    EXPECT_EQ(std::filesystem::path(path).parent_path().string(), base);
    EXPECT_TRUE(isTempName(name, c.prefix, c.extension)) << c.tmpl << " gave " << name;
  }
}

TEST_F(Names, TakenNameIsSkippedForTheNextDraw) {
  // The first two draws give names that exist (a directory, then a file); the third is free.
  ASSERT_TRUE(std::filesystem::create_directory(base + "/d-00000000000000ff"));
  std::ofstream(base + "/d-0000000000000100").put('x');
  // In hexadecimal, 255 is ff, 256 is 100 and 257 is 101, so the first two draws collide and the
  // third gives the expected name.
  std::string dir = Internal::createTempDirectoryDrawing(base, "d", drawing({255, 256, 257}));
  EXPECT_EQ(dir, base + "/d-0000000000000101");
  EXPECT_TRUE(entries(dir).empty());

  std::ofstream(base + "/f-00000000000000ff.txt").put('x');
  // Drawing 255 twice shows that a repeated number just collides again and the next one is drawn;
  // 7 is free.
  auto [path, handle] = Internal::openTempFileDrawing(base, "f.txt", 0600, drawing({255, 255, 7}));
  EXPECT_EQ(path, base + "/f-0000000000000007.txt");
  EXPECT_EQ(temp_test::readFile(base + "/f-00000000000000ff.txt"),
            "x");  // the taken file is untouched
  EXPECT_EQ(temp_test::readFile(base + "/d-0000000000000100"), "x");
}

TEST_F(Names, TemplatesNamingAnotherPlaceAreRefusedBeforeCreating) {
  std::filesystem::create_directory(base + "/sub");
  const std::pair<std::string, std::string> cases[] = {
      {"sub/x", "temporary: template contains a path separator: sub/x"},
      {"../escape", "temporary: template contains a path separator: ../escape"},
      {std::string("a\0b", 3), "temporary: template contains a NUL character"},
  };
  for (const auto& [tmpl, message] : cases) {
    // The unary plus turns each captureless lambda into a plain function pointer. The three then
    // share one type, which the braced list needs.
    for (auto create :
         {+[](const std::string&p, const std::string&t) { (void)createTempDirectory(p, t); },
          +[](const std::string&p, const std::string&t) { (void)emptyTempFile(p, t); },
          +[](const std::string&p, const std::string&t) { (void)writeTempFile(p, t, "x"); }}) {
      try {
        create(base, tmpl);
        ADD_FAILURE() << "accepted " << tmpl;
      } catch (const support::FatalError& e) {
        EXPECT_EQ(std::string(e.what()), message);
      }
    }
  }
  // The length 3 keeps the NUL in the parent. Read as a C string, this path would stop at base and
  // quietly name an existing directory.
  EXPECT_THROW((void)createTempDirectory(base + std::string("\0/x", 3), "t"), support::FatalError);
  EXPECT_EQ(entries(base), std::vector<std::string>{"sub"});
  EXPECT_TRUE(entries(base + "/sub").empty());
}

TEST_F(Names, EightThreadsOfFiveHundredCreationsGiveDistinctNames) {
  constexpr int kThreads = 8, kEach = 500;
  using Create = std::string (*)(const std::string&);
  const std::pair<const char*, Create> creators[] = {
      {"directories", [](const std::string& p) { return createTempDirectory(p, "t"); }},
      {"files", [](const std::string& p) { return emptyTempFile(p, "t"); }},
  };
  for (const auto& [what, create] : creators) {
    // A separate parent for each creator keeps the two entry counts apart.
    const std::string parent = createTempDirectory(base, what);
    std::mutex lock;
    std::set<std::string> names;
    std::vector<std::thread> threads;
    // The init-capture copies create because a structured binding cannot be captured by reference
    // before C++20.
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, create = create] {
        // Names are collected locally and merged under the lock afterwards, so the mutex does not
        // serialise the creations that are meant to race.
        std::vector<std::string> mine;
        for (int i = 0; i < kEach; ++i) mine.push_back(create(parent));
        std::lock_guard<std::mutex> g(lock);
        names.insert(mine.begin(), mine.end());
      });
    for (auto& t : threads) t.join();
    // The set drops duplicates, so 8 * 500 = 4000 names means none was returned twice. Joining
    // first makes it valid to read the set without the lock.
    EXPECT_EQ(names.size(), std::size_t{kThreads * kEach}) << what;
    EXPECT_EQ(entries(parent).size(), std::size_t{kThreads * kEach}) << what;
  }
}

}  // namespace
