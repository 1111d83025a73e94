// Runs a Python program and hands back what it printed: the reference side of the
// differential tests of the element layouts and the memory routines.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace prim_test {

inline std::string runPython(const std::string& program) {
  char path[] = "/tmp/primitive-reference-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "(no temporary file)";
  close(fd);
  std::ofstream(path) << program;
  std::string out;
  if (FILE* p = popen(("python3 " + std::string(path)).c_str(), "r")) {
    char buf[4096];
    for (std::size_t k; (k = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, k);
    pclose(p);
  }
  unlink(path);
  return out;
}

inline std::string hex(const void* p, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned b = static_cast<const unsigned char*>(p)[i];
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

}  // namespace prim_test
