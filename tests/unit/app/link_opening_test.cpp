#include "app/link_opening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/events/event_scripts.h"
#include "fakes/fake_shell.h"

namespace vorn::app {
namespace {

using bridge::events::PageEventTarget;
using bridge::events::TargetKind;

constexpr std::string_view kEvent = "kovra://open-url";

// Windows "main" and "second", each with a web view of its own label.
struct LinkOpeningTest : ::testing::Test {
  void SetUp() override {
    for (const char* label : {"main", "second"}) {
      shell::WindowSpec window;
      window.label = label;
      shell::WebViewSpec view;
      view.label = label;
      ASSERT_TRUE(shell.createWindow(window, view));
    }
    shell.setObserver(openReceivedLinks(LinkOpening{
        .cloudAddress = *url::Url::parse("https://cloud.example"),
        .events = events,
        .log = [this](std::string_view line) { lines.emplace_back(line); },
    }));
  }
  std::uint32_t listen(const std::string& webview, PageEventTarget target,
                       std::string event = std::string(kEvent)) {
    const auto id = listeners.nextId();
    listeners.add(webview, event, {id, std::move(target)});
    return id;
  }
  void receive(std::string link) { shell.platform().app->reopened(std::move(link)); }
  testing::FakeWebView& view(std::string_view label) { return *shell.fakeWebView(label); }
  bool navigated(std::string_view label) { return !view(label).loads.empty(); }

  testing::FakeShell shell;
  bridge::events::ListenerRegistry listeners;
  bridge::events::EventDelivery events{shell, listeners, bridge::PageScriptQueue(shell)};
  std::vector<std::string> lines;
};

TEST_F(LinkOpeningTest, AListeningMainPageGetsTheAddressAndNothingNavigates) {
  ASSERT_TRUE(shell.run([] {}));
  // The main window's listeners, whichever way they aimed at it.
  const std::vector<PageEventTarget> targets = {
      PageEventTarget::any(),
      PageEventTarget::labelled(TargetKind::AnyLabel, "main"),
      PageEventTarget::labelled(TargetKind::Window, "main"),
      PageEventTarget::labelled(TargetKind::Webview, "main"),
      PageEventTarget::labelled(TargetKind::WebviewWindow, "main"),
  };
  for (const auto& target : targets) {
    listeners.dropWebView("main");
    const auto id = listen("main", target);
    listen("main", PageEventTarget::labelled(TargetKind::Window, "second"));
    receive("vorn://open/files/a?b=1#c");
    EXPECT_EQ(view("main").scripts().back(),
              bridge::events::deliveryScript(
                  kEvent, R"({"url":"https://cloud.example/files/a?b=1#c"})", {id}));
  }
  EXPECT_FALSE(navigated("main"));
  EXPECT_TRUE(view("second").scripts().empty());
  EXPECT_TRUE(lines.empty());
}

TEST_F(LinkOpeningTest, WithoutAListenerOfTheMainPageItNavigates) {
  ASSERT_TRUE(shell.run([] {}));
  listen("second", PageEventTarget::any());  // another web view's listeners do not count
  listen("main", PageEventTarget::labelled(TargetKind::Window, "second"));
  listen("main", PageEventTarget::any(), "kovra://focus");
  receive("https://cloud.example/inbox");
  EXPECT_EQ(view("main").loads, std::vector<std::string>{"https://cloud.example/inbox"});
  EXPECT_TRUE(view("main").scripts().empty());
  EXPECT_TRUE(view("second").scripts().empty());
  EXPECT_EQ(lines,
            std::vector<std::string>{"[VORN desktop] opening https://cloud.example/inbox\n"});
}

TEST_F(LinkOpeningTest, RefusedLinksOpenNothingAndSayWhy) {
  ASSERT_TRUE(shell.run([] {}));
  listen("main", PageEventTarget::any());
  receive("vorn://open/\n");
  receive("https://evil.example/");
  shell.window("main")->destroy();
  receive("vorn://open/x");
  EXPECT_TRUE(view("second").scripts().empty());
  EXPECT_FALSE(navigated("second"));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[VORN desktop] link refused: the link contains a control character\n",
                       "[VORN desktop] link refused: neither a vorn: link nor an address of the "
                       "cloud origin https://cloud.example\n",
                       "[VORN desktop] link refused: the main window is closed\n"}));
}

TEST(LinkOpening, WithoutACloudAddressEveryLinkIsRefused) {
  testing::FakeShell shell;
  bridge::events::ListenerRegistry listeners;
  std::vector<std::string> lines;
  auto observer = openReceivedLinks(LinkOpening{
      .cloudAddress = std::unexpected("bad desktop url x: relative URL without a base"),
      .events = {shell, listeners, bridge::PageScriptQueue(shell)},
      .log = [&lines](std::string_view line) { lines.emplace_back(line); },
  });
  observer(shell::LinkReceived{"vorn://open/x"});
  EXPECT_EQ(lines, std::vector<std::string>{"[VORN desktop] link refused: bad desktop url x: "
                                            "relative URL without a base\n"});
}

}  // namespace
}  // namespace vorn::app
