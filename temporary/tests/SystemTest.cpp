// Tests of the platform's temporary directory in canonical form and of the system
// forms that create in it. TMPDIR points into the test's scratch directory, so the
// real temporary directory is never written.
#include "System/IO/Temp.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <system_error>

#include "Helpers.hpp"

using namespace System::IO::Temp;
using temp_test::CwdScope;
using temp_test::entries;
using temp_test::TmpdirScope;

namespace {

// Checks that the temporary directory is resolved to a canonical path and that the system forms
// create there. The fixture adds a directory, real, and a symbolic link to it, and the tests point
// TMPDIR at one or the other, or at nothing that exists. Going in through the link and expecting
// the real path shows that links are resolved before a name is built.
class SystemTemp : public temp_test::Scratch {
 protected:
  void SetUp() override {
    // The base class creates the directory and sets base, so it has to run before anything is
    // added below it.
    Scratch::SetUp();
    std::filesystem::create_directory(base + "/real");
    std::filesystem::create_directory_symlink(base + "/real", base + "/link");
  }
};

TEST_F(SystemTemp, CanonicalDirectoryIsAbsoluteWithoutLinks) {
  // /tmp may itself be a symbolic link, so the expected value is resolved too.
  const std::string tmp = std::filesystem::canonical("/tmp").string();
  CwdScope cwd(base);
  // Unset and empty both fall back to /tmp. The relative rows rely on the working directory being
  // base: in "./link/../link/." the ".." steps from real up to base, and the second link leads
  // back to real.
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, tmp},
      {"", tmp},
      {base + "/real", base + "/real"},
      {base + "/link", base + "/real"},
      {base + "/link/", base + "/real"},
      {"link", base + "/real"},
      {"./link/../link/.", base + "/real"},
  };
  for (const auto& [tmpdir, expected] : cases) {
    TmpdirScope scope(tmpdir);
    EXPECT_EQ(getCanonicalTemporaryDirectory(), expected) << tmpdir.value_or("(unset)");
  }
}

TEST_F(SystemTemp, SystemFormsCreateInTheCanonicalDirectory) {
  TmpdirScope scope(base + "/link");
  const std::string real = base + "/real/";
  // The path must start with real, slash included, and hold no further slash, so it is a direct
  // child.
  auto inReal = [&](const std::string& path) {
    return path.rfind(real, 0) == 0 && path.find('/', real.size()) == std::string::npos;
  };
  std::string seen;
  EXPECT_EQ(withSystemTempDirectory("d",
                                    [&](const std::string& dir) {
                                      seen = dir;
                                      return 1;
                                    }),
            1);
  EXPECT_TRUE(inReal(seen)) << seen;
  EXPECT_EQ(withSystemTempFile("f.txt",
                               [&](const std::string& path, Handle& h) {
                                 seen = path;
                                 h.putStr("x");
                                 return 2;
                               }),
            2);
  EXPECT_TRUE(inReal(seen)) << seen;
  // The with-forms have removed their entries, so the two counted at the end are the kept files.
  EXPECT_TRUE(entries(base + "/real").empty());

  std::string empty = emptySystemTempFile("e"), written = writeSystemTempFile("w", "text");
  EXPECT_TRUE(inReal(empty) && inReal(written)) << empty << " " << written;
  EXPECT_EQ(temp_test::readFile(written), "text");
  EXPECT_EQ(entries(base + "/real").size(), 2u);
}

TEST_F(SystemTemp, MissingTemporaryDirectoryRaisesBeforeCreatingAnything) {
  TmpdirScope scope(base + "/missing");
  bool actionRan = false;
  const std::function<void()> forms[] = {
      [] { (void)getCanonicalTemporaryDirectory(); },
      [&] { withSystemTempDirectory("d", [&](auto&) { actionRan = true; }); },
      [&] { withSystemTempFile("f", [&](auto&, auto&) { actionRan = true; }); },
      [] { (void)emptySystemTempFile("e"); },
      [] { (void)writeSystemTempFile("w", "text"); },
  };
  for (const auto& form : forms) {
    try {
      form();
      ADD_FAILURE() << "a missing temporary directory was accepted";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code(), std::error_code(ENOENT, std::generic_category()));
    }
  }
  EXPECT_FALSE(actionRan);
  // Neither the missing directory nor a stray entry may have been created.
  EXPECT_EQ(entries(base), (std::vector<std::string>{"link", "real"}));
  EXPECT_TRUE(entries(base + "/real").empty());
}

}  // namespace
