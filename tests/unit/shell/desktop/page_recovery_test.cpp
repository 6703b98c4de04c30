// The rules behind a web view's recovery: where new-window requests go, how
// many crashes are reloaded, the pauses between attempts to reach an address,
// and the addresses of the shell's own pages; and the recovery itself, run
// by the shell core over the fake platform as a backend reports to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "fakes/fake_shell.h"
#include "shell/desktop/built_in_page.h"
#include "shell/desktop/crash_budget.h"
#include "shell/desktop/external_link.h"
#include "shell/desktop/retry_schedule.h"

namespace vorn::shell {
namespace {

using namespace std::chrono_literals;

TEST(NewWindowRequest, WebAndDesktopSchemesOpenOnTheDesktopTheRestIsRefused) {
  // Schemes the view serves itself. They are refused as new windows, since no other program could
  // open them.
  const std::vector<std::string> own{"kovra", "ipc"};
  struct Case {
    const char* url;
    NewWindowRequest expected;
  };
  // The whole scheme is compared, without regard to letter case: "HTTPS" passes, while
  // "vorn-test-app" is refused although "vorn" is accepted. A scheme must start with a letter, so
  // "1http" is none, and neither is the empty text before the colon in ":nothing".
  const Case cases[] = {
      {"https://example.com/a?b#c", NewWindowRequest::OpenOnDesktop},
      {"http://127.0.0.1:8080/", NewWindowRequest::OpenOnDesktop},
      {"HTTPS://EXAMPLE.COM/", NewWindowRequest::OpenOnDesktop},
      {"mailto:someone@example.com", NewWindowRequest::OpenOnDesktop},
      {"tel:+123", NewWindowRequest::OpenOnDesktop},
      {"SMS:+123", NewWindowRequest::OpenOnDesktop},
      {"vorn://open/route", NewWindowRequest::OpenOnDesktop},
      {"ssh://admin@example.com", NewWindowRequest::Refuse},
      {"smb://files/share", NewWindowRequest::Refuse},
      {"vorn-test-app:open", NewWindowRequest::Refuse},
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

TEST(FrameNavigation, TheWebAndInPageAddressesShowHarmlessSchemesLeaveTheRestStay) {
  const std::vector<std::string> own{"kovra", "ipc"};
  struct Case {
    const char* url;
    FrameNavigation expected;
  };
  // Here the view's own schemes, about, data and blob are shown, where a new window would be
  // refused. The outermost scheme decides: "filesystem:https:" is refused despite the web address
  // inside it, and "mailto-not" does not pass as mailto.
  const Case cases[] = {
      {"https://example.com/a", FrameNavigation::Show},
      {"HTTP://127.0.0.1:8080/", FrameNavigation::Show},
      {"kovra://localhost/index.html", FrameNavigation::Show},
      {"ipc://localhost/cmd", FrameNavigation::Show},
      {"about:blank", FrameNavigation::Show},
      {"about:srcdoc", FrameNavigation::Show},
      {"data:text/html,<p>x</p>", FrameNavigation::Show},
      {"blob:https://example.com/1234", FrameNavigation::Show},
      {"mailto:someone@example.com?subject=Hi", FrameNavigation::OpenOnDesktop},
      {"tel:+15551234567", FrameNavigation::OpenOnDesktop},
      {"Sms:+15551234567", FrameNavigation::OpenOnDesktop},
      {"vorn://open/route?via=page", FrameNavigation::OpenOnDesktop},
      {"file:///etc/passwd", FrameNavigation::Refuse},
      {"smb://files.example.com/share", FrameNavigation::Refuse},
      {"ssh://admin@example.com", FrameNavigation::Refuse},
      {"vorn-test-app:open?item=1", FrameNavigation::Refuse},
      {"filesystem:https://example.com/temporary/a", FrameNavigation::Refuse},
      {"mailto-not:x", FrameNavigation::Refuse},
      {"", FrameNavigation::Refuse},
      {"no-scheme-here", FrameNavigation::Refuse},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frameNavigationFor(c.url, own), c.expected) << c.url;
  }
  // A scheme the view does not serve is no page of its own.
  EXPECT_EQ(frameNavigationFor("kovra://localhost/", {}), FrameNavigation::Refuse);
}

TEST(CrashBudget, ThreeReloadsWithinAMinuteThenTheCrashIsShown) {
  CrashBudget budget;
  // The budget is handed the time of each crash, so the tests can move through minutes without
  // waiting.
  const auto start = CrashBudget::Clock::time_point{} + 1000s;
  EXPECT_TRUE(budget.reloadAfterCrash(start));
  EXPECT_TRUE(budget.reloadAfterCrash(start + 10s));
  EXPECT_TRUE(budget.reloadAfterCrash(start + 20s));
  // The fourth crash in 30 seconds is one more than the three reloads allowed within the window.
  EXPECT_FALSE(budget.reloadAfterCrash(start + 30s));
  // The first crash leaves the window at start + 60 s; the refused one at
  // start + 30 s still counts.
  EXPECT_FALSE(budget.reloadAfterCrash(start + 59s));
}

TEST(CrashBudget, CrashesOlderThanTheWindowNoLongerCount) {
  CrashBudget budget;
  const auto start = CrashBudget::Clock::time_point{} + 1000s;
  // Crashes at 0, 1 and 2 s use up the budget. At 60 s the first is exactly a window old and no
  // longer counts, so the new crash is the third; another at the same moment is the fourth.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(budget.reloadAfterCrash(start + i * 1s));
  EXPECT_TRUE(budget.reloadAfterCrash(start + 60s));   // the first has left the window
  EXPECT_FALSE(budget.reloadAfterCrash(start + 60s));  // four within 60 s
  EXPECT_TRUE(budget.reloadAfterCrash(start + 200s));  // all old
}

TEST(RetrySchedule, DoublesFromFiveSecondsUpToFiveMinutesAndRestarts) {
  RetrySchedule schedule;
  std::vector<std::chrono::seconds> pauses;
  // The seventh pause would be 320 s by doubling and is held at 300 s, where the later ones stay.
  for (int i = 0; i < 9; ++i) pauses.push_back(schedule.nextPause());
  const std::vector<std::chrono::seconds> expected{5s, 10s, 20s, 40s, 80s, 160s, 300s, 300s, 300s};
  EXPECT_EQ(pauses, expected);
  schedule.restart();
  EXPECT_EQ(schedule.nextPause(), 5s);
}

TEST(BuiltInPage, AddressAndReasonTravelEncodedInTheQuery) {
  // The address holds "?", "&" and "#" itself. Left unencoded, "&d" would start a new query field
  // and "#e" would end the query, and the page would get a shortened address.
  const std::string url =
      unreachablePageUrl("http://127.0.0.1:9/a?b=c&d#e", LoadFailure::ConnectionRefused);
  EXPECT_EQ(url,
            "kovra://localhost/shell/unreachable.html"
            "?address=http%3A%2F%2F127.0.0.1%3A9%2Fa%3Fb%3Dc%26d%23e"
            "&reason=The%20server%20refused%20the%20connection.");
  // The query is ignored when an address is recognised, but scheme, host and path must match in
  // full: "crashed.html.js" and the same path on another host are not the shell's pages.
  EXPECT_TRUE(isBuiltInPage(url));
  EXPECT_TRUE(isBuiltInPage(crashPageUrl("https://example.com/")));
  EXPECT_FALSE(isBuiltInPage("kovra://localhost/index.html"));
  EXPECT_FALSE(isBuiltInPage("kovra://localhost/shell/crashed.html.js"));
  EXPECT_FALSE(isBuiltInPage("https://example.com/shell/crashed.html"));
}

TEST(BuiltInPage, EveryFailureHasItsOwnPlainReason) {
  // The list is written by hand, so a new failure kind is checked here once it is added.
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
    // Each reason is looked for among those already seen, so two failures sharing a text fail at
    // the second one.
    EXPECT_EQ(std::ranges::count(seen, reason), 0) << reason;
    seen.push_back(reason);
  }
}

// The address the test windows open with. It is also what a crash reloads as long as no other page
// has been committed.
constexpr const char* kAddress = "http://127.0.0.1:9/app";

// A shell with one window whose web view reports through the platform's
// window events, as a backend's web view does.
class PageRecoveryTest : public ::testing::Test {
 protected:
  // The fake's loop returns at once; the core still hears the desktop
  // through what it handed the platform.
  void SetUp() override {
    ASSERT_TRUE(shell.run([] {}));
  }
  // Window and view share the label "main", which the helpers below use to find them and to
  // address their reports.
  void open(bool builtInPages) {
    WindowSpec window;
    window.label = "main";
    WebViewSpec view;
    view.label = "main";
    view.url = kAddress;
    view.builtInPages = builtInPages;
    ASSERT_TRUE(shell.createWindow(window, view));
  }
  void report(const ShellEvent& event) { shell.fakeWindow("main")->events().raise(event); }
  // Whether the shell answered the failure itself.
  bool fail(std::string url, std::string webview = "main") {
    // The event is kept in a variable because the answer is read from it after the report has
    // returned.
    const ShellEvent event =
        LoadFailed(std::move(webview), std::move(url), LoadFailure::ConnectionRefused, "refused");
    report(event);
    return std::get<LoadFailed>(event).answered();
  }
  // Tells the core which page the view now shows. This decides whether a wait for an address ends
  // and which page a later crash reloads.
  void commit(std::string url) { report(DocumentCommitted{"main", std::move(url)}); }
  void crash(std::string webview = "main") { report(WebProcessGone{std::move(webview)}); }
  // Loads asked for after the view was created; the opening address is not among them. It is a
  // reference, so a test can clear the list between steps.
  std::vector<std::string>& loads() { return shell.fakeWebView("main")->loads; }
  std::vector<std::chrono::milliseconds> pending() { return shell.platform().timers.pending(); }

