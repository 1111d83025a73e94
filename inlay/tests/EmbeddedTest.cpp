// The values the CMake functions embedded into this program at build time, compared with
// the same files read now, and the depfiles the generator wrote beside them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Data/Inlay.hpp"
#include "absent.hpp"
#include "allBytes.hpp"
#include "emptyDir.hpp"
#include "emptyFile.hpp"
#include "emptyListing.hpp"
#include "listing.hpp"
#include "oneOf.hpp"
#include "oneTextOf.hpp"
#include "present.hpp"
#include "text.hpp"
#include "tree.hpp"

namespace {

const std::string kFixture = INLAY_FIXTURE;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files a generated depfile names besides the generator.
std::vector<std::string> depfileInputs(const std::string& name) {
  std::istringstream in(slurp(std::string(INLAY_GENERATED) + "/" + name + ".d"));
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    if (w != "\\") words.push_back(w);
  EXPECT_FALSE(words.empty());
  // The rule is for the generated source, named absolutely or (as Ninja names it) from
  // the top of the build tree.
  const std::string source = std::string(INLAY_GENERATED) + "/" + name + ".cpp:";
  const std::string target = words.at(0);
  EXPECT_TRUE(target == source || std::string(INLAY_BUILD_TOP) + "/" + target == source) << target;
  // Then the generator, an input of every step, so that no depfile is empty.
  EXPECT_EQ(words.at(1), INLAY_EMBED);
  return {words.begin() + 2, words.end()};
}

TEST(Embedded, FilesKeepEveryByte) {
  const std::string all = slurp(kFixture + "/all-bytes.bin");
  ASSERT_EQ(all.size(), 256u);
  EXPECT_EQ(fixture::allBytes, all);
  EXPECT_EQ(fixture::emptyFile.size(), 0u);
  EXPECT_EQ(fixture::oneOf, slurp(kFixture + "/d/b"));  // skipped a directory, a missing path
  ASSERT_TRUE(fixture::present.has_value());
  EXPECT_EQ(*fixture::present, slurp(kFixture + "/text.txt"));
  EXPECT_FALSE(fixture::absent.has_value());
}

TEST(Embedded, TextIsAStringLiteralOfTheFile) {
  const std::string text = slurp(kFixture + "/text.txt");
  ASSERT_NE(text.find("\"hi\\there\" ?\?="), std::string::npos);
  ASSERT_NE(text.find("naïve"), std::string::npos);
  static_assert(std::is_same_v<decltype(fixture::text), const char(&)[sizeof fixture::text]>);
  EXPECT_EQ(std::string(fixture::text, sizeof fixture::text - 1), text);
  EXPECT_EQ(std::string(fixture::oneTextOf), text);
}

TEST(Embedded, DirectoryInByteOrderWithoutHiddenNames) {
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"a-b", "file a-b"}, {"a/c", "file a/c"}, {"b", "file b"}};
  ASSERT_EQ(fixture::tree.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(fixture::tree[i].first, expected[i].first);
    EXPECT_EQ(fixture::tree[i].second, slurp(kFixture + "/d/" + expected[i].first));
    EXPECT_EQ(fixture::tree[i].second, expected[i].second);
  }
  EXPECT_EQ(std::vector<std::string>(fixture::listing.begin(), fixture::listing.end()),
            (std::vector<std::string>{"a-b", "a/c", "b"}));
  // The same walk run now gives what the build embedded.
  EXPECT_EQ(Data::Inlay::getDir(kFixture + "/d"), expected);
}

TEST(Embedded, EmptyDirectoryCompilesToEmptyArrays) {
  static_assert(std::tuple_size_v<std::remove_cv_t<decltype(fixture::emptyDir)>> == 0);
  static_assert(std::tuple_size_v<std::remove_cv_t<decltype(fixture::emptyListing)>> == 0);
  EXPECT_TRUE(Data::Inlay::getDir(INLAY_EMPTY_DIR).empty());
}

// A walk also names every folder it listed (hidden ones are not listed), whose
// modification time changes when an entry is added or removed.
TEST(Embedded, DepfilesNameWhatTheValueWasReadFrom) {
  using Paths = std::vector<std::string>;
  const std::string d = kFixture + "/d";
  const std::vector<std::pair<std::string, Paths>> cases = {
      {"tree", {d + "/a-b", d + "/a/c", d + "/b", d, d + "/a"}},
      {"listing", {d, d + "/a"}},
      {"absent", {}},
      {"present", {kFixture + "/text.txt"}},
      {"oneOf", {d + "/b"}},
      {"emptyDir", {INLAY_EMPTY_DIR}},
      {"emptyListing", {INLAY_EMPTY_DIR}},
  };
  for (const auto& [name, inputs] : cases) EXPECT_EQ(depfileInputs(name), inputs) << name;
}

}  // namespace
