/*
 * Tests what a shell observer tears down when a document, a web view or the program ends:
 * listeners, queued channel data and resources. The first test drives the resource observer alone.
 * The fixture's tests share one listener registry between the event module, which fills it, and
 * the full observer, which empties it. Events reach that observer by direct calls or through the
 * fake shell, so it must be installed before a test closes a window.
 */
#include "app/shell_events.h"

#include <gtest/gtest.h>

#include <memory>

#include "bridge/events/event_scripts.h"
#include "bridge/events/native_event_relay.h"
#include "bridge/modules/event.h"
#include "fakes/fake_shell.h"
#include "unit/bridge/command_answer.h"

namespace vorn::app {
namespace {

struct Marker : bridge::Resource {};

// Adds a resource to the web view's table and keeps only a weak hold on it.
std::weak_ptr<bridge::Resource> holdFor(bridge::ResourceTables& tables, std::string_view webview) {
  // The local pointer dies on return and leaves the table as owner, so expired() on the weak hold
  // tells that the table let go.
  auto resource = std::make_shared<Marker>();
  EXPECT_TRUE(tables.tableFor(webview)->add(resource));
  return resource;
}

TEST(ShellEvents, PageResourcesGoWithTheirWebViewAndAllGoAtExit) {
  testing::FakeShell shell;
  bridge::ResourceTables resources([] { return 7u; });
  shell.setObserver(releaseResourcesWithTheirOwners(resources));
  shell::WindowSpec main;
  main.label = "main";
  shell::WebViewSpec mainView;
  mainView.label = "main";
  ASSERT_TRUE(shell.createWindow(main, mainView));
  shell::WindowSpec second = main;
  second.label = "second";
  shell::WebViewSpec secondView;
  secondView.label = "second";
  ASSERT_TRUE(shell.createWindow(second, secondView));

  const auto onMain = holdFor(resources, "main");
  const auto onSecond = holdFor(resources, "second");
  // Closing one window must release its own web view's resource and no other; the one under "main"
  // has to last until quit.
  shell.window("second")->requestClose();
  EXPECT_TRUE(onSecond.expired());
  EXPECT_FALSE(onMain.expired());

  shell.quit();
  EXPECT_TRUE(onMain.expired());
}

// The program's observer with the event module of the same registry.
struct ProgramObserverTest : ::testing::Test {
  void SetUp() override {
    testing::openTwoWindows(shell);
    const bridge::events::EventDelivery events(shell, listeners, bridge::PageScriptQueue(shell));
    observer = programObserver({events, channelData, resources});
    shell.setObserver(observer);
    module = bridge::makeEventModule(events);
  }
  void listen(const std::string& webview, const bridge::Json& target) {
    auto answer = testing::callCommand(
        *module, "listen",
        {{"event", "kovra://close-requested"}, {"target", target}, {"handler", 1}}, webview);
    // A failed ASSERT leaves this helper only; the calling test runs on.
    ASSERT_TRUE(answer.ok) << answer.value;
  }

  testing::FakeShell shell;
  bridge::events::ListenerRegistry listeners;
  std::shared_ptr<bridge::ChannelDataQueue> channelData =
      std::make_shared<bridge::ChannelDataQueue>();
  bridge::ResourceTables resources;
  // Members die in reverse order, so the module and the observer go before the registry and tables
  // above them.
  std::unique_ptr<bridge::Module> module;
  shell::ShellObserver observer;
};

TEST_F(ProgramObserverTest, ANewDocumentStartsWithoutTheListenersOfTheOldOne) {
  const bridge::Json any{{"kind", "Any"}};
  // A listener left behind by one round makes the count 2 in the next.
  for (int i = 0; i < 1000; ++i) {
    listen("main", any);
    ASSERT_EQ(listeners.size(), 1u);
    observer(shell::DocumentCommitted{"main"});
  }
  EXPECT_EQ(listeners.size(), 0u);
}

TEST_F(ProgramObserverTest, PageStateGoesWithItsDocumentOrWebView) {
  const bridge::Json any{{"kind", "Any"}};
  listen("main", any);
  listen("other", any);
  channelData->push("main", bridge::Json("queued"));
  channelData->push("other", bridge::Json("queued"));

  // One listener and one queued item must remain, those of "other"; the close below then takes
  // both counts to 0.
  observer(shell::DocumentCommitted{"main"});
  EXPECT_EQ(listeners.size(), 1u);
  EXPECT_EQ(channelData->size(), 1u);

  shell.window("other")->requestClose();
  EXPECT_EQ(listeners.size(), 0u);
  EXPECT_EQ(channelData->size(), 0u);
}

TEST_F(ProgramObserverTest, AListenerAimedAtItsWindowHoldsTheClose) {
  listen("other", {{"kind", "Any"}});
  shell.window("other")->requestClose();
  EXPECT_EQ(shell.window("other"), nullptr) << "a listener for any target holds nothing";

  listen("main", {{"kind", "Window"}, {"label", "main"}});
  shell.window("main")->requestClose();
  ASSERT_NE(shell.window("main"), nullptr);
  // The window stays because the listener names it, and the page is sent the event for handler 1,
  // the id that listen() registered.
  EXPECT_EQ(shell.fakeWebView("main")->scripts().back(),
            bridge::events::deliveryScript(bridge::events::kCloseRequestedEvent, "null", {1}));
}

}  // namespace
}  // namespace vorn::app
