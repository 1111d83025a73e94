// Tests of the with-forms: release on every way out of the action and wherever the
// action moved the working directory, a removal that fails, removal of whatever the
// action left in its directory, a forked child unwinding through the form, a failing
// close, and results of any kind passed through.
#include "System/IO/Temp.hpp"

#include <fcntl.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "Helpers.hpp"

using namespace System::IO::Temp;
using temp_test::descriptorsOpenOn;
using temp_test::entries;
using temp_test::exists;

namespace {

class Scoped : public temp_test::Scratch {};

enum class Exit { Return, StdError, OtherError, RemovesItself };
struct NotAStdException {
  int code;
};

// Leaves the action the given way, after putting something in the file or
// directory at path (removing it instead for RemovesItself).
int leave(Exit how, const std::string& path, bool isDirectory) {
  if (isDirectory) {
    std::filesystem::create_directories(path + "/a/b");
    std::ofstream(path + "/a/b/file") << "contents";
  }
  switch (how) {
    case Exit::Return: return 7;
    case Exit::StdError: throw std::runtime_error("action failed");
    case Exit::OtherError: throw NotAStdException{42};
    case Exit::RemovesItself: std::filesystem::remove_all(path); return 8;
  }
  return 0;
}

// The action's result, or a description of what it raised.
template <class F>
std::string outcome(F&& f) {
  try {
    return "returned " + std::to_string(f());
  } catch (const std::system_error& e) {
    return "system error " + std::to_string(e.code().value());
  } catch (const std::runtime_error& e) {
    return std::string("std error: ") + e.what();
  } catch (const NotAStdException& e) {
    return "other error " + std::to_string(e.code);
  }
}

TEST_F(Scoped, EveryExitReleasesDirectoryAndFile) {
  const std::pair<Exit, const char*> exits[] = {
      {Exit::Return, "returned 7"},
      {Exit::StdError, "std error: action failed"},
      {Exit::OtherError, "other error 42"},
      {Exit::RemovesItself, "returned 8"},
  };
  for (const auto& [how, expected] : exits) {
    std::string seen;
    EXPECT_EQ(outcome([&, how = how] {
                return withTempDirectory(base, "dir", [&](const std::string& path) {
                  seen = path;
                  EXPECT_TRUE(std::filesystem::is_directory(path));
                  return leave(how, path, true);
                });
              }),
              expected);
    EXPECT_FALSE(exists(seen)) << expected;

    int fd = -1;
    EXPECT_EQ(outcome([&, how = how] {
                return withTempFile(base, "file.txt", [&](const std::string& path, Handle& h) {
                  seen = path;
                  fd = h.fd();
                  h.putStr("data");
                  EXPECT_EQ(descriptorsOpenOn(path), 1);
                  return leave(how, path, false);
                });
              }),
              expected);
    EXPECT_FALSE(exists(seen)) << expected;
    EXPECT_EQ(descriptorsOpenOn(seen), 0) << expected;
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << expected;
    EXPECT_TRUE(entries(base).empty()) << expected;
  }
}

// Runs withTempDirectory or withTempFile (by isDirectory) in parent; the action gets
// the path and gives what leave(how, ...) gives after running step(path).
template <class Step>
std::string runForm(bool isDirectory, const std::string& parent, Exit how, std::string& seen,
                    Step step) {
  return outcome([&] {
    if (isDirectory)
      return withTempDirectory(parent, "t", [&](const std::string& path) {
        seen = path;
        step(path);
        return leave(how, path, false);
      });
    return withTempFile(parent, "t", [&](const std::string& path, Handle&) {
      seen = path;
      step(path);
      return leave(how, path, false);
    });
  });
}

TEST_F(Scoped, ReleaseDoesNotDependOnTheWorkingDirectory) {
  // The parent is given relative to the working directory, and the action moves the
  // working directory: into the new directory itself, or into a sibling folder.
  std::filesystem::create_directory(base + "/sub");
  const std::pair<Exit, const char*> exits[] = {
      {Exit::Return, "returned 7"},
      {Exit::StdError, "std error: action failed"},
      {Exit::OtherError, "other error 42"},
  };
  for (bool isDirectory : {true, false})
    for (const char* parent : {".", "", "sub", "./sub/.."})
      for (const auto& [how, expected] : exits) {
        const std::string where =
            std::string(isDirectory ? "directory" : "file") + " in '" + parent + "', " + expected;
        std::string seen;
        {
          temp_test::CwdScope cwd(base);
          EXPECT_EQ(runForm(isDirectory, parent, how, seen,
                            [&](const std::string& path) {
                              ASSERT_EQ(::chdir(isDirectory ? path.c_str() : "sub"), 0);
                            }),
                    expected)
              << where;
        }
        EXPECT_TRUE(seen.rfind(std::string(parent), 0) == 0) << where << ": " << seen;
        EXPECT_EQ(entries(base), std::vector<std::string>{"sub"}) << where;
        EXPECT_TRUE(entries(base + "/sub").empty()) << where;
        // Whatever a failing row left, so that the next row is judged on its own.
        for (const std::string& name : entries(base))
          if (name != "sub") std::filesystem::remove_all(base + "/" + name);
        for (const std::string& name : entries(base + "/sub"))
          std::filesystem::remove_all(base + "/sub/" + name);
      }
}

TEST_F(Scoped, FailedRemovalIsReportedAfterReturnAndYieldsToTheActionsError) {
  // The action takes the write permission from the parent, so the entry cannot be
  // removed (root is made to obey permission bits for the test).
  const std::string parent = base + "/locked";
  temp_test::ObeyPermissions obey;
  const std::pair<Exit, std::string> exits[] = {
      {Exit::Return, "system error " + std::to_string(EACCES)},
      {Exit::StdError, "std error: action failed"},
      {Exit::OtherError, "other error 42"},
  };
  for (bool isDirectory : {true, false})
    for (const auto& [how, expected] : exits) {
      std::filesystem::create_directory(parent);
      std::string seen;
      EXPECT_EQ(runForm(isDirectory, parent, how, seen,
                        [&](const std::string& path) {
                          if (isDirectory) std::ofstream(path + "/inside") << "x";
                          ASSERT_EQ(::chmod(parent.c_str(), 0500), 0);
                        }),
                expected)
          << (isDirectory ? "directory" : "file");
      EXPECT_TRUE(exists(seen)) << expected;
      ASSERT_EQ(::chmod(parent.c_str(), 0700), 0);
      std::filesystem::remove_all(parent);
    }
}

TEST_F(Scoped, DirectoryRemovalTakesEverythingInsideAndNothingOutside) {
  // Outside the temporary directory, reached from inside through symbolic links.
  std::filesystem::create_directory(base + "/outside");
  std::ofstream(base + "/outside/keep") << "kept";
  temp_test::ObeyPermissions obey;
  withTempDirectory(base, "tree", [&](const std::string& dir) {
    std::filesystem::create_directories(dir + "/x/y/z");
    std::ofstream(dir + "/x/y/z/f") << "1";
    std::filesystem::create_directory_symlink(base + "/outside", dir + "/link-to-dir");
    std::filesystem::create_symlink(base + "/outside/keep", dir + "/x/link-to-file");
    // A directory its owner may not write, and one it may not even read or search.
    std::filesystem::create_directories(dir + "/readonly/inner");
    std::ofstream(dir + "/readonly/inner/f") << "2";
    ::chmod((dir + "/readonly").c_str(), 0500);
    std::filesystem::create_directory(dir + "/closed");
    std::ofstream(dir + "/closed/f") << "3";
    ::chmod((dir + "/closed").c_str(), 0);
  });
  EXPECT_EQ(entries(base), std::vector<std::string>{"outside"});
  EXPECT_EQ(entries(base + "/outside"), std::vector<std::string>{"keep"});
  EXPECT_EQ(temp_test::readFile(base + "/outside/keep"), "kept");
}

TEST_F(Scoped, DeepDirectoryIsRemovedWithFewDescriptors) {
  constexpr int kDepth = 300;
  std::optional<temp_test::LimitScope> fewDescriptors;
  withTempDirectory(base, "deep", [&](const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < kDepth; ++i) {
      ASSERT_EQ(::mkdirat(fd, "d", 0700), 0);
      int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
      ::close(fd);
      fd = next;
    }
    ::close(fd);
    // Far fewer descriptors than levels for the removal: holding one per level fails.
    fewDescriptors.emplace(RLIMIT_NOFILE, 64);
  });
  fewDescriptors.reset();
  EXPECT_TRUE(entries(base).empty());
}

