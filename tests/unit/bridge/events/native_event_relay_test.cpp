/*
 * Passes shell events to the relay and reads back the scripts that the fake web views were given.
 * For each event the relay picks a page event name, a JSON payload and a rule for which targets
 * match; the registry supplies the matching identifiers, and a script goes to the web views that
 * hold listeners of that name. Close requests have a second result: the relay decides from the
 * registered targets whether the window stays open. Expected scripts are built with
 * deliveryScript, so names, payloads and identifier order are all compared as text.
 */
#include "bridge/events/native_event_relay.h"

#include <gtest/gtest.h>

#include "bridge/events/event_scripts.h"
#include "fakes/fake_shell.h"

namespace vorn::bridge::events {
namespace {

// Window "main" holds web view "main" (a window-with-web-view); window
// "tools" holds web views "left" and "right".
struct RelayTest : ::testing::Test {
  // Google Test skips the test body when an ASSERT fails here, so the tests can rely on all three
  // web views existing.
  void SetUp() override {
    shell::WindowSpec main;
    main.label = "main";
    shell::WebViewSpec mainView;
    mainView.label = "main";
    ASSERT_TRUE(shell.createWindow(main, mainView));
    shell::WindowSpec tools;
    tools.label = "tools";
    auto window = shell.createEmptyWindow(tools);
    ASSERT_TRUE(window);
    for (const char* label : {"left", "right"}) {
      shell::WebViewSpec view;
      view.label = label;
      view.size = shell::LogicalSize{100, 100};
      ASSERT_TRUE(shell.createWebView(**window, view));
    }
  }

  // Registers directly in the registry, without a page running the registration script. The
  // returned identifier is what the delivery script should list if the listener is reached.
  std::uint32_t listen(const std::string& webview, const std::string& event,
                       PageEventTarget target) {
    const auto id = registry.nextId();
    registry.add(webview, event, {id, std::move(target)});
    return id;
  }
  // Gives an empty string when nothing has been evaluated, so a missing delivery fails the
  // comparison instead of reading past the end.
  std::string lastScript(std::string_view webview) {
    auto all = shell.fakeWebView(webview)->scripts();
    return all.empty() ? std::string() : all.back();
  }
  std::size_t scriptCount(std::string_view webview) {
    return shell.fakeWebView(webview)->scripts().size();
  }

