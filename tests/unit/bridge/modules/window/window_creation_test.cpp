/*
 * Checks the commands that open windows and web views, along with the label and page address rules
 * they apply. The fixture opens two windows in a fake shell and builds the window module and the
 * web view module from one setup, so both act on the same windows. Each command test sends a JSON
 * record through callCommand and then reads back what the fake shell holds. The setup's hook logs
 * the web views it prepares, which shows whether a command made a web view and in which window.
 */
#include <gtest/gtest.h>

#include "bridge/modules/window/webview.h"
#include "bridge/modules/window/window.h"
#include "bridge/modules/window/window_creation.h"
#include "unit/bridge/command_answer.h"

namespace vorn::bridge {
namespace {

using testing::Answer;
using testing::callCommand;

TEST(WindowLabelRule, LettersDigitsAndFourMarks) {
  // Letters and digits count in any script, not just ASCII, so the accented, Chinese and
  // Arabic-Indic rows pass. An emoji is neither letter nor digit. The lone byte 0xff can't occur
  // in UTF-8, so that label is refused rather than partly read.
  const std::pair<std::string, bool> labels[] = {
      {"main", true},
      {"a-b/c:d_e", true},
      {"Fenster2", true},
      {"fenêtre", true},
      {"窓", true},
      {"\u0663\u0664", true},  // Arabic-Indic digits
      {"", false},
      {"a b", false},
      {"a.b", false},
      {"a\\b", false},
      {"emoji\U0001F600", false},
      {"bad\xff", false},
      {"tab\t", false},
  };
  for (const auto& [label, valid] : labels) EXPECT_EQ(isValidLabel(label), valid) << label;
}

TEST(WindowPageUrl, RelativeAddressesAreAppContent) {
  // No address means the root page. A relative one is joined to the app's own origin with its
  // query kept, while one with a scheme passes through unchanged. The last address opens an IPv6
  // bracket without closing it, so it doesn't parse and the result is empty.
  EXPECT_EQ(resolvePageUrl(std::nullopt), "kovra://localhost/");
  EXPECT_EQ(resolvePageUrl("settings.html?x=1"), "kovra://localhost/settings.html?x=1");
  EXPECT_EQ(resolvePageUrl("http://127.0.0.1:8080/a"), "http://127.0.0.1:8080/a");
  EXPECT_FALSE(resolvePageUrl("http://[::1"));
}

class CreationTest : public ::testing::Test {
 protected:
  CreationTest() {
    testing::openTwoWindows(shell);
    // The setup is a local that ends with the constructor, while the hook captures the fixture
    // itself. The hook can therefore go on filling prepared for as long as the modules use it.
    WindowModuleSetup setup{shell, resources,
                            [this](shell::WebViewSpec& spec, std::string_view window) {
                              prepared.emplace_back(spec.label, std::string(window));
                              // Adds exactly one script, so a test can tell from the script count
                              // that the hook ran once and that its changes to the spec reached
                              // the web view.
                              spec.initScripts.push_back({"/* bridge */", true});
                            }};
    windows = makeWindowModule(setup);
    webviews = makeWebViewModule(setup);
  }

