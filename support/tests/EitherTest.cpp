// Tests for support/Either.hpp: the two sides, their accessors and equality.
#include "support/Either.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

using E = support::Either<std::string, int>;
using Same = support::Either<int, int>;

TEST(Either, KeepsTheSideItWasMadeOn) {
  const E l = E::Left("stop"), r = E::Right(3);
  EXPECT_TRUE(l.isLeft());
  EXPECT_EQ(l.left(), "stop");
  EXPECT_TRUE(r.isRight());
  EXPECT_EQ(r.right(), 3);
  EXPECT_THROW((void)l.right(), std::bad_variant_access);
  // With one type on both sides the side still tells them apart.
  EXPECT_NE(Same::Left(1), Same::Right(1));
  EXPECT_EQ(Same::Right(1), Same::Right(1));
}

}  // namespace
