// The embedding operations and the tree walk on trees made in a temporary directory:
// what each gives, what it records as a dependency, and how it fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "Data/Inlay.hpp"
#include "Data/Inlay/Files.hpp"
#include "TempTree.hpp"
#include "support/FatalError.hpp"

namespace Inlay = Data::Inlay;
using inlay_test::TempTree;

namespace {

// The errno of the std::system_error the call throws (0 when it throws none).
template <class F>
int errnoOf(F&& call, std::string* message = nullptr) {
  try {
    call();
  } catch (const std::system_error& e) {
    // Written only when the call throws, so a caller's string keeps its earlier content otherwise.
    if (message) *message = e.what();
    return e.code().value();
  }
  // No failure has errno 0 here, so 0 stands for "did not throw". Exceptions of other types are
  // not caught and fail the test.
  return 0;
}

TEST(EmbedFile, ReadsBytesAndRecordsThePath) {
  TempTree t;
  // The length is given because the text holds a null byte, at which construction from a plain
  // literal would stop after "a".
  const std::string path = t.file("x.bin", std::string("a\0b\xff", 4));
  Inlay::Dependencies deps;
  EXPECT_EQ(Inlay::embedFile(path, deps), std::string("a\0b\xff", 4));
  EXPECT_EQ(deps, Inlay::Dependencies{path});
}

TEST(EmbedFile, FailuresNameThePath) {
  TempTree t;
  t.dir("sub");
  t.fifo("pipe");
  struct Case {
    std::string rel;
    int error;
  };
  // The FIFO has no writer, so a plain blocking open for reading would hang the test; EINVAL shows
  // that it is refused without waiting.
  for (const Case& c : {Case{"missing", ENOENT}, Case{"sub", EISDIR}, Case{"pipe", EINVAL}}) {
    Inlay::Dependencies deps;
    std::string message;
    EXPECT_EQ(errnoOf([&] { (void)Inlay::embedFile(t / c.rel, deps); }, &message), c.error)
        << c.rel;
    EXPECT_NE(message.find(t / c.rel), std::string::npos) << message;
  }
}

TEST(EmbedFileIfExists, OnlyAMissingPathIsAbsence) {
  TempTree t;
  const std::string present = t.file("present", "bytes");
  t.dir("sub");
  Inlay::Dependencies deps;
  EXPECT_EQ(Inlay::embedFileIfExists(t / "missing", deps), std::nullopt);
  EXPECT_EQ(Inlay::embedFileIfExists(t / "missing/deeper", deps), std::nullopt);
  // Absence leaves no dependency behind. This has to be checked before the next call, which
  // records its path in the same list.
  EXPECT_TRUE(deps.empty());
  EXPECT_EQ(Inlay::embedFileIfExists(present, deps), std::optional<std::string>("bytes"));
  EXPECT_EQ(deps, Inlay::Dependencies{present});
  EXPECT_EQ(errnoOf([&] { (void)Inlay::embedFileIfExists(t / "sub", deps); }), EISDIR);
  // A regular file used as a parent directory gives ENOTDIR, which is reported as an error, unlike
  // the missing parent above, which counts as absence.
  EXPECT_EQ(errnoOf([&] { (void)Inlay::embedFileIfExists(present + "/under-a-file", deps); }),
            ENOTDIR);
}

TEST(EmbedOneFileOf, TakesTheFirstRegularFile) {
  TempTree t;
  t.dir("sub");
  t.fifo("pipe");
  t.file("second", "two");
  t.file("third", "three");
  struct Case {
    std::vector<std::string> rels;
    std::string bytes, chosen;
  };
  // The order of the list decides, not names or the order of creation: "third" wins when it comes
  // before "second". Directories, FIFOs and missing paths are passed over without an error, and
  // the chosen path alone is recorded.
  const std::vector<Case> cases = {
      {{"sub", "second", "third"}, "two", "second"},
      {{"missing", "pipe", "third", "second"}, "three", "third"},
      {{"second"}, "two", "second"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> paths;
    for (const std::string& r : c.rels) paths.push_back(t / r);
    Inlay::Dependencies deps;
    EXPECT_EQ(Inlay::embedOneFileOf(paths, deps), c.bytes);
    EXPECT_EQ(deps, Inlay::Dependencies{t / c.chosen});
    // Empties the list so that the comparison below sees just what the string variant records.
    deps.clear();
    EXPECT_EQ(Inlay::embedOneStringFileOf(paths, deps), c.bytes);
    EXPECT_EQ(deps, Inlay::Dependencies{t / c.chosen});
  }
}

TEST(EmbedOneFileOf, NoneExistingIsTheFixedError) {
  TempTree t;
  t.dir("sub");
  for (const std::vector<std::string>& paths :
       {std::vector<std::string>{}, std::vector<std::string>{t / "missing", t / "sub"}}) {
    Inlay::Dependencies deps;
    try {
      (void)Inlay::embedOneFileOf(paths, deps);
      // Without this, a call that returned normally would skip the handler and pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const support::FatalError& e) {
      EXPECT_STREQ(e.what(), "Cannot find file to embed as resource");
    }
    EXPECT_THROW((void)Inlay::embedOneStringFileOf(paths, deps), support::FatalError);
    // Neither failed call may leave a candidate in the list, not even the directory that exists.
    EXPECT_TRUE(deps.empty());
  }
}

TEST(EmbedStringFile, TextMustBeUtf8) {
  TempTree t;
  const std::string good = t.file("good.txt", "caf\xc3\xa9 \xf0\x9f\x98\x80");
  // Byte \xc3 opens a two-byte sequence, but "(" is no continuation byte. The reported offset is
  // that of the opening byte: "o" is 0, "k" is 1, so 2.
  const std::string bad = t.file("bad.txt", "ok\xc3(");
  Inlay::Dependencies deps;
  EXPECT_EQ(Inlay::embedStringFile(good, deps), "caf\xc3\xa9 \xf0\x9f\x98\x80");
  std::string message;
  EXPECT_EQ(errnoOf([&] { (void)Inlay::embedStringFile(bad, deps); }, &message), EILSEQ);
  EXPECT_NE(message.find(bad + ": ill-formed UTF-8 at byte offset 2"), std::string::npos);
}

TEST(GetDir, WholePathByteOrderAndOnlyRegularFiles) {
  // Each file made in the loop holds its own relative path, so an entry with the wrong bytes shows
  // at once. Names starting with a dot are dropped at any depth, and .git takes its contents with
  // it.
  TempTree t;
  for (const char* rel : {"b", "a/c", "a-b", ".hidden", "a/.x", ".git/config", "z/y/x", "A"})
    t.file(std::string("d/") + rel, rel);
  t.file("d/\xc3\xa9", "high byte");
  t.dir("d/empty");
  t.fifo("d/pipe");
  t.symlink("nowhere", "d/dangling");
  t.symlink(t / "d/b", "d/link-to-b");
  Inlay::Dependencies deps;
  // Whole paths are compared as bytes: "a-b" precedes "a/c" because '-' (0x2D) is below '/'
  // (0x2F), "A" precedes "a", and 0xC3 sorts last as an unsigned byte. The link to a file appears
  // under its own name with the target's bytes; the dangling link, the FIFO and the empty
  // directory give no entry.
  const std::vector<Inlay::DirEntry> expected = {
      {"A", "A"},         {"a-b", "a-b"},     {"a/c", "a/c"},           {"b", "b"},
      {"link-to-b", "b"}, {"z/y/x", "z/y/x"}, {"\xc3\xa9", "high byte"}};
  EXPECT_EQ(Inlay::embedDir(t / "d", deps), expected);
  Inlay::Dependencies paths;
  for (const auto& e : expected) paths.push_back(t / "d" + "/" + e.first);
  EXPECT_EQ(deps, paths);
  deps.clear();
  EXPECT_EQ(Inlay::embedDirListing(t / "d", deps),
            (std::vector<std::string>{"A", "a-b", "a/c", "b", "link-to-b", "z/y/x", "\xc3\xa9"}));
  // A listing reads no file contents, so it records no files; the folders it depends on come from
  // Files::listedFolders.
  EXPECT_TRUE(deps.empty());
}

TEST(GetDir, CycleThroughALinkFailsInsteadOfRecursing) {
  TempTree t;
  t.file("d/a/f", "x");
  // The target is relative to the link's own directory, so d/a/up leads back to d, and following
  // it would go on without end. The error names the link's path, where the cycle closes.
  t.symlink("..", "d/a/up");
  std::string message;
  EXPECT_EQ(errnoOf([&] { (void)Inlay::getDir(t / "d"); }, &message), ELOOP);
  EXPECT_NE(message.find(t / "d/a/up"), std::string::npos) << message;

  // The same directory reached twice, not below itself, is no cycle.
  TempTree u;
  u.file("shared/f", "x");
  u.dir("d");
  u.symlink(u / "shared", "d/one");
  u.symlink(u / "shared", "d/two");
  // Both links resolve to one directory, so refusing a directory merely because it was seen before
  // would lose two/f; a cycle needs a directory inside itself.
  EXPECT_EQ(Inlay::getDir(u / "d"), (std::vector<Inlay::DirEntry>{{"one/f", "x"}, {"two/f", "x"}}));
}

// The folders a build step that embeds the walk depends on: every directory it listed,
// through links, never a hidden one, empty ones included.
TEST(GetDir, ListedFoldersAreTheDirectoriesTheWalkEntered) {
  TempTree t;
  for (const char* rel : {"d/a/c", "d/a-b", "d/.git/config", "d/z/y/x", "shared/s"}) t.file(rel);
  t.dir("d/empty");
  t.dir("d/.hidden-empty");
  t.fifo("d/pipe");
  t.symlink(t / "shared", "d/link");
  const std::string d = t / "d";
  // A linked folder is listed under the link's path, not its target's. Here a-b is a file, so it
  // is absent, and so are the hidden folders and the FIFO.
  EXPECT_EQ(
      Inlay::Files::listedFolders(d),
      (std::vector<std::string>{d, d + "/a", d + "/empty", d + "/link", d + "/z", d + "/z/y"}));
  // The root is included even when it has no entries, so a build step still notices the first file
  // added to it.
  EXPECT_EQ(Inlay::Files::listedFolders(t / "d/empty"), std::vector<std::string>{t / "d/empty"});

  // Added after the successful walks because it points back to d and makes any later walk of d
  // fail.
  t.symlink("..", "d/z/up");
  EXPECT_EQ(errnoOf([&] { (void)Inlay::Files::listedFolders(d); }), ELOOP);
  EXPECT_EQ(errnoOf([&] { (void)Inlay::Files::listedFolders(t / "missing"); }), ENOENT);
}

TEST(GetDir, MissingDirectoryAndFileAsDirectoryFail) {
  TempTree t;
  const std::string file = t.file("f", "x");
  EXPECT_EQ(errnoOf([&] { (void)Inlay::getDir(t / "missing"); }), ENOENT);
  EXPECT_EQ(errnoOf([&] { (void)Inlay::getDir(file); }), ENOTDIR);
}

TEST(StringToBs, KeepsTheLowEightBits) {
  EXPECT_EQ(Inlay::stringToBs(U""), "");
  // U+0100 becomes 0x00, U+03BB becomes 0xBB and U+1F600 becomes 0x00, without an error for
  // characters above 0xFF. The explicit length of 5 keeps the null bytes in the comparison.
  EXPECT_EQ(Inlay::stringToBs(U"a\u00ff\u0100\u03bb\U0001F600"),
            std::string("a\xff\x00\xbb\x00", 5));
}

}  // namespace