  // Members are destroyed in reverse order, so the shell and the tables declared here outlive the
  // modules built on them. Keep the modules last.
  testing::FakeShell shell;
  ResourceTables resources;
  // Pairs of web view label and window label, in the order the hook was called.
  std::vector<std::pair<std::string, std::string>> prepared;
  std::unique_ptr<Module> windows;
  std::unique_ptr<Module> webviews;
};

TEST_F(CreationTest, WindowCreateMakesAnEmptyWindowWithTheRecordApplied) {
  // The record mixes fields that end up in the window's spec with ones that are set as toggles,
  // limits or a parent. The unknown key at its end must not make the command fail.
  const Answer made = callCommand(*windows, "create",
                                  {{"options",
                                    {{"label", "tools"},
                                     {"title", "Tools"},
                                     {"width", 300},
                                     {"height", 200},
                                     {"x", 5},
                                     {"y", 6},
                                     {"resizable", false},
                                     {"maximizable", false},
                                     {"alwaysOnTop", true},
                                     {"minWidth", 100},
                                     {"parent", "main"},
                                     {"ignored", 1}}}});
  ASSERT_TRUE(made.ok) << made.value;
  // Success carries no data: the answer is null, not the new label.
  EXPECT_EQ(made.value, nullptr);
  testing::FakeWindow* tools = shell.fakeWindow("tools");
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(tools->webviews().empty());
  EXPECT_EQ(tools->spec().title, "Tools");
  EXPECT_EQ(tools->spec().innerSize.width, 300);
  // The position is optional in the spec. It can be read here because the record gave both x and
  // y.
  EXPECT_EQ(tools->spec().position->y, 6);
  EXPECT_FALSE(tools->spec().resizable);
  EXPECT_EQ(tools->toggles[shell::WindowToggle::Maximizable], false);
  EXPECT_EQ(tools->toggles[shell::WindowToggle::AlwaysOnTop], true);
  EXPECT_EQ(tools->constraints.minWidth, 100);
  // The record names the parent by label, and the new window must hold the actual window that
  // label stands for.
  EXPECT_EQ(tools->parent, shell.window("main"));
  // A plain window has no web view, so the hook must not have run.
  EXPECT_TRUE(prepared.empty());
}

TEST_F(CreationTest, WindowCreateAppliesTheRemainingExtras) {
  ASSERT_TRUE(callCommand(*windows, "create",
                          {{"options",
                            {{"label", "extras"},
                             {"center", true},
                             {"maximized", true},
                             {"fullscreen", true},
                             {"skipTaskbar", true},
                             {"minimizable", false},
                             {"closable", false}}}})
                  .ok);
  testing::FakeWindow* extras = shell.fakeWindow("extras");
  ASSERT_NE(extras, nullptr);
  using shell::WindowAction;
  using shell::WindowToggle;
  // Centring and maximizing are one-time actions, kept in the order they ran, while fullscreen is
  // a toggle. The whole list is compared, so an extra or reordered action fails the test.
  EXPECT_EQ(extras->performed, (std::vector{WindowAction::Center, WindowAction::Maximize}));
  EXPECT_EQ(extras->toggles[WindowToggle::Fullscreen], true);
  EXPECT_EQ(extras->toggles[WindowToggle::SkipTaskbar], true);
  EXPECT_EQ(extras->toggles[WindowToggle::Minimizable], false);
  EXPECT_EQ(extras->toggles[WindowToggle::Closable], false);
  // Looked up with contains because operator[] would insert the missing key. A property the record
  // leaves out must not be set at all, not even to its default.
  EXPECT_FALSE(extras->toggles.contains(WindowToggle::Maximizable));
}

TEST_F(CreationTest, CreationRecordsAreCheckedFirst) {
  // Both create commands must refuse these with the same text. The label `main` is taken by a
  // window the fixture opened, and the last row has a good label but a parent that doesn't exist.
  const std::pair<Json, std::string> cases[] = {
      {Json{{"label", "main"}}, "a window with label `main` already exists"},
      {Json{{"label", "has space"}},
       "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`."},
      {Json{{"label", ""}},
       "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`."},
      {Json{{"label", "x"}, {"parent", "nowhere"}}, "window not found"},
  };
  for (const auto& [options, text] : cases) {
    for (const char* command : {"create", "create_webview_window"}) {
      Module& module = std::string(command) == "create" ? *windows : *webviews;
      const Answer answer = callCommand(module, command, {{"options", options}});
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(answer.value, text) << command << " " << options;
    }
  }
  // These fail while the record is being decoded: no label, x without y, a width that is text, and
  // a string in place of the record. Only the start of the message is compared, since the rest
  // differs from row to row.
  for (const Json& options : {Json{{"title", "no label"}}, Json{{"label", "x"}, {"x", 1}},
                              Json{{"label", "x"}, {"width", "wide"}}, Json("x")}) {
    const Answer answer = callCommand(*windows, "create", {{"options", options}});
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.value.get<std::string>().starts_with(
        "invalid args `options` for command `create`: "))
        << answer.value;
  }
  // Still the fixture's two windows, so no refused record left a window behind, not even the one
  // with the missing parent.
  EXPECT_EQ(shell.windows().size(), 2u);
}

TEST_F(CreationTest, WebviewWindowGetsItsOwnPreparedWebView) {
  ASSERT_TRUE(callCommand(*webviews, "create_webview_window",
                          {{"options", {{"label", "second"}, {"url", "page.html"}}}})
                  .ok);
  testing::FakeWebView* view = shell.fakeWebView("second");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowLabel(), "second");
  EXPECT_EQ(view->url(), "kovra://localhost/page.html");
  // No bounds were given, so the web view fills its window.
  EXPECT_TRUE(view->fills);
  ASSERT_EQ(view->spec().initScripts.size(), 1u);
  // One label serves as both the web view's and the window's, so the hook sees it twice.
  EXPECT_EQ(prepared, (std::vector<std::pair<std::string, std::string>>{{"second", "second"}}));

