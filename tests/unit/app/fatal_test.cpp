#include "app/fatal.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

#include "app/startup_worker.h"
#include "app/thread_name.h"

namespace vorn::app {
namespace {

TEST(FatalDeathTest, ReportsThreadLocationAndMessageThenAborts) {
  EXPECT_EXIT(fatal("the message"), ::testing::KilledBySignal(SIGABRT),
              "^\\[VORN desktop\\] fatal error on thread 'main' at "
              "[^ ]*tests/unit/app/fatal_test.cpp:[0-9]+:[0-9]+: the message\n$");
}

TEST(FatalDeathTest, NamesTheStartupWorkerInFull) {
  EXPECT_EXIT(
      {
        auto ran = runOnStartupWorker([] { fatal("record failed"); });
        (void)ran;
      },
      ::testing::KilledBySignal(SIGABRT),
      "fatal error on thread 'generated kovra context creation' at .*: record failed\n");
}

TEST(StartupWorker, RunsWorkOnANamedThreadWithAnEightMibStack) {
  std::size_t stackSize = 0;
  std::string fullName;
  char kernelName[16] = {};
  bool otherThread = false;
  const auto caller = std::this_thread::get_id();
  auto ran = runOnStartupWorker([&] {
    otherThread = std::this_thread::get_id() != caller;
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    pthread_attr_getstacksize(&attributes, &stackSize);
    pthread_attr_destroy(&attributes);
    fullName = currentThreadName();
    pthread_getname_np(pthread_self(), kernelName, sizeof kernelName);
  });
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_TRUE(otherThread);
  EXPECT_GE(stackSize, std::size_t{8} * 1024 * 1024);
  EXPECT_EQ(fullName, "generated kovra context creation");
  EXPECT_STREQ(kernelName, "generated kovra");  // the kernel keeps 15 bytes
}

TEST(StartupWorker, FailureToStartIsReportedWithTheSystemError) {
  // A stack larger than the address space cannot be had.
  bool ran = false;
  auto result = runOnStartupWorker([&] { ran = true; }, std::size_t{1} << 62);
  ASSERT_FALSE(result);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(result.error().starts_with("unable to create thread with 8MiB stack: "))
      << result.error();
  EXPECT_GT(result.error().size(),
            std::string_view("unable to create thread with 8MiB stack: ").size());
}

TEST(ThreadName, MainThreadIsCalledMain) {
  EXPECT_EQ(currentThreadName(), "main");
}

}  // namespace
}  // namespace vorn::app
