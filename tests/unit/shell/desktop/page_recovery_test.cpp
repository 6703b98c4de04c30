// The rules behind a web view's recovery: where new-window requests go, how
// many crashes are reloaded, the pauses between attempts to reach an address,
// and the addresses of the shell's own pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "shell/desktop/built_in_page.h"
#include "shell/desktop/crash_budget.h"
#include "shell/desktop/external_link.h"
#include "shell/desktop/retry_schedule.h"

namespace vorn::shell {
namespace {

using namespace std::chrono_literals;

TEST(NewWindowRequest, WebAndDesktopSchemesOpenOnTheDesktopTheRestIsRefused) {
  const std::vector<std::string> own{"kovra", "ipc"};
  struct Case {
    const char* url;
    NewWindowRequest expected;
  };
  const Case cases[] = {
      {"https://example.com/a?b#c", NewWindowRequest::OpenOnDesktop},
      {"http://127.0.0.1:8080/", NewWindowRequest::OpenOnDesktop},
      {"HTTPS://EXAMPLE.COM/", NewWindowRequest::OpenOnDesktop},
      {"mailto:someone@example.com", NewWindowRequest::OpenOnDesktop},
      {"tel:+123", NewWindowRequest::OpenOnDesktop},
      {"javascript:alert(1)", NewWindowRequest::Refuse},
      {"JavaScript:alert(1)", NewWindowRequest::Refuse},
      {"file:///etc/passwd", NewWindowRequest::Refuse},
      {"data:text/html,<p>x</p>", NewWindowRequest::Refuse},
      {"blob:https://example.com/1234", NewWindowRequest::Refuse},
      {"about:blank", NewWindowRequest::Refuse},
      {"kovra://localhost/index.html", NewWindowRequest::Refuse},
      {"ipc://localhost/cmd", NewWindowRequest::Refuse},
      {"", NewWindowRequest::Refuse},
      {"no-scheme-here", NewWindowRequest::Refuse},
      {":nothing", NewWindowRequest::Refuse},
      {"1http://x", NewWindowRequest::Refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(newWindowRequestFor(c.url, own), c.expected) << c.url;
  }
}

TEST(CrashBudget, ThreeReloadsWithinAMinuteThenTheCrashIsShown) {
  CrashBudget budget;
  const auto start = CrashBudget::Clock::time_point{} + 1000s;
  EXPECT_TRUE(budget.reloadAfterCrash(start));
  EXPECT_TRUE(budget.reloadAfterCrash(start + 10s));
  EXPECT_TRUE(budget.reloadAfterCrash(start + 20s));
  EXPECT_FALSE(budget.reloadAfterCrash(start + 30s));
  // The first crash leaves the window at start + 60 s; the refused one at
  // start + 30 s still counts.
  EXPECT_FALSE(budget.reloadAfterCrash(start + 59s));
}

TEST(CrashBudget, CrashesOlderThanTheWindowNoLongerCount) {
  CrashBudget budget;
  const auto start = CrashBudget::Clock::time_point{} + 1000s;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(budget.reloadAfterCrash(start + i * 1s));
  EXPECT_TRUE(budget.reloadAfterCrash(start + 60s));   // the first has left the window
  EXPECT_FALSE(budget.reloadAfterCrash(start + 60s));  // four within 60 s
  EXPECT_TRUE(budget.reloadAfterCrash(start + 200s));  // all old
}

TEST(RetrySchedule, DoublesFromFiveSecondsUpToFiveMinutesAndRestarts) {
  RetrySchedule schedule;
  std::vector<std::chrono::seconds> pauses;
  for (int i = 0; i < 9; ++i) pauses.push_back(schedule.nextPause());
  const std::vector<std::chrono::seconds> expected{5s, 10s, 20s, 40s, 80s, 160s, 300s, 300s, 300s};
  EXPECT_EQ(pauses, expected);
  schedule.restart();
  EXPECT_EQ(schedule.nextPause(), 5s);
}

TEST(BuiltInPage, AddressAndReasonTravelEncodedInTheQuery) {
  const std::string url =
      unreachablePageUrl("http://127.0.0.1:9/a?b=c&d#e", LoadFailure::ConnectionRefused);
  EXPECT_EQ(url,
            "kovra://localhost/shell/unreachable.html"
            "?address=http%3A%2F%2F127.0.0.1%3A9%2Fa%3Fb%3Dc%26d%23e"
            "&reason=The%20server%20refused%20the%20connection.");
  EXPECT_TRUE(isBuiltInPage(url));
  EXPECT_TRUE(isBuiltInPage(crashPageUrl("https://example.com/")));
  EXPECT_FALSE(isBuiltInPage("kovra://localhost/index.html"));
  EXPECT_FALSE(isBuiltInPage("kovra://localhost/shell/crashed.html.js"));
  EXPECT_FALSE(isBuiltInPage("https://example.com/shell/crashed.html"));
}

TEST(BuiltInPage, EveryFailureHasItsOwnPlainReason) {
  const LoadFailure all[] = {LoadFailure::NameNotResolved,
                             LoadFailure::ConnectionRefused,
                             LoadFailure::TimedOut,
                             LoadFailure::NetworkUnreachable,
                             LoadFailure::Tls,
                             LoadFailure::ConnectionFailed};
  std::vector<std::string_view> seen;
  for (auto failure : all) {
    const auto reason = plainReason(failure);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(std::ranges::count(seen, reason), 0) << reason;
    seen.push_back(reason);
  }
}

}  // namespace
}  // namespace vorn::shell
