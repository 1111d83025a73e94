// Helpers shared by the temporary-file tests: a fresh scratch directory per test
// below the platform's temporary directory (removed with everything in it), and
// scoped changes of the umask, of TMPDIR, of the working directory, of resource
// limits and of root's permission override.
#pragma once

#include <dirent.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace temp_test {

namespace fs = std::filesystem;

// Each test gets its own directory, so nothing it creates can touch anything else,
// and anything it leaves behind goes with the directory.
class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "temporary-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    base = fs::canonical(pattern).string();
  }
  void TearDown() override {
    std::error_code ec;
    // Directories a test made read-only must become writable to be emptied.
    for (auto it = fs::recursive_directory_iterator(base, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory() && !it->is_symlink())
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(base, ec);
  }
  std::string base;
};

// The names in dir, sorted.
inline std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline mode_t permissionsOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return static_cast<mode_t>(-1);
  return st.st_mode & 07777;
}

inline bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// How many descriptors of this process refer to path (removed or not).
inline int descriptorsOpenOn(const std::string& path) {
  int count = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    std::string target = fs::read_symlink(e.path(), ec).string();
    if (!ec && (target == path || target == path + " (deleted)")) ++count;
  }
  return count;
}

class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : saved_(::umask(mask)) {}
  ~UmaskScope() { ::umask(saved_); }

 private:
  mode_t saved_;
};

// Sets (or, given nullopt, unsets) TMPDIR for the scope.
class TmpdirScope {
 public:
  explicit TmpdirScope(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("TMPDIR")) saved_ = old;
    if (value)
      ::setenv("TMPDIR", value->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  ~TmpdirScope() {
    if (saved_)
      ::setenv("TMPDIR", saved_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> saved_;
};

// Changes the working directory for the scope; the old one comes back however the
// scope is left, whatever the code inside did to it.
class CwdScope {
 public:
  explicit CwdScope(const std::string& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~CwdScope() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

class LimitScope {
 public:
  LimitScope(int resource, rlim_t soft) : resource_(resource) {
    ::getrlimit(resource_, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = soft;
    ::setrlimit(resource_, &lowered);
  }
  ~LimitScope() { ::setrlimit(resource_, &saved_); }

 private:
  int resource_;
  rlimit saved_{};
};

// Makes this thread obey permission bits even when it runs as root, by clearing
// the capabilities that override them from its effective set (restored after).
class ObeyPermissions {
 public:
  ObeyPermissions() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
      lowered[cap / 32].effective &= ~(1u << (cap % 32));
    active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~ObeyPermissions() {
    if (active_) ::syscall(SYS_capset, &header_, saved_);
  }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool active_ = false;
};

}  // namespace temp_test
