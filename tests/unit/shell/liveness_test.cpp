/*
 * Checks that a watch reports its owner as gone once that owner is destroyed, while a watch on
 * another owner stays alive.
 */
#include "shell/liveness.h"

#include <gtest/gtest.h>

#include <optional>

namespace vorn::shell {
namespace {

TEST(Liveness, WatchesEndWithTheirOwnerOnly) {
  std::optional<Liveness> first{std::in_place};
  Liveness second;
  const Liveness::Watch onFirst = first->watch();
  const Liveness::Watch onSecond = second.watch();
  EXPECT_TRUE(onFirst.alive());
  first.reset();
  EXPECT_FALSE(onFirst.alive());
  EXPECT_TRUE(onSecond.alive());
}

}  // namespace
}  // namespace vorn::shell
