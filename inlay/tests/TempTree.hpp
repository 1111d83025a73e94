// A fresh directory for one test, removed with everything in it when the test ends,
// and small helpers to lay out files, links and FIFOs inside it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace inlay_test {

class TempTree {
 public:
  TempTree() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/inlay-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  const std::string& root() const { return root_; }
  std::string operator/(const std::string& rel) const { return root_ + "/" + rel; }

  // Writes the file, making its parent directories.
  std::string file(const std::string& rel, const std::string& bytes = "") const {
    const std::string path = *this / rel;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string dir(const std::string& rel) const {
    std::filesystem::create_directories(*this / rel);
    return *this / rel;
  }
  std::string symlink(const std::string& target, const std::string& rel) const {
    std::filesystem::create_symlink(target, *this / rel);
    return *this / rel;
  }
  std::string fifo(const std::string& rel) const {
    if (::mkfifo((*this / rel).c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    return *this / rel;
  }

 private:
  std::string root_;
};

}  // namespace inlay_test