TEST_F(Scoped, ForkedChildUnwindingLeavesTheParentsDirectoryAndFile) {
  struct ChildUnwinds {};
  for (bool isDirectory : {true, false}) {
    for (bool childThrows : {false, true}) {
      std::string seen;
      bool presentAfterChild = false;
      pid_t child = -1;
      auto body = [&](const std::string& path) {
        seen = path;
        child = ::fork();
        if (child == 0) {
          if (childThrows) throw ChildUnwinds{};
          return 0;
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        presentAfterChild = WIFEXITED(status) && WEXITSTATUS(status) == 0 && exists(path);
        return 1;
      };
      try {
        if (isDirectory) {
          (void)withTempDirectory(base, "forked", body);
        } else {
          (void)withTempFile(base, "forked", [&](const std::string& path, Handle& h) {
            int r = body(path);
            if (child != 0) {
              h.putStr("parent still writes");  // the child closed only its own copy
              EXPECT_EQ(temp_test::readFile(path), "parent still writes");
            }
            return r;
          });
        }
      } catch (const ChildUnwinds&) {
        ::_exit(0);
      }
      if (child == 0) ::_exit(0);
      EXPECT_TRUE(presentAfterChild) << isDirectory << childThrows;
      EXPECT_FALSE(exists(seen));
    }
  }
}

TEST_F(Scoped, FailingCloseStillRemovesTheFile) {
  // Closing the descriptor behind the handle's back makes the handle's close fail.
  std::string seen;
  try {
    (void)withTempFile(base, "close", [&](const std::string& path, Handle& h) {
      seen = path;
      ::close(h.fd());
      return 1;
    });
    ADD_FAILURE() << "the close error was lost";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::error_code(EBADF, std::generic_category()));
  }
  EXPECT_FALSE(exists(seen));

  // When the action fails too, its error is the one the caller sees.
  EXPECT_EQ(outcome([&] {
              return withTempFile(base, "close", [&](const std::string& path, Handle& h) -> int {
                seen = path;
                ::close(h.fd());
                throw std::runtime_error("action failed");
              });
            }),
            "std error: action failed");
  EXPECT_FALSE(exists(seen));
  EXPECT_TRUE(entries(base).empty());
}