  testing::FakeShell shell;
};

TEST_F(PageRecoveryTest, AnUnreachableAddressShowsTheShellsPageAndIsTriedAgainAfterGrowingPauses) {
  open(true);
  const std::string standIn = unreachablePageUrl(kAddress, LoadFailure::ConnectionRefused);
  EXPECT_TRUE(fail(kAddress));
  EXPECT_EQ(loads(), std::vector<std::string>{standIn});
  EXPECT_EQ(pending(), std::vector<std::chrono::milliseconds>{5s});
  commit(standIn);  // the shell's own page does not end the wait
  // Firing the timer stands in for the 5 s pause and makes the core load the address again.
  ASSERT_TRUE(shell.platform().timers.fireNext());
  EXPECT_EQ(loads(), (std::vector<std::string>{standIn, kAddress}));

  EXPECT_TRUE(fail(kAddress));
  EXPECT_EQ(pending(), std::vector<std::chrono::milliseconds>{10s});
  // The network coming back does not wait for the pause.
  shell.platform().app->networkAvailable();
  EXPECT_EQ(loads().back(), kAddress);
  EXPECT_TRUE(pending().empty());
  shell.platform().app->networkAvailable();  // nothing waits now
  EXPECT_EQ(loads().size(), 4u);

  EXPECT_TRUE(fail(kAddress));
  // The early attempt still counts as one, so the pause goes on from 10 s to 20 s instead of
  // starting over.
  EXPECT_EQ(pending(), std::vector<std::chrono::milliseconds>{20s});
  // Any other page ends the wait and starts the pauses over.
  commit("http://127.0.0.1:9/elsewhere");
  EXPECT_TRUE(pending().empty());
  EXPECT_TRUE(fail(kAddress));
  EXPECT_EQ(pending(), std::vector<std::chrono::milliseconds>{5s});
}

TEST_F(PageRecoveryTest, FailuresTheShellHasNoPageForStayWithTheEngine) {
  open(true);
  // A failure under the view's own scheme or a file address is not a network address to wait for,
  // and a label that no view has leaves nothing to recover. In each case the failure stays
  // unanswered and no timer starts.
  EXPECT_FALSE(fail("kovra://localhost/index.html"));
  EXPECT_FALSE(fail("file:///tmp/page.html"));
  EXPECT_FALSE(fail(kAddress, "unknown"));
  EXPECT_TRUE(loads().empty());
  EXPECT_TRUE(pending().empty());
}

TEST_F(PageRecoveryTest, AViewWithoutBuiltInPagesLeavesNetworkFailuresToTheEngine) {
  open(false);
  EXPECT_FALSE(fail(kAddress));
  EXPECT_TRUE(loads().empty());
  EXPECT_TRUE(pending().empty());
}

TEST_F(PageRecoveryTest, AClosedViewIsNoLongerTriedAgain) {
  open(true);
  EXPECT_TRUE(fail(kAddress));
  shell.window("main")->destroy();
  // Destroying the window must also cancel the timer, or it would fire for a view that is gone.
  EXPECT_TRUE(pending().empty());
  EXPECT_FALSE(shell.platform().timers.fireNext());
}

TEST_F(PageRecoveryTest, ACrashReloadsTheLastPageThreeTimesThenShowsTheCrashPage) {
  open(true);
  commit("http://127.0.0.1:9/app/inbox");
  // The unreachable page of a later failure is not what the crash reloads.
  EXPECT_TRUE(fail(kAddress));
  commit(unreachablePageUrl(kAddress, LoadFailure::ConnectionRefused));
  loads().clear();

  for (int i = 0; i < 4; ++i) crash();
  const std::string last = "http://127.0.0.1:9/app/inbox";
  // The fourth crash is over the budget and brings the crash page, which is given the address of
  // the last real page.
  EXPECT_EQ(loads(), (std::vector<std::string>{last, last, last, crashPageUrl(last)}));

  // The program's own ending of the process is no crash.
  report(WebProcessGone{"main", true});
  EXPECT_EQ(loads().size(), 4u);
}

TEST_F(PageRecoveryTest, AViewWithoutBuiltInPagesReloadsAndThenStays) {
  open(false);
  for (int i = 0; i < 4; ++i) crash();
  // Nothing was committed, so the opening address is reloaded. The fourth crash loads nothing, as
  // this view may not show the crash page.
  EXPECT_EQ(loads(), (std::vector<std::string>{kAddress, kAddress, kAddress}));
}

TEST_F(PageRecoveryTest, TheCrashIsHandledFromTheLoopNotInsideTheReport) {
  open(true);
  // The fake normally runs work posted to the UI loop at once; now it is queued until drainUi(),
  // which shows that the report itself loads nothing.
  shell.runInline = false;
  crash();
  EXPECT_TRUE(loads().empty());
  shell.drainUi();
  EXPECT_EQ(loads(), std::vector<std::string>{kAddress});

  // A second view in the same window, so it can close while the window that carries the reports
  // stays open.
  WebViewSpec side;
  side.label = "side";
  side.url = kAddress;
  side.position = LogicalPosition{10, 10};
  ASSERT_TRUE(shell.createWebView(*shell.window("main"), side));
  auto* sideView = shell.fakeWebView("side");
  // The report still goes through the main window; the label in the event picks the view.
  crash("side");
  sideView->close();  // gone before the queued recovery runs
  shell.drainUi();
  // The queued recovery must notice that its view has closed and load nothing.
  EXPECT_TRUE(sideView->loads.empty());
}

}  // namespace
}  // namespace vorn::shell
