// Injection from file to file: what reaches the destination (and what never does), the
// permissions it ends with, and the whole road through a program built at -O2 that
// reads its own dummy space.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

#include "Data/Inlay.hpp"
#include "TempTree.hpp"
#include "support/FatalError.hpp"

namespace Inlay = Data::Inlay;
using inlay_test::TempTree;

namespace {

// Judges file injection by what it leaves on disk: bytes, permission bits and the set of names in
// a directory. Small helpers read that state, and failureOf turns an outcome into a string, so
// success and each kind of failure are compared the same way. The expected bytes come from the
// in-memory Inlay::inject, which leaves these tests to check the file handling around it. The last
// test injects into a real executable and runs it before and after.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> names;
  // Lists one level only, without "." and ".."; the set makes the result independent of the order
  // in which the directory yields its entries.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  // A failed stat is recorded but does not stop the helper, which then returns 0 from the zeroed
  // struct.
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// What the call raises: the FatalError's message, "errno N" for a std::system_error,
// "" for nothing.
template <class F>
std::string failureOf(F&& call) {
  try {
    call();
  } catch (const support::FatalError& e) {
    return e.what();
  } catch (const std::system_error& e) {
    return "errno " + std::to_string(e.code().value());
  }
  return "";
}

// A program of a few bytes around one space of capacity 4.
std::string program() {
  const auto block = Inlay::dummySpace<4>();
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the E
  // of ELF would be read as part of \x7f.
  return "\x7f"
         "ELF head" +
         std::string(block.begin(), block.end()) + "tail";
}

TEST(InjectFile, FailureWritesNothing) {
  struct Case {
    const char* name;
    std::string payload, source;
    std::string error;
  };
  const Case cases[] = {
      {"too big", "abcde", program(), "Insufficient dummy space"},
      {"corrupted", "a", "no space in here",
       "Data.Inlay (inject): Your dummy space has been corrupted. Size is: \"\""},
      {"missing source", "a", "", "errno " + std::to_string(ENOENT)},
  };
  for (const Case& c : cases) {
    TempTree t;
    // An empty source text stands for a file that is never created, which gives the ENOENT case.
    const std::string source = c.source.empty() ? t / "missing" : t.file("app", c.source);
    const std::set<std::string> before = namesIn(t.root());
    EXPECT_EQ(failureOf([&] { Inlay::injectFile(c.payload, source, t / "out"); }), c.error)
        << c.name;
    EXPECT_EQ(namesIn(t.root()), before) << c.name << ": no destination, no temporary file";
    // Created only after the names were compared, since it would itself add an entry to the
    // directory.
    const std::string existing = t.file("old", "old bytes");
    EXPECT_EQ(failureOf([&] { Inlay::injectFile(c.payload, source, existing); }), c.error)
        << c.name;
    EXPECT_EQ(slurp(existing), "old bytes") << c.name;
  }
}

TEST(InjectFile, WritesTheInjectedProgramAndKeepsAnExistingMode) {
  TempTree t;
  const std::string source = t.file("app", program());
  const std::string existing = t.file("existing", "an older, longer program of some kind");
  // 0751 has execute bits, which a file newly created with 0666 lacks under any umask, so a kept
  // mode cannot be confused with a default one.
  ASSERT_EQ(::chmod(existing.c_str(), 0751), 0);
  // umask can be read only by setting it, so the second call puts the old value back at once.
  const mode_t mask = ::umask(022);
  ::umask(mask);

  Inlay::injectFile("abc", source, existing);
  Inlay::injectFile("abc", source, t / "fresh");
  const std::string want = *Inlay::inject("abc", program());
  for (const std::string& path : {existing, t / "fresh"}) {
    EXPECT_EQ(slurp(path), want) << path;
    EXPECT_EQ(slurp(path).size(), program().size()) << path;
  }
  EXPECT_EQ(modeOf(existing), 0751u);
  // With a umask of 022, for example, this expects 0644.
  EXPECT_EQ(modeOf(t / "fresh"), 0666u & ~mask);
  EXPECT_EQ(namesIn(t.root()), (std::set<std::string>{"app", "existing", "fresh"}));

  // In place: the source is read whole before it is replaced.
  Inlay::injectFileWith("ZK", "xy", existing, existing);
  // The expected value uses the default postfix, so this also requires "ZK" to select the same
  // space as the default does.
  EXPECT_EQ(slurp(existing), *Inlay::inject("xy", want));
}

TEST(InjectFile, ReplacesTheTargetOfASymbolicLink) {
  TempTree t;
  const std::string source = t.file("app", program());
  const std::string target = t.file("real", "old");
  const std::string link = t.symlink(target, "link");
  Inlay::injectFile("abc", source, link);
  // Renaming a new file over the link's own path would turn it into a regular file and leave the
  // target's old bytes.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(slurp(target), *Inlay::inject("abc", program()));
}

TEST(InjectFile, DirectoryDestinationRaisesAndLeavesNoTemporaryFile) {
  TempTree t;
  const std::string source = t.file("app", program());
  const std::string dir = t.dir("out");
  const std::set<std::string> before = namesIn(t.root());
  EXPECT_EQ(failureOf([&] { Inlay::injectFile("abc", source, dir); }),
            "errno " + std::to_string(EISDIR));
  EXPECT_EQ(namesIn(t.root()), before);
  // Looks inside the directory too, where a temporary file would escape the comparison of the
  // root's names.
  EXPECT_TRUE(namesIn(dir).empty());
}

// ---------------------------------------------------------------------------------------
// A real program
// ---------------------------------------------------------------------------------------

std::size_t occurrences(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++n;
  return n;
}

// The program's standard output.
std::string run(const std::string& path) {
  // The command goes through a shell; the single quotes allow spaces in the path, but the path
  // must not hold a single quote itself.
  FILE* pipe = ::popen(("'" + path + "'").c_str(), "r");
  if (pipe == nullptr) return "<popen failed>";
  std::string out;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) != 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  // The number is the raw wait status, so an exit code of 1 shows as 256 on Linux; appending it
  // makes any comparison with the expected output fail.
  return status == 0 ? out : out + "<exit status " + std::to_string(status) + ">";
}

