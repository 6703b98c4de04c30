/*
 * Checks the window command module against a fake shell, from state queries and setters to
 * geometry, icons and monitors. Query tests fill in a fake window's fields and compare the JSON
 * answer, while setter tests send JSON and read the field it should have changed. The fixture's
 * call helper sends a command on behalf of a web view label, and that caller's window is the
 * target unless the body names another. By default a command has finished by the time call
 * returns; one test queues the tasks instead to check where the work runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "bridge/dispatch/image_resource.h"
#include "bridge/modules/window/window.h"
#include "unit/bridge/command_answer.h"

namespace vorn::bridge {
namespace {

using shell::WindowAction;
using shell::WindowState;
using shell::WindowToggle;
using testing::Answer;
using testing::callCommand;

class WindowModuleTest : public ::testing::Test {
 protected:
  WindowModuleTest() {
    testing::openTwoWindows(shell);
    // The web view hook can stay empty, as the create command used in this file opens a window
    // without a web view.
    module = makeWindowModule({shell, resources, {}});
  }
  // The caller is a web view label, not a window label. It decides the default target window and
  // also whose resource table a handle is looked up in.
  Answer call(const std::string& command, Json body = Json::object(),
              const std::string& caller = "main") {
    return callCommand(*module, command, std::move(body), caller);
  }
  // Both helpers look the window up afresh and dereference the result unchecked, so neither may be
  // used once its window has been destroyed.
  testing::FakeWindow& main() { return *shell.fakeWindow("main"); }
  testing::FakeWindow& other() { return *shell.fakeWindow("other"); }

  testing::FakeShell shell;
  ResourceTables resources;
  std::unique_ptr<Module> module;
};

TEST_F(WindowModuleTest, LabelPicksTheWindowAndDefaultsToTheCaller) {
  main().states[WindowState::Focused] = true;
  EXPECT_EQ(call("is_focused").value, true);
  // A null label counts as no label, so the caller's window is used.
  EXPECT_EQ(call("is_focused", {{"label", nullptr}}).value, true);
  EXPECT_EQ(call("is_focused", {{"label", "other"}}).value, false);
  // Same command and body, but sent by the other window's web view, so the default target changes
  // with it.
  EXPECT_EQ(call("is_focused", Json::object(), "other").value, false);

  const Answer missing = call("is_focused", {{"label", "nowhere"}});
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.value, "window not found");
  // A caller whose web view is gone has no window either.
  EXPECT_EQ(call("title", Json::object(), "gone").value, "window not found");
}

TEST_F(WindowModuleTest, EndedEventLoopAnswersWithTheClosedText) {
  // With the loop ended the command can't do its work, yet the caller must still get an answer, as
  // a failure.
  shell.running = false;
  const Answer answer = call("title");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "the event loop has been closed");
}

TEST_F(WindowModuleTest, WorkRunsAsAUiTaskOfItsOwnWithoutAWorker) {
  // Tasks queue instead of running inline: the command must not act inside
  // the dispatch, which may come from the web view it closes, and must need
  // no worker to get its answer.
  shell.runInline = false;
  // One setter and one create command, since the rule holds for changing an existing window as
  // well as for opening one.
  for (const auto& [command, body] : std::vector<std::pair<std::string, Json>>{
           {"set_title", {{"value", "from the queue"}}},
           {"create", {{"options", {{"label", "third"}}}}},
       }) {
    SCOPED_TRACE(command);
    // The call is put together by hand so that the answer count can be read between the steps
    // below. The command name appears twice: with its plugin prefix in the request, and bare for
    // the module.
    CommandCall call;
    call.request.cmd = "plugin:window|" + command;
    call.request.body = body;
    call.request.webviewLabel = "main";
    call.module = "window";
    call.command = command;
    auto answer = std::make_shared<Answer>();
    call.responder = testing::recordInto(answer);
    // True means the module has taken the command on, not that it has finished; the answer must
    // still be outstanding on the next line.
    ASSERT_TRUE(module->handle(call));
    EXPECT_EQ(answer->count, 0);
    // Running the worker queue must change nothing. If the work went through a worker first, it
    // would not yet be waiting in the UI queue alone.
    shell.drainWorkers();
    EXPECT_EQ(answer->count, 0);
    shell.drainUi();
    // Exactly one answer: zero would leave the page waiting, and two would answer a single request
    // twice.
    EXPECT_EQ(answer->count, 1);
    EXPECT_TRUE(answer->ok) << answer->value;
  }
  EXPECT_EQ(main().title(), "from the queue");
  EXPECT_NE(shell.window("third"), nullptr);
}

TEST_F(WindowModuleTest, MissingValueFailsBeforeAnyWindowIsTouched) {
  // Both the label and the value are wrong here. The answer names the missing value, which shows
  // that arguments are checked before the window is looked up.
  const Answer answer = call("set_title", {{"label", "nowhere"}});
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value,
            "invalid args `value` for command `set_title`: command set_title missing required key "
            "value");
  // A raw byte body has no keys at all, so it gets a message of its own instead of the one for a
  // missing key.
  const Answer bytes = testing::callWithBody(*module, "set_title", Bytes{1, 2});
  EXPECT_EQ(bytes.value,
            "invalid args `value` for command `set_title`: command set_title expected a value for "
            "key value but the IPC call used a bytes payload");
  EXPECT_EQ(main().title(), "main title");
}

TEST_F(WindowModuleTest, EveryStateQueryReadsItsOwnState) {
  const std::pair<const char*, WindowState> queries[] = {
      {"is_fullscreen", WindowState::Fullscreen},   {"is_minimized", WindowState::Minimized},
      {"is_maximized", WindowState::Maximized},     {"is_focused", WindowState::Focused},
      {"is_decorated", WindowState::Decorated},     {"is_resizable", WindowState::Resizable},
      {"is_maximizable", WindowState::Maximizable}, {"is_minimizable", WindowState::Minimizable},
      {"is_closable", WindowState::Closable},       {"is_visible", WindowState::Visible},
      {"is_enabled", WindowState::Enabled},         {"is_always_on_top", WindowState::AlwaysOnTop},
  };
  // Sets one state at a time and asks all twelve queries, 144 answers in total. Two swapped rows
  // in the command table would give a wrong true and a wrong false here.
  for (const auto& [name, state] : queries) {
    main().states.clear();
    main().states[state] = true;
    for (const auto& [otherName, otherState] : queries) {
      EXPECT_EQ(call(otherName).value, otherState == state) << name << " set, asked " << otherName;
    }
  }
}

TEST_F(WindowModuleTest, EveryBooleanSetterSwitchesItsOwnProperty) {
  const std::pair<const char*, WindowToggle> setters[] = {
      {"set_resizable", WindowToggle::Resizable},
      {"set_maximizable", WindowToggle::Maximizable},
      {"set_minimizable", WindowToggle::Minimizable},
      {"set_closable", WindowToggle::Closable},
      {"set_decorations", WindowToggle::Decorations},
      {"set_shadow", WindowToggle::Shadow},
      {"set_always_on_top", WindowToggle::AlwaysOnTop},
      {"set_always_on_bottom", WindowToggle::AlwaysOnBottom},
      {"set_content_protected", WindowToggle::ContentProtected},
      {"set_fullscreen", WindowToggle::Fullscreen},
      {"set_simple_fullscreen", WindowToggle::SimpleFullscreen},
      {"set_focusable", WindowToggle::Focusable},
      {"set_skip_taskbar", WindowToggle::SkipTaskbar},
      {"set_cursor_grab", WindowToggle::CursorGrab},
      {"set_cursor_visible", WindowToggle::CursorVisible},
      {"set_ignore_cursor_events", WindowToggle::IgnoreCursorEvents},
      {"set_visible_on_all_workspaces", WindowToggle::VisibleOnAllWorkspaces},
      {"set_enabled", WindowToggle::Enabled},
  };
  for (const auto& [name, toggle] : setters) {
    // Cleared on each round, so the comparison below sees just what this one command did.
    other().toggles.clear();
    const Answer answer = call(name, {{"label", "other"}, {"value", true}});
    EXPECT_TRUE(answer.ok) << name;
    EXPECT_EQ(answer.value, nullptr);
    // Compares the whole map, so a setter that also touches a second property fails. The caller is
    // `main`, whose toggles must stay empty because the label points elsewhere.
    EXPECT_EQ(other().toggles, (std::map<WindowToggle, bool>{{toggle, true}})) << name;
    EXPECT_TRUE(main().toggles.empty()) << name;
  }
  // Text is not converted to a boolean; it is an argument error.
  const Answer wrong = call("set_resizable", {{"value", "yes"}});
  EXPECT_FALSE(wrong.ok);
  EXPECT_TRUE(wrong.value.get<std::string>().starts_with(
      "invalid args `value` for command `set_resizable`: "));
}

TEST_F(WindowModuleTest, ActionsAndMaximizeToggles) {
  const std::pair<const char*, WindowAction> actions[] = {
      {"center", WindowAction::Center},
      {"maximize", WindowAction::Maximize},
      {"unmaximize", WindowAction::Unmaximize},
      {"minimize", WindowAction::Minimize},
      {"unminimize", WindowAction::Unminimize},
      {"show", WindowAction::Show},
      {"hide", WindowAction::Hide},
      {"set_focus", WindowAction::Focus},
      {"start_dragging", WindowAction::StartDragging},
  };
  for (const auto& [name, action] : actions) {
    main().performed.clear();
    EXPECT_EQ(call(name).value, nullptr);
    // The list must hold this one action and nothing else, so `show`, for example, may not focus
    // the window as well.
    EXPECT_EQ(main().performed, std::vector{action}) << name;
  }

  // The second call decides from the state the first one left, so the two together cover both
  // directions: false to true, then back to false.
  main().states[WindowState::Maximized] = false;
  call("toggle_maximize");
  EXPECT_TRUE(main().states[WindowState::Maximized]);
  call("toggle_maximize");
  EXPECT_FALSE(main().states[WindowState::Maximized]);
}

TEST_F(WindowModuleTest, InternalToggleMaximizeOnlyActsOnResizableWindows) {
  struct Case {
    bool resizable, maximizable, maximized;
    std::vector<WindowAction> expected;
  };
  // A window that can't be resized is left alone. Otherwise a maximized window is restored even if
  // it isn't maximizable, as in the last row, while one that isn't maximized also needs
  // maximizable to be true.
  const Case cases[] = {
      {false, true, false, {}},
      {false, true, true, {}},
      {true, true, false, {WindowAction::Maximize}},
      {true, false, false, {}},
      {true, true, true, {WindowAction::Unmaximize}},
      {true, false, true, {WindowAction::Unmaximize}},
  };
  for (const auto& c : cases) {
    main().performed.clear();
    main().states = {{WindowState::Resizable, c.resizable},
                     {WindowState::Maximizable, c.maximizable},
                     {WindowState::Maximized, c.maximized}};
    const Answer answer = call("internal_toggle_maximize");
    // Doing nothing still counts as success, so the page can't tell a skipped toggle from one that
    // ran.
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, nullptr);
    EXPECT_EQ(main().performed, c.expected) << c.resizable << c.maximizable << c.maximized;
  }
}

TEST_F(WindowModuleTest, CloseAsksAndDestroyRemoves) {
  std::vector<std::string> asked;
  // Holds every close request, so the window can only go away by a route that doesn't depend on
  // the observer's consent.
  shell.setObserver([&asked](const shell::ShellEvent& event) {
    if (const auto* close = std::get_if<shell::CloseRequested>(&event)) {
      asked.push_back(close->window);
      close->keepOpen();  // held, as by a page's listener
    }
  });
  // Closing is a request: it reaches the observer, and the window stays because the observer held
  // it.
  call("close", {{"label", "other"}});
  EXPECT_EQ(asked, std::vector<std::string>{"other"});
  EXPECT_NE(shell.window("other"), nullptr);
  // The same observer is still in place, yet destroy removes the window.
  EXPECT_EQ(call("destroy", {{"label", "other"}}).value, nullptr);
  EXPECT_EQ(shell.window("other"), nullptr);
  EXPECT_EQ(call("get_all_windows").value, Json::array({"main"}));
}

TEST_F(WindowModuleTest, GeometryIsAnsweredAndTakenInDevicePixels) {
  // The fake window keeps its geometry in logical units, so a scale of 2 doubles what is answered
  // and halves what is sent as Physical.
  main().scale = 2;
  main().inner = {{10, 20.4}, {800, 600}};
  main().outer = {{-5, 0}, {810.25, 630}};
  EXPECT_EQ(call("scale_factor").value, 2.0);
  // Positions and sizes are rounded after scaling: 20.4 * 2 = 40.8 gives 41, and the outer width
  // 810.25 * 2 = 1620.5 gives 1621. Truncating, or rounding before scaling, would give other
  // numbers.
  EXPECT_EQ(call("inner_position").value, Json({{"x", 20}, {"y", 41}}));
  EXPECT_EQ(call("inner_size").value, Json({{"width", 1600}, {"height", 1200}}));
  EXPECT_EQ(call("outer_position").value, Json({{"x", -10}, {"y", 0}}));
  EXPECT_EQ(call("outer_size").value, Json({{"width", 1621}, {"height", 1260}}));

  call("set_size", {{"value", {{"Physical", {{"width", 1000}, {"height", 500}}}}}});
  EXPECT_EQ(main().inner.size.width, 500);
  EXPECT_EQ(main().inner.size.height, 250);
  // Logical values skip the scale and keep their fraction.
  call("set_size", {{"value", {{"Logical", {{"width", 321.5}, {"height", 100}}}}}});
  EXPECT_EQ(main().inner.size.width, 321.5);
  // Positions may be negative, as for a window left of the origin, where sizes may not: -100 / 2 =
  // -50.
  call("set_position", {{"value", {{"Physical", {{"x", -100}, {"y", 60}}}}}});
  EXPECT_EQ(main().outer.position.x, -50);
  EXPECT_EQ(main().outer.position.y, 30);
  call("set_cursor_position", {{"value", {{"Logical", {{"x", 1.5}, {"y", 2}}}}}});
  EXPECT_EQ(main().cursor.x, 1.5);
  main().cursor = {100.25, 7};
  // Unlike window positions, the cursor position is not rounded: 100.25 * 2 stays 200.5.
  EXPECT_EQ(call("cursor_position").value, Json({{"x", 200.5}, {"y", 14.0}}));

  // In order: no unit tag, a negative size, a missing height, a fraction in device pixels, and an
  // unknown unit. Fractions are accepted only in the Logical form.
  const std::pair<Json, const char*> badForms[] = {
      {Json{{"width", 1}, {"height", 1}}, "set_size"},
      {Json{{"Physical", {{"width", -1}, {"height", 1}}}}, "set_size"},
      {Json{{"Logical", {{"width", 1}}}}, "set_size"},
      {Json{{"Physical", {{"x", 1.5}, {"y", 1}}}}, "set_position"},
      {Json{{"Sideways", {{"x", 1}, {"y", 1}}}}, "set_position"},
  };
  for (const auto& [form, command] : badForms) {
    const Answer answer = call(command, {{"value", form}});
    EXPECT_FALSE(answer.ok) << form;
    EXPECT_TRUE(answer.value.get<std::string>().starts_with("invalid args `value` for command `" +
                                                            std::string(command) + "`: "))
        << answer.value;
  }
}

TEST_F(WindowModuleTest, SizeLimitsAreSetAndClearedOneSideAtATime) {
  main().scale = 2;
  call("set_min_size", {{"value", {{"Logical", {{"width", 100}, {"height", 50}}}}}});
  // The limits are stored in logical units as well, so at scale 2 the maximum of 1000 by 800
  // becomes 500 by 400.
  call("set_max_size", {{"value", {{"Physical", {{"width", 1000}, {"height", 800}}}}}});
  // This is a copy, so it has to be read again after each command that changes the limits.
  auto limits = main().constraints;
  EXPECT_EQ(limits.minWidth, 100);
  EXPECT_EQ(limits.minHeight, 50);
  EXPECT_EQ(limits.maxWidth, 500);
  EXPECT_EQ(limits.maxHeight, 400);

  // Null removes the minimum and must leave the maximum as it was.
  call("set_min_size", {{"value", nullptr}});
  limits = main().constraints;
  EXPECT_FALSE(limits.minWidth);
  EXPECT_FALSE(limits.minHeight);
  EXPECT_EQ(limits.maxWidth, 500);

  // Sets all four sides at once, each with its own unit: 300 Physical becomes 150, 70.5 Logical
  // stays as it is, and null leaves that side without a limit.
  const Answer all = call("set_size_constraints", {{"value",
                                                    {{"minWidth", {{"Logical", 10}}},
                                                     {"minHeight", nullptr},
                                                     {"maxWidth", {{"Physical", 300}}},
                                                     {"maxHeight", {{"Logical", 70.5}}}}}});
  ASSERT_TRUE(all.ok) << all.value;
  limits = main().constraints;
  EXPECT_EQ(limits.minWidth, 10);
  EXPECT_FALSE(limits.minHeight);
  EXPECT_EQ(limits.maxWidth, 150);
  EXPECT_EQ(limits.maxHeight, 70.5);

  // A number without a unit, a number given as text, and an array in place of the record.
  for (const Json& bad :
       {Json{{"minWidth", 10}}, Json{{"minWidth", {{"Logical", "10"}}}}, Json::array()}) {
    const Answer answer = call("set_size_constraints", {{"value", bad}});
    EXPECT_FALSE(answer.ok) << bad;
  }
}

TEST_F(WindowModuleTest, ColourFormsReachTheWindow) {
  using shell::Color;
  // In the short form each digit is doubled, so f becomes ff, or 255. Forms without an alpha value
  // are opaque: alpha is 255.
  const std::pair<Json, Color> forms[] = {
      {"#fff", Color{255, 255, 255, 255}},
      {"#102030", Color{0x10, 0x20, 0x30, 255}},
      {"#10203040", Color{0x10, 0x20, 0x30, 0x40}},
      {Json::array({1, 2, 3}), Color{1, 2, 3, 255}},
      {Json::array({1, 2, 3, 4}), Color{1, 2, 3, 4}},
      {Json{{"red", 9}, {"green", 8}, {"blue", 7}, {"alpha", 6}}, Color{9, 8, 7, 6}},
  };
  for (const auto& [form, colour] : forms) {
    ASSERT_TRUE(call("set_background_color", {{"value", form}}).ok) << form;
    EXPECT_EQ(main().background, colour) << form;
  }
  // Leaving the value out succeeds and clears the colour set by the last round of the loop.
  EXPECT_TRUE(call("set_background_color").ok);
  EXPECT_FALSE(main().background);

  // Four digits are refused, although they could be read as a short form with alpha.
  const Answer badLength = call("set_background_color", {{"value", "#ffff"}});
  EXPECT_EQ(badLength.value,
            "invalid args `value` for command `set_background_color`: Invalid hex color length, "
            "must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff");
  // A channel is one byte, so 256 is an error and is not wrapped or clamped.
  EXPECT_FALSE(call("set_background_color", {{"value", Json::array({1, 2, 256})}}).ok);
}

TEST_F(WindowModuleTest, CursorNamesIgnoreCaseAndFallBackToDefault) {
  using shell::CursorIcon;
  // The names match whatever their case. One that matches nothing, such as `pointer`, gives the
  // default cursor and still succeeds.
  const std::pair<const char*, CursorIcon> names[] = {
      {"hand", CursorIcon::Hand},
      {"NotAllowed", CursorIcon::NotAllowed},
      {"NWSERESIZE", CursorIcon::NwseResize},
      {"rowresize", CursorIcon::RowResize},
      {"pointer", CursorIcon::Default},
      {"", CursorIcon::Default},
  };
  for (const auto& [name, icon] : names) {
    ASSERT_TRUE(call("set_cursor_icon", {{"value", name}}).ok) << name;
    EXPECT_EQ(main().cursorIcon, icon) << name;
  }
  // The fallback covers unknown text only; a value that isn't text is an argument error.
  EXPECT_FALSE(call("set_cursor_icon", {{"value", 3}}).ok);
}

TEST_F(WindowModuleTest, TitleBarStyleIgnoresCaseAndFallsBackToVisible) {
  using shell::TitleBarStyle;
  // As with cursor names, an unknown style is not an error: `hidden` ends up as Visible.
  const std::pair<const char*, TitleBarStyle> names[] = {
      {"transparent", TitleBarStyle::Transparent},
      {"OVERLAY", TitleBarStyle::Overlay},
      {"Visible", TitleBarStyle::Visible},
      {"hidden", TitleBarStyle::Visible},
  };
  for (const auto& [name, style] : names) {
    ASSERT_TRUE(call("set_title_bar_style", {{"value", name}}).ok);
    EXPECT_EQ(main().titleBarStyle, style) << name;
  }
}

TEST_F(WindowModuleTest, EffectsAreDecodedOrCleared) {
  const Answer set = call("set_effects", {{"value",
                                           {{"effects", {"mica", "hudWindow"}},
                                            {"state", "active"},
                                            {"radius", 4.5},
                                            {"color", "#000"}}}});
  ASSERT_TRUE(set.ok) << set.value;
  ASSERT_TRUE(main().effects);
  // The effects keep the order they were sent in.
  EXPECT_EQ(main().effects->effects, (std::vector{shell::Effect::Mica, shell::Effect::HudWindow}));
  EXPECT_EQ(main().effects->state, shell::EffectState::Active);
  EXPECT_EQ(main().effects->radius, 4.5);
  EXPECT_EQ(main().effects->color, (shell::Color{0, 0, 0, 255}));

  // Null removes the effects set above instead of failing as an incomplete record.
  EXPECT_TRUE(call("set_effects", {{"value", nullptr}}).ok);
  EXPECT_FALSE(main().effects);

  // Effect and state names have no fallback, unlike cursor icons and title bar styles, and the
  // message repeats the name that was not recognised.
  const Answer unknown = call("set_effects", {{"value", {{"effects", {"sparkle"}}}}});
  EXPECT_FALSE(unknown.ok);
  EXPECT_NE(unknown.value.get<std::string>().find("unknown variant `sparkle`"), std::string::npos);
  EXPECT_FALSE(call("set_effects", {{"value", {{"effects", {"mica"}}, {"state", "on"}}}}).ok);
}

TEST_F(WindowModuleTest, UserAttentionAndProgressForms) {
  ASSERT_TRUE(call("request_user_attention", {{"value", {{"type", "Critical"}}}}).ok);
  EXPECT_EQ(main().attention, shell::UserAttention::Critical);
  ASSERT_TRUE(call("request_user_attention", {{"value", {{"type", "Informational"}}}}).ok);
  EXPECT_EQ(main().attention, shell::UserAttention::Informational);
  // No value withdraws the request, so the fake window holds none afterwards.
  ASSERT_TRUE(call("request_user_attention").ok);
  EXPECT_FALSE(main().attention);
  // The type must match in case and must sit inside an object; the bare string on the next line is
  // refused.
  EXPECT_FALSE(call("request_user_attention", {{"value", {{"type", "critical"}}}}).ok);
  EXPECT_FALSE(call("request_user_attention", {{"value", "Critical"}}).ok);

  ASSERT_TRUE(call("set_progress_bar", {{"value", {{"status", "paused"}, {"progress", 42}}}}).ok);
  EXPECT_EQ(main().progress->status, shell::ProgressStatus::Paused);
  EXPECT_EQ(main().progress->progress, 42u);
  // Both fields are optional. An empty record is accepted, and the status sent before is not
  // carried over.
  ASSERT_TRUE(call("set_progress_bar", {{"value", Json::object()}}).ok);
  EXPECT_FALSE(main().progress->status);
  // Progress can't be negative. Status names are lower case and matched exactly, so `Normal` is
  // refused too.
  EXPECT_FALSE(call("set_progress_bar", {{"value", {{"progress", -1}}}}).ok);
  EXPECT_FALSE(call("set_progress_bar", {{"value", {{"status", "Normal"}}}}).ok);

  ASSERT_TRUE(call("set_badge_count", {{"value", 3}}).ok);
  EXPECT_EQ(main().badgeCount, 3);
  ASSERT_TRUE(call("set_badge_label", {{"value", "new"}}).ok);
  EXPECT_EQ(main().badgeLabel, "new");
  // Leaving out the count clears the badge instead of setting it to zero.
  ASSERT_TRUE(call("set_badge_count").ok);
  EXPECT_FALSE(main().badgeCount);
}

TEST_F(WindowModuleTest, ThemeIsForcedOrFollowsTheSystem) {
  // The system theme shows through until a theme is forced, and again once set_theme is sent
  // without a value. An unknown theme name is refused, not treated as a return to the system's.
  main().systemTheme = shell::Theme::Dark;
  EXPECT_EQ(call("theme").value, "dark");
  call("set_theme", {{"value", "light"}});
  EXPECT_EQ(call("theme").value, "light");
  call("set_theme");
  EXPECT_EQ(call("theme").value, "dark");
  EXPECT_FALSE(call("set_theme", {{"value", "sepia"}}).ok);
}

TEST_F(WindowModuleTest, IconComesInlineOrFromTheCallersTable) {
  // RGBA takes four bytes a pixel, so a 1 by 1 image needs exactly four.
  const Answer inlined =
      call("set_icon", {{"value", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}}});
  ASSERT_TRUE(inlined.ok) << inlined.value;
  EXPECT_EQ(main().icon->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));

  // A handle is good only in the table of the web view that owns it, here `main`. The image is 2
  // by 1, hence eight bytes, and its width tells it apart from the inline icon set before.
  auto rid = resources.tableFor("main")->add(
      std::make_shared<ImageResource>(shell::RgbaImage{{9, 9, 9, 9, 8, 8, 8, 8}, 2, 1}));
  ASSERT_TRUE(rid);
  ASSERT_TRUE(call("set_icon", {{"value", *rid}}).ok);
  EXPECT_EQ(main().icon->width, 2u);
  // Another web view's table does not hold the handle.
  EXPECT_EQ(call("set_icon", {{"value", *rid}}, "other").value,
            "The resource id " + std::to_string(*rid) + " is invalid.");

  // An array of numbers is taken as raw file bytes and a string as a path. Neither is loaded; each
  // gets a message saying what was found.
  const std::pair<Json, std::string> refused[] = {
      {Json::array({137, 80}), "expected RGBA image data, found raw bytes"},
      {"/tmp/icon.png", "expected RGBA image data, found a file path"},
  };
  for (const auto& [form, detail] : refused) {
    EXPECT_EQ(call("set_icon", {{"value", form}}).value,
              "invalid args `value` for command `set_icon`: " + detail);
  }
  // Three bytes can't fill a single RGBA pixel, so the size check refuses the image.
  EXPECT_FALSE(
      call("set_icon", {{"value", {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}}}}).ok);
}

TEST_F(WindowModuleTest, ResizeDragEdgesAreExactNames) {
  // The order matters, because the fake window records the drags as they come and the third one is
  // checked by index below.
  for (const char* edge :
       {"East", "North", "NorthEast", "NorthWest", "South", "SouthEast", "SouthWest", "West"}) {
    EXPECT_TRUE(call("start_resize_dragging", {{"value", edge}}).ok) << edge;
  }
  EXPECT_EQ(main().resizeDrags.size(), 8u);
  EXPECT_EQ(main().resizeDrags[2], shell::ResizeEdge::NorthEast);
  // Edge names are matched with their case, so a lower-case `east` is unknown, not the East edge.
  const Answer bad = call("start_resize_dragging", {{"value", "east"}});
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.value.get<std::string>().find("unknown variant `east`"), std::string::npos);
}

TEST_F(WindowModuleTest, MonitorsAreAnsweredInTheirOwnDevicePixels) {
  // The fields are the name, the bounds, the work area and the scale. The work area starts 30
  // lower than the bounds, so an answer that mixed up the two would show.
  const shell::MonitorInfo left{"LEFT-1", {{0, 0}, {1000, 800}}, {{0, 30}, {1000, 770}}, 1};
  // This monitor has no name, and its scale of 2 turns the logical span 1000 to 1500 into 2000 to
  // 3000 device pixels. That leaves a gap from 1000 to 2000 after the left monitor.
  const shell::MonitorInfo right{std::nullopt, {{1000, 0}, {500, 400}}, {{1000, 0}, {500, 400}}, 2};
  main().monitors = {left, right};
  main().primary = left;

  EXPECT_EQ(
      call("primary_monitor").value,
      Json({{"name", "LEFT-1"},
            {"size", {{"width", 1000}, {"height", 800}}},
            {"position", {{"x", 0}, {"y", 0}}},
            {"workArea",
             {{"position", {{"x", 0}, {"y", 30}}}, {"size", {{"width", 1000}, {"height", 770}}}}},
            {"scaleFactor", 1.0}}));
  const Json all = call("available_monitors").value;
  ASSERT_EQ(all.size(), 2u);
  // A missing name is answered as null under its key, not left out.
  EXPECT_EQ(all[1]["name"], nullptr);
  EXPECT_EQ(all[1]["position"], Json({{"x", 2000}, {"y", 0}}));
  EXPECT_EQ(all[1]["size"], Json({{"width", 1000}, {"height", 800}}));

  // "none": no monitor holds the point; 1500 lies between the monitors'
  // device-pixel bounds although it is inside the right one logically.
  const std::tuple<double, double, Json> points[] = {
      {0, 0, "LEFT-1"},   {999.5, 799, "LEFT-1"}, {2500, 10, nullptr},
      {1500, 10, "none"}, {-1, 0, "none"},        {2999, 799, nullptr},
  };
  for (const auto& [x, y, name] : points) {
    const Json found = call("monitor_from_point", {{"x", x}, {"y", y}}).value;
    if (name == "none") {
      EXPECT_EQ(found, nullptr) << x << "," << y;
    } else {
      // Checked first because a hit on the unnamed monitor has a null name; the object itself
      // tells a hit from a miss.
      ASSERT_TRUE(found.is_object()) << x << "," << y;
      EXPECT_EQ(found["name"], name) << x << "," << y;
    }
  }
  // Both coordinates are required; a missing y is not taken as zero.
  EXPECT_FALSE(call("monitor_from_point", {{"x", 1}}).ok);

  // With no monitors the answer is null, not an error.
  main().monitors.clear();
  main().primary.reset();
  EXPECT_EQ(call("current_monitor").value, nullptr);
  EXPECT_EQ(call("primary_monitor").value, nullptr);
}

TEST_F(WindowModuleTest, UnknownCommandsAreDeclined) {
  // This local hides the fixture's call helper. It has no responder, so the module must decline by
  // returning false without trying to answer.
  CommandCall call;
  // `Title` is in the list because command names are matched by case: `title` is a command, this
  // is not.
  for (const char* name : {"activity_name", "scene_identifier", "set_overlay_icon", "Title"}) {
    call.command = name;
    EXPECT_FALSE(module->handle(call)) << name;
  }
}

}  // namespace
}  // namespace vorn::bridge