  // The web view label is taken too, even by a web view in another window.
  ASSERT_TRUE(callCommand(*webviews, "create_webview",
                          {{"windowLabel", "main"}, {"options", {{"label", "side"}}}})
                  .ok);
  // No window is called `side`, so the window check passes and the web view check has to catch the
  // clash.
  EXPECT_EQ(
      callCommand(*webviews, "create_webview_window", {{"options", {{"label", "side"}}}}).value,
      "a webview with label `side` already exists");
}

TEST_F(CreationTest, AWebViewSizeNeedsBothWidthAndHeight) {
  // A width alone is an argument error instead of being paired with a default height, and it is
  // found before a web view is made.
  const Answer answer =
      callCommand(*webviews, "create_webview",
                  {{"windowLabel", "main"}, {"options", {{"label", "half"}, {"width", 200}}}});
  EXPECT_FALSE(answer.ok);
  EXPECT_TRUE(answer.value.get<std::string>().starts_with(
      "invalid args `options` for command `create_webview`: "))
      << answer.value;
  EXPECT_EQ(shell.fakeWebView("half"), nullptr);
}

TEST_F(CreationTest, CreateWebviewPlacesASecondWebViewInAWindow) {
  const Answer made = callCommand(*webviews, "create_webview",
                                  {{"windowLabel", "main"},
                                   {"options",
                                    {{"label", "panel"},
                                     {"x", 10},
                                     {"y", 20},
                                     {"width", 200},
                                     {"height", 100},
                                     {"zoom", 1.5},
                                     {"autoResize", true}}}});
  ASSERT_TRUE(made.ok) << made.value;
  testing::FakeWebView* panel = shell.fakeWebView("panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->windowLabel(), "main");
  // Explicit bounds turn filling off, and the values given are used as the placement.
  EXPECT_FALSE(panel->fills);
  EXPECT_EQ(panel->placement.position.y, 20);
  EXPECT_EQ(panel->placement.size.width, 200);
  EXPECT_EQ(panel->zoom, 1.5);
  EXPECT_TRUE(panel->autoResize);
  EXPECT_EQ(prepared.back(), (std::pair<std::string, std::string>{"panel", "main"}));
  // The web view the window started with, plus the panel.
  EXPECT_EQ(shell.fakeWindow("main")->webviews().size(), 2u);

  // The row for `other` names a web view that lives in the other window: labels are unique across
  // the whole shell, not within one window.
  const std::pair<Json, std::string> refused[] = {
      {Json{{"windowLabel", "nowhere"}, {"options", {{"label", "p2"}}}}, "window not found"},
      {Json{{"windowLabel", "main"}, {"options", {{"label", "panel"}}}},
       "a webview with label `panel` already exists"},
      {Json{{"windowLabel", "main"}, {"options", {{"label", "other"}}}},
       "a webview with label `other` already exists"},
      {Json{{"windowLabel", "main"}, {"options", {{"label", "a b"}}}},
       "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`."},
  };
  for (const auto& [body, text] : refused) {
    EXPECT_EQ(callCommand(*webviews, "create_webview", body).value, text) << body;
  }
  // Without windowLabel the command fails. It doesn't fall back to the caller's window.
  EXPECT_EQ(callCommand(*webviews, "create_webview", {{"options", {{"label", "p3"}}}}).value,
            "invalid args `windowLabel` for command `create_webview`: command create_webview "
            "missing required key windowLabel");
}

}  // namespace
}  // namespace vorn::bridge
