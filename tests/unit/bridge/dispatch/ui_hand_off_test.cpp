/*
 * Checks that work handed to the UI thread either brings its value back or reports that the event
 * loop has closed. A fake shell stands in for the loop, and a second thread drains its tasks or
 * ends it while the caller waits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "bridge/dispatch/ui_hand_off.h"
#include "fakes/fake_shell.h"

namespace vorn::bridge {
namespace {

TEST(UiHandOff, RunsOnTheUiThreadAndReturnsItsValue) {
  testing::FakeShell shell;
  shell.runInline = false;
  shell.uiThread = false;
  std::atomic<bool> stop{false};
  std::thread ui([&] {
    while (!stop) {
      shell.drain();
      std::this_thread::yield();
    }
  });
  // The drain thread is stopped after this returns, because the waiting call depends on it to run
  // the task.
  auto value = runOnUiFor(shell, [] { return 42; });
  stop = true;
  ui.join();
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, 42);
}

TEST(UiHandOff, FailsWhenTheLoopHasEnded) {
  testing::FakeShell shell;
  shell.running = false;
  bool ran = false;
  EXPECT_EQ(runOnUi(shell, [&] { ran = true; }).error(), "the event loop has been closed");
  EXPECT_FALSE(ran);
}

TEST(UiHandOff, FailsWhenTheLoopEndsBeforeTheTaskRuns) {
  testing::FakeShell shell;
  shell.runInline = false;
  shell.uiThread = false;
  std::thread ender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    shell.running = false;  // the queued task is never run
  });
  // No thread drains the queue here, so the wait itself must notice that the loop has ended or it
  // would hang.
  auto result = runOnUi(shell, [] {});
  ender.join();
  EXPECT_EQ(result.error(), "the event loop has been closed");
}

}  // namespace
}  // namespace vorn::bridge
