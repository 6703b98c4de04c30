// The shell core's rules, run over the fake platform: labels, close
// requests, the last window, hiding all, and the events it raises.

#include "shell/shell_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "fakes/fake_shell.h"

namespace vorn::shell {
namespace {

using testing::FakeShell;

// Each event as a short line, in order.
struct EventLog {
  std::vector<std::string> lines;
  std::vector<std::string> keepOpen;  // windows whose close requests are refused
  // This is off by default so that the windows a fixture opens do not fill the log before the test
  // begins.
  bool creation = false;              // whether creation events are logged

  ShellObserver observer() {
    // The callback keeps a pointer to this log, so the log must stay where it is for as long as
    // events can arrive.
    return [this](const ShellEvent& event) {
      // get_if gives null for any other kind of event, so at most one branch runs. Events without
      // a branch, such as LinkReceived, are passed over silently.
      if (const auto* close = std::get_if<CloseRequested>(&event)) {
        lines.push_back("close requested " + close->window);
        // The refusal has to be given while the event is being handled. Doing nothing lets the
        // close go ahead.
        if (std::ranges::find(keepOpen, close->window) != keepOpen.end()) close->keepOpen();
      } else if (const auto* gone = std::get_if<WindowDestroyed>(&event)) {
        lines.push_back("window destroyed " + gone->window);
      } else if (const auto* view = std::get_if<WebViewDestroyed>(&event)) {
        lines.push_back("webview destroyed " + view->webview);
      } else if (const auto* made = std::get_if<WindowCreated>(&event)) {
        if (creation) lines.push_back("window created " + made->window);
      } else if (const auto* attached = std::get_if<WebViewCreated>(&event)) {
        if (creation) lines.push_back("webview created " + attached->webview);
      } else if (std::holds_alternative<Exiting>(event)) {
        lines.push_back("exiting");
      }
    };
  }
};

WindowSpec windowSpec(std::string label) {
  WindowSpec spec;
  spec.label = std::move(label);
  return spec;
}

WebViewSpec webviewSpec(std::string label, bool placed = false) {
  WebViewSpec spec;
  spec.label = std::move(label);
  // A web view with a position is one among others in its window. Without one it fills the window,
  // and closing it then takes the window along.
  if (placed) spec.position = LogicalPosition{10, 10};
  return spec;
}

class ShellCoreTest : public ::testing::Test {
 protected:
  // Each test starts with two windows, main being the older, each filled by a web view of the same
  // label. Their creation reaches the observer but is not logged, so the log starts empty.
  void SetUp() override {
    shell.setObserver(log.observer());
    ASSERT_TRUE(shell.createWindow(windowSpec("main"), webviewSpec("main")));
    ASSERT_TRUE(shell.createWindow(windowSpec("second"), webviewSpec("second")));
  }

  FakeShell shell;
  EventLog log;
};

TEST(ShellCore, CreationIsReportedWindowFirstAndNotForRefusedLabels) {
  FakeShell shell;
  EventLog log;
  log.creation = true;
  shell.setObserver(log.observer());
  ASSERT_TRUE(shell.createWindow(windowSpec("main"), webviewSpec("main")));
  ASSERT_TRUE(shell.createEmptyWindow(windowSpec("bare")));
  ASSERT_TRUE(shell.createWebView(*shell.window("bare"), webviewSpec("inner", true)));
  // The label of the web view is free, so the refusal is due to the window's label. It adds no
  // line: the four below come from the three calls that succeeded.
  EXPECT_FALSE(shell.createWindow(windowSpec("main"), webviewSpec("other")));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"window created main", "webview created main",
                                                 "window created bare", "webview created inner"}));
}

TEST_F(ShellCoreTest, LabelsAreUniqueAmongWindowsAndAmongWebViews) {
  // Only one of the two labels is taken in each attempt, so the error can be traced to it. Windows
  // and web views are counted apart: the fixture already has a window and a web view both called
  // main.
  const auto sameWindow = shell.createWindow(windowSpec("main"), webviewSpec("fresh"));
  ASSERT_FALSE(sameWindow);
  const auto* taken = std::get_if<LabelTaken>(&sameWindow.error());
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->kind, LabelKind::Window);
  EXPECT_EQ(taken->label, "main");

  const auto sameView = shell.createWindow(windowSpec("fresh"), webviewSpec("second"));
  ASSERT_FALSE(sameView);
  // std::get throws if the error is of another type, which fails the test as well.
  EXPECT_EQ(std::get<LabelTaken>(sameView.error()).kind, LabelKind::WebView);
  EXPECT_EQ(shell.window("fresh"), nullptr);  // nothing half made

  const auto added = shell.createWebView(*shell.window("main"), webviewSpec("main", true));
  ASSERT_FALSE(added);
  EXPECT_EQ(std::get<LabelTaken>(added.error()).kind, LabelKind::WebView);

  // A window without a web view occupies its label just the same.
  ASSERT_TRUE(shell.createEmptyWindow(windowSpec("empty")));
  EXPECT_FALSE(shell.createEmptyWindow(windowSpec("empty")));
}

