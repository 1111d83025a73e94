// Project-relative paths in a temporary tree whose source file is reached through a
// symbolic link: the search starts from the canonical source path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Data/Inlay.hpp"
#include "TempTree.hpp"
#include "support/FatalError.hpp"

namespace Inlay = Data::Inlay;
using inlay_test::TempTree;

namespace {

std::string canonical(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> p(::realpath(path.c_str(), nullptr),
                                                      &std::free);
  return p ? std::string(p.get()) : std::string();
}

// w/p/src/M.cpp with w/p/p.cabal; the source is named through link/M.cpp.
struct Project {
  TempTree t;
  std::string w, source;
  Project() {
    w = canonical(t.root());
    t.file("p/src/M.cpp");
    t.file("p/p.cabal");
    t.symlink(t / "p/src/M.cpp", "M-link.cpp");
    source = t / "M-link.cpp";
  }
};

TEST(MakeRelativeToProject, NearestProjectFileWins) {
  Project p;
  EXPECT_EQ(Inlay::makeRelativeToProject("data/x.bin", p.source), p.w + "/p/data/x.bin");
  EXPECT_EQ(Inlay::makeRelativeToProject("", p.source), p.w + "/p");
  EXPECT_EQ(Inlay::makeRelativeToProject("/abs/x.bin", p.source), "/abs/x.bin");
  p.t.file("p/src/x.cabal.bak");
  EXPECT_EQ(Inlay::makeRelativeToProject("x", p.source), p.w + "/p/x");  // .bak: no match
  p.t.file("p/src/.cabal");  // the whole name is the extension
  EXPECT_EQ(Inlay::makeRelativeToProject("x", p.source), p.w + "/p/src/x");
}

TEST(MakeRelativeToLocationPredicate, SeesEveryEntryNearestFirst) {
  Project p;
  std::vector<std::string> seen;
  const auto record = [&](std::string_view name) {
    seen.emplace_back(name);
    return false;
  };
  EXPECT_THROW((void)Inlay::makeRelativeToLocationPredicate(record, "x", p.source),
               support::FatalError);
  // The source's own folder first: its entries, "." and ".." among them.
  ASSERT_GE(seen.size(), 3u);
  const std::vector<std::string> first(seen.begin(), seen.begin() + 3);
  for (const char* name : {".", "..", "M.cpp"})
    EXPECT_NE(std::find(first.begin(), first.end(), name), first.end()) << name;
  // A test that holds for ".." stops at the first folder searched.
  EXPECT_EQ(Inlay::makeRelativeToLocationPredicate([](std::string_view n) { return n == ".."; },
                                                   "y", p.source),
            p.w + "/p/src/y");
  // The root is searched too.
  EXPECT_EQ(Inlay::makeRelativeToLocationPredicate(
                [](std::string_view n) { return n == "proc" || n == "usr"; }, "z", p.source),
            "/z");
}

TEST(MakeRelativeToProject, NoneFoundNamesTheCanonicalSource) {
  TempTree t;
  t.file("q/src/M.cpp");
  t.symlink(t / "q/src/M.cpp", "link.cpp");
  const std::string canonicalSource = canonical(t / "q/src/M.cpp");
  const auto never = [](std::string_view) { return false; };
  for (int variant = 0; variant < 2; ++variant) {
    try {
      (void)(variant == 0 ? Inlay::makeRelativeToLocationPredicate(never, "x", t / "link.cpp")
                          : Inlay::makeRelativeToProject("x", t / "link.cpp"));
      ADD_FAILURE() << "found a project";
    } catch (const support::FatalError& e) {
      EXPECT_EQ(std::string(e.what()), "Could not find .cabal file for path: " + canonicalSource);
    }
  }
}

TEST(MakeRelativeToProject, MissingSourceIsAnInputOutputError) {
  TempTree t;
  EXPECT_THROW((void)Inlay::makeRelativeToProject("x", t / "missing.cpp"), std::system_error);
}

TEST(MakeRelativeToProject, DefaultsToTheCallersFile) {
  // This file lies in a project with no .cabal file above it, so the search fails and
  // names this very file.
  try {
    (void)Inlay::makeRelativeToProject("x");
    ADD_FAILURE() << "found a project";
  } catch (const support::FatalError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not find .cabal file for path: " + canonical(__FILE__));
  }
}

}  // namespace