TEST(InjectFile, ProgramBuiltOptimisedPrintsWhatWasInjected) {
  const std::string marker = std::string(Inlay::magicPrefix) + Inlay::defaultPostfix;
  const std::string built = slurp(INLAY_RESERVED);
  // Exactly one marker must survive optimisation: none would leave nothing to inject into, and a
  // second would make the place ambiguous.
  EXPECT_EQ(occurrences(built, marker), 1u);
  EXPECT_EQ(occurrences(slurp(INLAY_LIBRARY), marker), 0u) << "the library holds no marker";
  EXPECT_EQ(run(INLAY_RESERVED), std::string(64, '0'));

  TempTree t;
  const std::string copy = t / "reserved";
  const std::string payload = "a payload put in after the build\n";
  Inlay::injectFile(payload, INLAY_RESERVED, copy);
  // The copy is a new file and so has no execute bits. Later injections write over it in place and
  // keep this mode, so one chmod is enough.
  ASSERT_EQ(::chmod(copy.c_str(), 0755), 0);
  EXPECT_EQ(slurp(copy).size(), built.size());
  EXPECT_EQ(run(copy), payload);

  // The size field now holds the payload's length, which bounds the next injection.
  EXPECT_EQ(failureOf([&] { Inlay::injectFile(payload + "!", copy, copy); }),
            "Insufficient dummy space");
  // Fills the space exactly: the first payload is 33 bytes, so 34 were refused above although 64
  // were reserved at build time, and 33 still fit.
  const std::string second = std::string(payload.size(), 'x');
  Inlay::injectFile(second, copy, copy);
  EXPECT_EQ(run(copy), second);
}

}  // namespace