TEST_F(Scoped, HandleWritesAtOnceAndMayBeClosedByTheAction) {
  int r = withTempFile(base, "h", [&](const std::string& path, Handle& h) {
    h.putStr("one ");
    h.putStr("two");
    EXPECT_EQ(temp_test::readFile(path), "one two");
    h.close();
    h.close();  // closing again does nothing
    try {
      h.putStr("late");
      ADD_FAILURE() << "wrote through a closed handle";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code(), std::error_code(EBADF, std::generic_category()));
    }
    return 3;
  });
  EXPECT_EQ(r, 3);
  EXPECT_TRUE(entries(base).empty());
}

TEST_F(Scoped, ResultsOfAnyKindPassThrough) {
  std::unique_ptr<int> moved =
      withTempDirectory(base, "r", [](const std::string&) { return std::make_unique<int>(5); });
  EXPECT_EQ(*moved, 5);
  int target = 0;
  int& ref = withTempFile(base, "r", [&](const std::string&, Handle&) -> int& { return target; });
  EXPECT_EQ(&ref, &target);
  int calls = 0;
  auto counting = [&calls](const std::string&) mutable { ++calls; };
  withTempDirectory(base, "r", counting);
  withTempDirectory(base, "r", counting);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(entries(base).empty());
}

}  // namespace
