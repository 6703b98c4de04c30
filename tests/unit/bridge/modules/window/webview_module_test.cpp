/*
 * Runs web view commands directly against the module and checks both the JSON answers and the
 * state left in a fake shell. Every fixture starts with windows "main" and "other", each filled by
 * a web view of the same label, plus a "panel" web view placed inside "main". A command acts on
 * the web view named by its label argument or, without one, on the web view that made the call.
 */
#include <gtest/gtest.h>

#include "bridge/modules/window/webview.h"
#include "unit/bridge/command_answer.h"

namespace vorn::bridge {
namespace {

using testing::Answer;
using testing::callCommand;

class WebViewModuleTest : public ::testing::Test {
 protected:
  WebViewModuleTest() {
    // Must come first, because the panel below is created inside window "main".
    testing::openTwoWindows(shell);
    shell::WebViewSpec panel;
    panel.label = "panel";
    panel.position = shell::LogicalPosition{10, 20};
    panel.size = shell::LogicalSize{300, 200};
    (void)shell.createWebView(*shell.window("main"), panel);
    module = makeWebViewModule({shell, resources, {}});
  }
  Answer call(const std::string& command, Json body = Json::object(),
              const std::string& caller = "main") {
    return callCommand(*module, command, std::move(body), caller);
  }
  // Dereferences without a check, so the label must name an existing web view. Tests for a closed
  // one query the shell directly.
  testing::FakeWebView& view(const char* label) { return *shell.fakeWebView(label); }

