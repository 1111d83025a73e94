// Tests of what the caller keeps and of creation failures: contents and closed
// handles of kept files, permissions under different umasks, a failed write that
// leaves no file, and parents that cannot take a new entry.
#include "System/IO/Temp.hpp"

#include <csignal>

#include <gtest/gtest.h>

#include <functional>
#include <system_error>

#include "Helpers.hpp"

using namespace System::IO::Temp;
using temp_test::descriptorsOpenOn;
using temp_test::entries;
using temp_test::permissionsOf;
using temp_test::readFile;

namespace {

// Checks what the creation calls leave behind, on disk and as open descriptors, when they succeed
// and when they fail. A test calls a creator in base, the fixture's fresh directory, then inspects
// the result through the helpers: contents, permission bits, listing, descriptors. The failure
// tests expect std::system_error with a given errno value and then list the directory for
// leftovers. The umask, the file-size limit and the SIGXFSZ disposition belong to the whole
// process, so they are put back before the test ends.
class Kept : public temp_test::Scratch {};

TEST_F(Kept, WrittenAndEmptyFilesStayClosedWithExactlyTheirText) {
  // The explicit length 10 keeps the NUL and the text after it; built from the bare literal, the
  // string would end at "nul".
  const std::string texts[] = {"",
                               "hello",
                               "no newline added\n",
                               "caf\xC3\xA9 \xE2\x9C\x93",
                               std::string("nul\0inside", 10),
                               std::string(1 << 20, 'z')};
  for (const auto& text : texts) {
    std::string path = writeTempFile(base, "w.txt", text);
    EXPECT_EQ(readFile(path), text);
    EXPECT_EQ(descriptorsOpenOn(path), 0);
  }
  std::string empty = emptyTempFile(base, "e");
  EXPECT_EQ(readFile(empty), "");
  EXPECT_EQ(descriptorsOpenOn(empty), 0);
  // The loop reuses one template, so the six texts plus the empty file must show up as seven
  // entries; a reused name would lower the count.
  EXPECT_EQ(entries(base).size(), std::size(texts) + 1);
}

TEST_F(Kept, NewBinaryFileComesOpenAndStaysAfterClose) {
  auto [path, handle] = openNewBinaryFile(base, "data.bin");
  EXPECT_TRUE(handle.isOpen());
  EXPECT_EQ(handle.path(), path);
  handle.putStr(std::string("\x00\xFF\x01", 3));
  handle.close();
  EXPECT_FALSE(handle.isOpen());
  EXPECT_EQ(readFile(path), std::string("\x00\xFF\x01", 3));
  EXPECT_EQ(descriptorsOpenOn(path), 0);
}

TEST_F(Kept, PermissionsUnderTwoUmasks) {
  struct Case {
    mode_t umask, directory, file, binaryFile;
  };
  // The numbers fit 0700 for directories, 0600 for private files and 0666 for binary files with
  // the umask bits cleared: 0666 under 022 gives 0644, and 0600 under 0277 gives 0400.
  const Case cases[] = {
      {022, 0700, 0600, 0644},
      {077, 0700, 0600, 0600},
      {0277, 0500, 0400, 0400},
  };
  for (const auto& c : cases) {
    temp_test::UmaskScope mask(c.umask);
    EXPECT_EQ(permissionsOf(createTempDirectory(base, "d")), c.directory) << std::oct << c.umask;
    withTempDirectory(base, "d",
                      [&](const std::string& dir) { EXPECT_EQ(permissionsOf(dir), c.directory); });
    EXPECT_EQ(permissionsOf(emptyTempFile(base, "f")), c.file) << std::oct << c.umask;
    withTempFile(base, "f",
                 [&](const std::string& file, Handle&) { EXPECT_EQ(permissionsOf(file), c.file); });
    EXPECT_EQ(permissionsOf(openNewBinaryFile(base, "b").first), c.binaryFile)
        << std::oct << c.umask;
  }
}

TEST_F(Kept, FailedWriteLeavesNoFile) {
  // A file-size limit of four bytes makes the write fail part-way (EFBIG).
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  {
    // SIGXFSZ must already be ignored here, because its default action kills the process before
    // the write can report EFBIG. Only the soft limit drops, so the destructor can raise it again
    // without privilege.
    temp_test::LimitScope small(RLIMIT_FSIZE, 4);
    try {
      (void)writeTempFile(base, "big", "more than four bytes");
      ADD_FAILURE() << "the write error was lost";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code(), std::error_code(EFBIG, std::generic_category()));
    }
  }
  // The inner block has ended, so the old size limit is back before the signal regains its former
  // effect.
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(entries(base).empty());
}

TEST_F(Kept, ParentThatCannotTakeAnEntryRaisesAndLeavesNothing) {
  std::filesystem::create_directory(base + "/readonly");
  ::chmod((base + "/readonly").c_str(), 0500);
  std::ofstream(base + "/file") << "x";
  const std::pair<std::string, int> parents[] = {
      {base + "/missing", ENOENT},
      {base + "/readonly", EACCES},
      {base + "/file", ENOTDIR},
  };
  bool actionRan = false;
  const std::pair<const char*, std::function<void(const std::string&)>> creators[] = {
      {"createTempDirectory", [](const std::string& p) { (void)createTempDirectory(p, "t"); }},
      {"emptyTempFile", [](const std::string& p) { (void)emptyTempFile(p, "t"); }},
      {"writeTempFile", [](const std::string& p) { (void)writeTempFile(p, "t", "text"); }},
      {"openNewBinaryFile", [](const std::string& p) { (void)openNewBinaryFile(p, "t"); }},
      {"withTempDirectory",
       [&](const std::string& p) { withTempDirectory(p, "t", [&](auto&) { actionRan = true; }); }},
      {"withTempFile",
       [&](const std::string& p) {
         withTempFile(p, "t", [&](auto&, auto&) { actionRan = true; });
       }},
  };
  // Without this, root would pass the 0500 check and the EACCES row would see the creators
  // succeed.
  temp_test::ObeyPermissions obey;
  for (const auto& [parent, error] : parents) {
    for (const auto& [name, create] : creators) {
      try {
        create(parent);
        ADD_FAILURE() << name << " succeeded in " << parent;
      } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::error_code(error, std::generic_category()))
            << name << " in " << parent;
      }
    }
  }
  EXPECT_FALSE(actionRan);
  EXPECT_EQ(entries(base), (std::vector<std::string>{"file", "readonly"}));
  EXPECT_TRUE(entries(base + "/readonly").empty());
  EXPECT_EQ(readFile(base + "/file"), "x");
}

}  // namespace