TEST_F(ShellCoreTest, NothingIsMadeOnceTheLoopHasEnded) {
  // The flag is set directly instead of calling quit, so that only the state of the loop changes.
  // The main window stays and can be offered a new web view below.
  shell.running = false;
  const auto created = shell.createWindow(windowSpec("late"), webviewSpec("late"));
  ASSERT_FALSE(created);
  EXPECT_TRUE(std::holds_alternative<LoopNotRunning>(created.error()));
  EXPECT_FALSE(shell.createWebView(*shell.window("main"), webviewSpec("late", true)));
}

TEST_F(ShellCoreTest, ACloseRequestDestroysUnlessTheObserverKeepsTheWindow) {
  // The first request is refused and logs a single line. The second one goes through, and the web
  // view is reported gone before the window that held it.
  log.keepOpen = {"second"};
  shell.window("second")->requestClose();
  EXPECT_NE(shell.window("second"), nullptr);
  log.keepOpen.clear();
  shell.window("second")->requestClose();
  EXPECT_EQ(shell.window("second"), nullptr);
  EXPECT_EQ(shell.webview("second"), nullptr);
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "close requested second",
                           "close requested second",
                           "webview destroyed second",
                           "window destroyed second",
                       }));
  // Main is still open, so the application goes on.
  EXPECT_TRUE(shell.running);
}

TEST_F(ShellCoreTest, TheLastWindowGoneEndsTheApplicationOnce) {
  // With a second web view in main, the log can show that all the views of a window go first, in
  // the order they were made.
  ASSERT_TRUE(shell.createWebView(*shell.window("main"), webviewSpec("panel", true)));
  // destroy does not ask, which is why the log has no close request for either window.
  shell.window("second")->destroy();
  shell.window("main")->destroy();
  EXPECT_FALSE(shell.running);
  // The loss of the last window has already ended the application, so this call must not raise a
  // second exiting event.
  shell.quit();
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "webview destroyed second",
                           "window destroyed second",
                           "webview destroyed main",
                           "webview destroyed panel",
                           "window destroyed main",
                           "exiting",
                       }));
}

TEST_F(ShellCoreTest, QuitEndsWithoutAskingTheWindows) {
  shell.quit();
  shell.quit();
  // The second quit adds nothing, and no window is asked to close or reported as destroyed.
  EXPECT_EQ(log.lines, std::vector<std::string>{"exiting"});
  EXPECT_FALSE(shell.running);
}

TEST_F(ShellCoreTest, AClosedWebViewIsReportedAndAFillingOneTakesItsWindow) {
  ASSERT_TRUE(shell.createWebView(*shell.window("main"), webviewSpec("panel", true)));
  // The panel has a position, so it closes alone. The web view called second was made without one
  // and takes its window with it, without a close request.
  shell.webview("panel")->close();
  EXPECT_EQ(shell.webview("panel"), nullptr);
  EXPECT_NE(shell.window("main"), nullptr);
  shell.webview("second")->close();
  EXPECT_EQ(shell.window("second"), nullptr);
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "webview destroyed panel",
                           "webview destroyed second",
                           "window destroyed second",
                       }));
}

TEST_F(ShellCoreTest, ShowingAllAgainShowsOnlyTheWindowsHiddenThatWay) {
  auto& main = *shell.fakeWindow("main");
  auto& second = *shell.fakeWindow("second");
  main.states[WindowState::Visible] = true;
  second.states[WindowState::Visible] = false;  // hidden by the page before

  shell.setAllWindowsVisible(false);
  // Only windows that are visible get hidden, and those are the ones remembered for showing again.
  EXPECT_EQ(main.performed, std::vector<WindowAction>{WindowAction::Hide});
  EXPECT_TRUE(second.performed.empty());

  shell.setAllWindowsVisible(true);
  // A window is brought back by focusing it. The second window was hidden before and not by this
  // call, so it is left alone.
  EXPECT_EQ(main.performed, (std::vector<WindowAction>{WindowAction::Hide, WindowAction::Focus}));
  EXPECT_TRUE(second.performed.empty());

  // The bookkeeping is spent: a second "show all" shows nothing.
  shell.setAllWindowsVisible(true);
  EXPECT_EQ(main.performed.size(), 2u);
}