  // Members are destroyed in reverse order, so the module goes before the shell and resources it
  // was made with.
  testing::FakeShell shell;
  ResourceTables resources;
  std::unique_ptr<Module> module;
};

TEST_F(WebViewModuleTest, ListsEveryWebViewWithItsWindow) {
  // The list is grouped by window: "panel" was created last but comes before "other".
  EXPECT_EQ(call("get_all_webviews").value, Json::parse(R"([{"windowLabel":"main","label":"main"},
                            {"windowLabel":"main","label":"panel"},
                            {"windowLabel":"other","label":"other"}])"));
}

TEST_F(WebViewModuleTest, LabelNamesAWebViewNotAWindow) {
  EXPECT_EQ(call("webview_position", {{"label", "panel"}}).value, Json({{"x", 10}, {"y", 20}}));
  EXPECT_EQ(call("webview_position").value, Json({{"x", 0}, {"y", 0}}));
  // With no label in the body, the caller "panel" selects the web view.
  EXPECT_EQ(call("webview_size", Json::object(), "panel").value,
            Json({{"width", 300}, {"height", 200}}));
  const Answer missing = call("webview_size", {{"label", "nowhere"}});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.value, "webview not found");
  // Once the loop has stopped, even a query for an existing web view fails.
  shell.running = false;
  EXPECT_EQ(call("webview_size").value, "the event loop has been closed");
}

// At scale 2 the panel's logical 300 by 200 is reported as 600 by 400 physical pixels. Setters
// convert the other way: physical 4, 6 is stored as logical 2, 3, while a logical size is stored
// unchanged. A size without a Physical or Logical wrapper is refused.
TEST_F(WebViewModuleTest, GeometryUsesTheHostWindowsScale) {
  shell.fakeWindow("main")->scale = 2;
  EXPECT_EQ(call("webview_size", {{"label", "panel"}}).value,
            Json({{"width", 600}, {"height", 400}}));
  call("set_webview_position",
       {{"label", "panel"}, {"value", {{"Physical", {{"x", 4}, {"y", 6}}}}}});
  EXPECT_EQ(view("panel").placement.position.x, 2);
  EXPECT_EQ(view("panel").placement.position.y, 3);
  call("set_webview_size",
       {{"label", "panel"}, {"value", {{"Logical", {{"width", 50}, {"height", 60}}}}}});
  EXPECT_EQ(view("panel").placement.size.height, 60);
  EXPECT_FALSE(call("set_webview_size", {{"label", "panel"}, {"value", {{"width", 1}}}}).ok);
}

TEST_F(WebViewModuleTest, SettersAndActionsReachTheWebView) {
  ASSERT_TRUE(call("set_webview_zoom", {{"label", "panel"}, {"value", 1.25}}).ok);
  EXPECT_EQ(view("panel").zoom, 1.25);
  ASSERT_TRUE(call("set_webview_auto_resize", {{"label", "panel"}, {"value", true}}).ok);
  EXPECT_TRUE(view("panel").autoResize);
  ASSERT_TRUE(
      call("set_webview_background_color", {{"label", "panel"}, {"value", "#00000000"}}).ok);
  EXPECT_EQ(view("panel").background, (shell::Color{0, 0, 0, 0}));
  // Leaving out the value clears the colour, which differs from setting the fully transparent one
  // above.
  ASSERT_TRUE(call("set_webview_background_color", {{"label", "panel"}}).ok);
  EXPECT_FALSE(view("panel").background);
  ASSERT_TRUE(call("webview_hide", {{"label", "panel"}}).ok);
  EXPECT_FALSE(view("panel").visible);
  ASSERT_TRUE(call("webview_show", {{"label", "panel"}}).ok);
  EXPECT_TRUE(view("panel").visible);
  for (const char* action : {"set_webview_focus", "print", "clear_all_browsing_data"}) {
    EXPECT_EQ(call(action, {{"label", "panel"}}).value, nullptr) << action;
  }
  // Compares the whole list, so each action must reach the view once and in call order.
  EXPECT_EQ(view("panel").actions, (std::vector<std::string>{"focus", "print", "clear"}));
  // A numeric string is not converted to a number, and a missing flag is an error instead of a
  // default.
  EXPECT_FALSE(call("set_webview_zoom", {{"value", "2"}}).ok);
  EXPECT_FALSE(call("set_webview_auto_resize").ok);
}

TEST_F(WebViewModuleTest, ReparentMovesPlacedWebViewsOnly) {
  // No label is given, so this targets the caller "main", which fills its window and cannot be
  // moved.
  const Answer filling = call("reparent", {{"window", "other"}});
  EXPECT_FALSE(filling.ok);
  EXPECT_EQ(filling.value, "cannot reparent when using a WebviewWindow");
  EXPECT_EQ(call("reparent", {{"label", "panel"}, {"window", "nowhere"}}).value,
            "window not found");

  ASSERT_TRUE(call("reparent", {{"label", "panel"}, {"window", "other"}}).ok);
  EXPECT_EQ(view("panel").windowLabel(), "other");
  // Checking both windows shows that the panel was moved, not copied: one view remains in "main"
  // and "other" now has two.
  EXPECT_EQ(shell.fakeWindow("main")->webviews().size(), 1u);
  EXPECT_EQ(shell.fakeWindow("other")->webviews().size(), 2u);
  EXPECT_EQ(call("reparent", {{"label", "panel"}}).value,
            "invalid args `window` for command `reparent`: command reparent missing required key "
            "window");
}

// Closing the placed panel leaves window "main" open, whereas closing "other", which fills its
// window, removes that window too.
TEST_F(WebViewModuleTest, ClosingAWebViewThatFillsItsWindowTakesTheWindow) {
  ASSERT_TRUE(call("webview_close", {{"label", "panel"}}).ok);
  EXPECT_EQ(shell.webview("panel"), nullptr);
  EXPECT_NE(shell.window("main"), nullptr);
  ASSERT_TRUE(call("webview_close", {{"label", "other"}}).ok);
  EXPECT_EQ(shell.window("other"), nullptr);
}

TEST_F(WebViewModuleTest, UnimplementedCommandsAreDeclined) {
  // Calls handle directly to see its return value; the call helper would turn a refusal into an
  // ordinary failed answer.
  CommandCall c;
  c.command = "internal_toggle_devtools";
  EXPECT_FALSE(module->handle(c));
}

}  // namespace
}  // namespace vorn::bridge