  // Order matters: the relay's initializer uses the shell and the registry, so both must be
  // declared before it. They are also destroyed after it.
  testing::FakeShell shell;
  ListenerRegistry registry;
  NativeEventRelay relay{EventDelivery(shell, registry, PageScriptQueue(shell))};
};

PageEventTarget labelled(TargetKind kind, const char* label) {
  return PageEventTarget::labelled(kind, label);
}

TEST_F(RelayTest, WindowEventsCarryTheirPayloadsToTheWindowsListeners) {
  // Payload members are in alphabetical order, height before width, because the scripts are
  // compared as text. The scale must be written as 2.0, not 2.
  const std::vector<std::tuple<shell::ShellEvent, std::string, std::string>> cases = {
      {shell::Resized{"main", {1280, 860}}, "kovra://resize", R"({"height":860,"width":1280})"},
      {shell::Moved{"main", {-5, 30}}, "kovra://move", R"({"x":-5,"y":30})"},
      {shell::Focused{"main"}, "kovra://focus", "null"},
      {shell::Blurred{"main"}, "kovra://blur", "null"},
      {shell::ScaleChanged{"main", 2.0, {2560, 1720}}, "kovra://scale-change",
       R"({"scaleFactor":2.0,"size":{"height":1720,"width":2560}})"},
      {shell::ThemeChanged{"main", shell::Theme::Dark}, "kovra://theme-changed", R"("dark")"},
      {shell::ThemeChanged{"main", shell::Theme::Light}, "kovra://theme-changed", R"("light")"},
      {shell::WindowDestroyed{"main"}, "kovra://destroyed", "null"},
  };
  for (const auto& [event, name, payload] : cases) {
    // The listeners sit in "left", a web view of window "tools", while the events concern "main".
    // Matching goes by the target, not by where the listener lives.
    const auto any = listen("left", name, PageEventTarget::any());
    const auto window = listen("left", name, labelled(TargetKind::Window, "main"));
    const auto both = listen("left", name, labelled(TargetKind::WebviewWindow, "main"));
    // The next three must stay out of the list: a web view target, an AnyLabel target, and a
    // target for another window.
    listen("left", name, labelled(TargetKind::Webview, "main"));
    listen("left", name, labelled(TargetKind::AnyLabel, "main"));
    listen("left", name, labelled(TargetKind::Window, "tools"));
    relay(event);
    EXPECT_EQ(lastScript("left"), deliveryScript(name, payload, {any, window, both})) << name;
    // Theme changes appear twice under one name, so listeners left from the first round would turn
    // up in the second script.
    registry.dropWebView("left");
  }
}

TEST_F(RelayTest, CreationEventsAreBroadcastWithTheLabel) {
  // Neither target has anything to do with the new window or web view, yet both are reached, since
  // a broadcast ignores targets.
  const auto a = listen("left", "kovra://window-created", labelled(TargetKind::Window, "x"));
  const auto b = listen("main", "kovra://webview-created", labelled(TargetKind::App, ""));
  relay(shell::WindowCreated{"fresh"});
  EXPECT_EQ(lastScript("left"),
            deliveryScript("kovra://window-created", R"({"label":"fresh"})", {a}));
  relay(shell::WebViewCreated{"view"});
  EXPECT_EQ(lastScript("main"),
            deliveryScript("kovra://webview-created", R"({"label":"view"})", {b}));
}

TEST_F(RelayTest, DragEventsOfAWindowWithWebViewGoToItsLabel) {
  const auto anyLabel = listen("main", "kovra://drag-drop", labelled(TargetKind::AnyLabel, "main"));
  const auto webview = listen("main", "kovra://drag-drop", labelled(TargetKind::Webview, "main"));
  const auto window = listen("main", "kovra://drag-drop", labelled(TargetKind::Window, "main"));
  // An App listener has no label to match, so its identifier must be missing from the script.
  listen("main", "kovra://drag-drop", labelled(TargetKind::App, ""));
  // Positions are written as floating point, so 10 becomes 10.0, and a path with a space stays a
  // single item.
  relay(shell::DragDrop{"main", shell::DragPhase::Drop, {"/tmp/a b.txt", "/tmp/c"}, {10, 20}});
  EXPECT_EQ(lastScript("main"),
            deliveryScript("kovra://drag-drop",
                           R"({"paths":["/tmp/a b.txt","/tmp/c"],"position":{"x":10.0,"y":20.0}})",
                           {anyLabel, webview, window}));

  // A window of several web views: to the window only.
  const auto toolsWindow =
      listen("left", "kovra://drag-over", labelled(TargetKind::Window, "tools"));
  listen("left", "kovra://drag-over", labelled(TargetKind::Webview, "tools"));
  // Unlike the drag on "main" above, AnyLabel is not reached here, although its label matches the
  // window's.
  listen("left", "kovra://drag-over", labelled(TargetKind::AnyLabel, "tools"));
  // While hovering the payload has the position but no paths.
  relay(shell::DragDrop{"tools", shell::DragPhase::Over, {}, {3, 4}});
  EXPECT_EQ(lastScript("left"), deliveryScript("kovra://drag-over",
                                               R"({"position":{"x":3.0,"y":4.0}})", {toolsWindow}));

  const auto enter = listen("main", "kovra://drag-enter", PageEventTarget::any());
  relay(shell::DragDrop{"main", shell::DragPhase::Enter, {"/x"}, {1, 2}});
  EXPECT_EQ(lastScript("main"),
            deliveryScript("kovra://drag-enter", R"({"paths":["/x"],"position":{"x":1.0,"y":2.0}})",
                           {enter}));
  const auto leave = listen("main", "kovra://drag-leave", PageEventTarget::any());
  // Leaving sends null, not an object with an empty path list and a zero position.
  relay(shell::DragDrop{"main", shell::DragPhase::Leave, {}, {}});
  EXPECT_EQ(lastScript("main"), deliveryScript("kovra://drag-leave", "null", {leave}));
}

TEST_F(RelayTest, EventsPagesDoNotSeeEvaluateNothing) {
  listen("main", "kovra://resize", PageEventTarget::any());
  // Counting is needed here because lastScript could not tell a repeated script from none.
  const auto before = scriptCount("main");
  for (const shell::ShellEvent& event : std::vector<shell::ShellEvent>{
           shell::DocumentCommitted{"main"}, shell::WebViewDestroyed{"left"},
           shell::WebProcessGone{"main"}, shell::LinkReceived{"vorn://open/x"}, shell::Exiting{}}) {
    relay(event);
  }
  EXPECT_EQ(scriptCount("main"), before);
}

// Which listeners keep window "main" open when it is asked to close.
TEST_F(RelayTest, OnlyListenersAimedAtTheWindowHoldItsClose) {
  // An Any listener hears the request but does not hold the window, so listening broadly does not
  // block closing. AnyLabel and Webview targets do not hold it even with the label "main".
  const std::vector<std::pair<PageEventTarget, bool>> cases = {
      {labelled(TargetKind::Window, "main"), true},
      {labelled(TargetKind::WebviewWindow, "main"), true},
      {PageEventTarget::any(), false},
      {labelled(TargetKind::AnyLabel, "main"), false},
      {labelled(TargetKind::Webview, "main"), false},
      {labelled(TargetKind::Window, "tools"), false},
  };
  for (const auto& [target, holds] : cases) {
    // The listener may live in any web view, not only the window's own.
    const auto id = listen("right", std::string(kCloseRequestedEvent), target);
    const shell::ShellEvent event = shell::CloseRequested("main");
    relay(event);
    // The relay records its answer on the event although it is const, so it is read back from the
    // same object.
    EXPECT_EQ(std::get<shell::CloseRequested>(event).keptOpen(), holds)
        << encodeTarget(target).dump();
    // Any is the one case here where being reached and holding differ.
    const bool reached = target.kind == TargetKind::Any || holds;
    // A listener that is not reached still leads to a script, with an empty list, because its web
    // view holds the event name.
    EXPECT_EQ(lastScript("right"), deliveryScript(kCloseRequestedEvent, "null",
                                                  reached ? std::vector<std::uint32_t>{id}
                                                          : std::vector<std::uint32_t>{}))
        << encodeTarget(target).dump();
    registry.dropWebView("right");
  }
}

// The close is decided from the registry at once: the window stays open
// before the page has even run the delivery script, and the page then gets it.
TEST_F(RelayTest, CloseHoldIsDecidedBeforeThePageRunsAnything) {
  // From here the shell reports to the relay itself, so requestClose gets there without a direct
  // call.
  shell.setObserver(relay);
  const auto id =
      listen("main", std::string(kCloseRequestedEvent), labelled(TargetKind::Window, "main"));
  // Scripts now wait in the shell's queue until drain, which separates the close decision from the
  // page's work.
  shell.runInline = false;
  shell.window("main")->requestClose();
  EXPECT_NE(shell.window("main"), nullptr);
  // The window has already survived the request although no script has run.
  EXPECT_EQ(scriptCount("main"), 0u);
  shell.drain();
  EXPECT_EQ(lastScript("main"), deliveryScript(kCloseRequestedEvent, "null", {id}));

  // Without a holding listener the window goes.
  registry.dropWebView("main");
  listen("main", std::string(kCloseRequestedEvent), PageEventTarget::any());
  shell.runInline = true;
  shell.window("main")->requestClose();
  // The Any listener was registered for this event but could not keep the window open.
  EXPECT_EQ(shell.window("main"), nullptr);
}

}  // namespace
}  // namespace vorn::bridge::events
