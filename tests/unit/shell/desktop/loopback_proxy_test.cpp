// Loopback joins the user's proxy exceptions; what the user listed stays.
#include <gtest/gtest.h>

#include "shell/desktop/loopback_proxy.h"

namespace vorn::shell {
namespace {

TEST(NoProxyWithLoopback, AddsWhatIsMissingAndKeepsTheRest) {
  struct Case {
    const char* current;
    const char* expected;
  };
  const Case cases[] = {
      {"", "localhost,127.0.0.0/8,[::1],::1"},
      {" , ,", "localhost,127.0.0.0/8,[::1],::1"},
      {"intranet.example", "intranet.example,localhost,127.0.0.0/8,[::1],::1"},
      {" .corp.example , 10.0.0.0/8 ", ".corp.example,10.0.0.0/8,localhost,127.0.0.0/8,[::1],::1"},
      {"localhost", "localhost,127.0.0.0/8,[::1],::1"},
      {"::1,localhost,127.0.0.0/8", "::1,localhost,127.0.0.0/8,[::1]"},
      {"*", "*,localhost,127.0.0.0/8,[::1],::1"},
  };
  // EXPECT_EQ compares the whole string, so entry order and comma placement matter too.
  for (const auto& c : cases) EXPECT_EQ(noProxyWithLoopback(c.current), c.expected) << c.current;
}

}  // namespace
}  // namespace vorn::shell