TEST(ShellCore, ASecondInstanceHandsOverAndEndsWithoutRunningTheLoop) {
  FakeShell shell;
  // The claim must be set before run, which acts on it: the program ends with status 0, the ready
  // callback is not called and no window is made.
  shell.platform().claim = InstanceClaim::HandedToOther;
  bool ready = false;
  const auto status = shell.run([&] { ready = true; });
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);
  EXPECT_FALSE(ready);
  EXPECT_TRUE(shell.windows().empty());
}

// The fake's loop returns at once; the core still hears later starts
// through what it handed the platform.
AppEvents& startedApp(FakeShell& shell) {
  // EXPECT is used since ASSERT cannot be in a function that returns a value. The pointer checked
  // next is set by run, so run has to come first.
  EXPECT_TRUE(shell.run([] {}));
  EXPECT_NE(shell.platform().app, nullptr);
  return *shell.platform().app;
}

TEST_F(ShellCoreTest, AStartWhileRunningShowsWhatHideTookAndFocusesTheFirstWindow) {
  auto& main = *shell.fakeWindow("main");
  auto& second = *shell.fakeWindow("second");
  main.states[WindowState::Visible] = true;
  second.states[WindowState::Visible] = true;
  AppEvents& app = startedApp(shell);

  shell.setAllWindowsVisible(false);
  // The Hide actions are cleared away, so the lists below hold only what the new start causes.
  main.performed.clear();
  second.performed.clear();
  app.reopened(std::nullopt);
  EXPECT_EQ(second.performed, std::vector<WindowAction>{WindowAction::Focus});
  // Focused last, so it ends in front.
  EXPECT_EQ(main.performed, (std::vector<WindowAction>{WindowAction::Focus, WindowAction::Focus}));

  main.performed.clear();
  second.performed.clear();
  // Nothing is hidden any more, so only the first window is touched. It is restored before it gets
  // the focus.
  main.states[WindowState::Minimized] = true;
  app.reopened(std::nullopt);
  EXPECT_EQ(main.performed,
            (std::vector<WindowAction>{WindowAction::Unminimize, WindowAction::Focus}));
  EXPECT_TRUE(second.performed.empty());
}

TEST_F(ShellCoreTest, AStartWithALinkHandsItOnOnceTheWindowIsInFront) {
  auto& main = *shell.fakeWindow("main");
  main.states[WindowState::Minimized] = true;
  AppEvents& app = startedApp(shell);
  std::vector<std::string> links;
  std::vector<WindowAction> doneBeforeTheLink;
  // This observer takes the place of the fixture's log. It copies the actions at the moment the
  // link arrives, which proves the order: had the link come first, the copy would be empty.
  shell.setObserver([&](const ShellEvent& event) {
    if (const auto* received = std::get_if<LinkReceived>(&event)) {
      links.push_back(received->link);
      doneBeforeTheLink = main.performed;
    }
  });
  main.performed.clear();
  app.reopened("vorn://open/x");
  EXPECT_EQ(links, std::vector<std::string>{"vorn://open/x"});
  EXPECT_EQ(doneBeforeTheLink,
            (std::vector<WindowAction>{WindowAction::Unminimize, WindowAction::Focus}));

  // A start without a link still raises the window but brings no link event, so the count stays at
  // one.
  app.reopened(std::nullopt);
  EXPECT_EQ(links.size(), 1u);
  shell.quit();
  app.reopened("vorn://open/late");
  EXPECT_EQ(links.size(), 1u) << "nothing is opened once the program ends";
}

TEST_F(ShellCoreTest, AStartWhileRunningFallsToTheOldestWindowLeftAndNothingAfterTheEnd) {
  AppEvents& app = startedApp(shell);
  // Nobody refuses this close, so main goes and second becomes the oldest window left.
  shell.window("main")->requestClose();
  auto& second = *shell.fakeWindow("second");
  app.reopened(std::nullopt);
  EXPECT_EQ(second.performed, std::vector<WindowAction>{WindowAction::Focus});

  second.performed.clear();
  // quit leaves the window in place, so the empty list below means that the start was ignored, not
  // that there was no window to focus.
  shell.quit();
  app.reopened(std::nullopt);
  EXPECT_TRUE(second.performed.empty());
}

}  // namespace
}  // namespace vorn::shell
