/*
 * Checks that the UI thread is whichever thread claimed the role last, and that the assertion ends
 * a debug build's process when another thread reaches it.
 */
#include "shell/ui_thread.h"

#include <gtest/gtest.h>

#include <thread>

namespace vorn::shell {
namespace {

TEST(UiThread, OnlyTheClaimingThreadIsTheUiThread) {
  claimUiThread();
  EXPECT_TRUE(onUiThread());
  bool elsewhere = true;
  std::thread([&] { elsewhere = onUiThread(); }).join();
  EXPECT_FALSE(elsewhere);

  // A later claim moves it.
  std::thread([] { claimUiThread(); }).join();
  EXPECT_FALSE(onUiThread());
  // Takes the role back from the joined thread.
  claimUiThread();
}

TEST(UiThreadDeathTest, AssertionStopsOtherThreadsInDebugBuilds) {
  claimUiThread();
  assertUiThread();  // passes here
  EXPECT_DEBUG_DEATH(std::thread([] { assertUiThread(); }).join(), "must run on the UI thread");
}

}  // namespace
}  // namespace vorn::shell
