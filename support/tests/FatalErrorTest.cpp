// Tests of support::FatalError and its call-site chains.
#include "support/FatalError.hpp"

#include <gtest/gtest.h>

using support::CallStack;
using support::FatalError;
using support::SrcLoc;

namespace {

// A function that records its caller's position, as library entry points do.
CallStack calledFrom(CallStack callers = CallStack::here("calledFrom", "pkg", "Mod")) {
  // The default argument is evaluated at each call that omits it, so the chain holds the caller's
  // line, not this function's.
  return callers;
}

// An error built from a message alone has an empty chain, and what() gains no position text. It
// also converts to std::logic_error, so handlers for that type catch it.
TEST(FatalError, WhatIsExactlyTheMessage) {
  FatalError e("Data.Thing: gone");
  EXPECT_STREQ(e.what(), "Data.Thing: gone");
  EXPECT_TRUE(e.callStack().empty());
  const std::logic_error& asLogic = e;
  EXPECT_STREQ(asLogic.what(), "Data.Thing: gone");
}

TEST(FatalError, DefaultArgumentRecordsTheCallersLine) {
  // The offset counts down to the calledFrom() call, so nothing may be inserted between these two
  // lines.
  const int line = __LINE__ + 1;
  auto entries = calledFrom().entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].function, "calledFrom");
  EXPECT_EQ(entries[0].location.startLine, line);
  EXPECT_EQ(entries[0].location.endLine, line);
  EXPECT_EQ(entries[0].location.package, "pkg");
  EXPECT_EQ(entries[0].location.module, "Mod");
  // The compiler's spelling of the path depends on how it was invoked, so only the file name is
  // matched.
  EXPECT_NE(entries[0].location.file.find("FatalErrorTest.cpp"), std::string::npos);
}

TEST(FatalError, PushPutsTheNewLinkFirstAndLeavesTheOriginal) {
  CallStack one = calledFrom();
  // push returns a new chain, newest link first: here error, then calledFrom.
  CallStack two = one.push("error", SrcLoc{"p", "M", "./M.hpp", 1, 2, 1, 2});
  ASSERT_EQ(two.entries().size(), 2u);
  EXPECT_EQ(two.entries()[0].function, "error");
  EXPECT_EQ(two.entries()[0].location.file, "./M.hpp");
  EXPECT_EQ(two.entries()[1], one.entries()[0]);
  EXPECT_EQ(one.entries().size(), 1u);
}

TEST(FatalError, FrozenChainIgnoresPushes) {
  CallStack frozen = calledFrom().freeze();
  // The first push returns a chain that is still frozen, so the second is ignored too.
  CallStack after = frozen.push("error", SrcLoc{}).push("more", SrcLoc{});
  EXPECT_TRUE(after.frozen());
  EXPECT_EQ(after.entries(), frozen.entries());
  // Freezing works on an empty chain as well, which then stays empty.
  EXPECT_TRUE(CallStack().freeze().push("x", SrcLoc{}).empty());
}

TEST(FatalError, RecordNamesLibraryFilesRelativeToTheirRoot) {
  EXPECT_EQ(support::moduleRelativePath("/w/trelmap/include/Data/HashMap/Internal.hpp"),
            "./Data/HashMap/Internal.hpp");
  EXPECT_EQ(support::moduleRelativePath("/w/trelmap/src/Data/HashMap/Internal.cpp"),
            "./Data/HashMap/Internal.cpp");
  // A path with neither an include nor a src root comes back unchanged.
  EXPECT_EQ(support::moduleRelativePath("/tmp/user.cpp"), "/tmp/user.cpp");
}

TEST(FatalError, RaiseAtThrowsWithAOneLinkErrorChain) {
  // The raiseAt call must stay exactly two lines below this one.
  const int line = __LINE__ + 2;
  try {
    support::raiseAt("bad thing", "pkg", "Data.Mod");
    FAIL();
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "bad thing");
    auto entries = e.callStack().entries();
    ASSERT_EQ(entries.size(), 1u);
    // The link is named "error" rather than raiseAt, while its line is that of the raiseAt call.
    EXPECT_EQ(entries[0].function, "error");
    EXPECT_EQ(entries[0].location.module, "Data.Mod");
    EXPECT_EQ(entries[0].location.startLine, line);
  }
}

}  // namespace
