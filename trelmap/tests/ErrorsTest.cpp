// Tests of the map's fatal errors: exact messages and call-site chains.
#include "Data/HashMap/Internal.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace Data::HashMap::Internal;

namespace {

// Each test hands a raising function to this helper, which catches the support::FatalError and
// returns it, so message and chain can be checked after the throw has ended. A raise that returns
// normally marks the test failed and still gives the caller an error object to inspect. The chains
// under test differ by kind: one link for the internal errors, none for empty structures, and for
// a missing key the raising link in front of the caller's, unless the caller's chain is frozen.
support::FatalError caught(const std::function<void()>& raise) {
  try {
    raise();
  } catch (const support::FatalError& e) {
    return e;
  }
  ADD_FAILURE() << "nothing was raised";
  return support::FatalError("");
}

TEST(Errors, FixedMessagesWithAOneLinkChain) {
  struct Case {
    std::function<void()> raise;
    const char* message;
  };
  const Case cases[] = {
      {test_bottom, "Data.HashMap.alterF internal error: hit test_bottom"},
      {bogusRaw, "Data.HashMap.alterF internal error: hit bogus#"},
      {leafHashCodeError, "leafHashCode"},
      {cmpError, "cmp: Should never happen, leavesAndCollisions includes non Leaf / Collision"},
  };
  for (const auto& c : cases) {
    auto e = caught(c.raise);
    EXPECT_STREQ(e.what(), c.message);
    auto chain = e.callStack().entries();
    // Fatal rather than a plain expectation, because the reads of chain[0] below need an entry to
    // exist.
    ASSERT_EQ(chain.size(), 1u) << c.message;
    EXPECT_EQ(chain[0].function, "error");
    EXPECT_EQ(chain[0].location.package, "trelmap");
    EXPECT_EQ(chain[0].location.module, "Data.HashMap.Internal");
    EXPECT_EQ(chain[0].location.file, "./Data/HashMap/Internal.cpp");
    EXPECT_GT(chain[0].location.startLine, 0);
  }
}

TEST(Errors, EmptyStructureErrorsCarryNoChain) {
  for (const char* op : {"foldr1", "foldl1", "minimum", "maximum"}) {
    auto e = caught([&] { emptyStructure(op); });
    EXPECT_EQ(std::string(e.what()), std::string(op) + ": empty structure");
    EXPECT_TRUE(e.callStack().empty());
  }
}

TEST(Errors, KeyNotFoundPushesTheRaisingLinkFirst) {
  auto callers = support::CallStack::here("!", "user", "Main");
  auto e = caught([&] { keyNotFound(callers); });
  EXPECT_STREQ(e.what(), "Data.HashMap.Internal.(!): key not found");
  auto chain = e.callStack().entries();
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0].function, "error");
  EXPECT_EQ(chain[0].location.module, "Data.HashMap.Internal");
  EXPECT_EQ(chain[1], callers.entries()[0]);
}

TEST(Errors, KeyNotFoundKeepsAFrozenChainUnchanged) {
  auto frozen = support::CallStack::here("!", "user", "Main").freeze();
  auto e = caught([&] { keyNotFound(frozen); });
  EXPECT_TRUE(e.callStack().frozen());
  // Both chains hold just the caller's one link; an unfrozen chain comes back with two.
  EXPECT_EQ(e.callStack().entries(), frozen.entries());
}

}  // namespace
