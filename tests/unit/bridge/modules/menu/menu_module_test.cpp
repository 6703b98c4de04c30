/*
 * Tests the menu commands from the page's call down to the shell's menu items and back. A "new"
 * call builds an item, stores it in the caller's resource table and answers [rid, id]; later calls
 * name the item by rid and, mostly, by kind. RecordingMenuHost stands in for the platform: it
 * keeps the pop-ups it was asked for and the MenuEvents through which a test reports a chosen
 * item. That report runs through MenuHandlers to the channel the item was made with, and ends as a
 * script in the page. A menu has to be shown first, or there is no MenuEvents to report to.
 */
#include "bridge/modules/menu/menu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bridge/modules/image.h"
#include "bridge/modules/menu/menu_resources.h"
#include "bridge/modules/resources.h"
#include "fakes/fake_shell.h"
#include "shell/menu/default_menu.h"
#include "unit/bridge/command_answer.h"

namespace vorn::bridge {
namespace {

using shell::menu::ItemKind;
using shell::menu::MenuItemPtr;

// Pop-ups the core asks for, and the core's ear for chosen items.
struct RecordingMenuHost : shell::MenuHost {
  // What one popup call asked for. `at` stays empty when the page gave no position.
  struct Popup {
    std::string window;
    MenuItemPtr menu;
    std::optional<shell::LogicalPosition> at;
  };
  // The bar itself is not recorded; just the event sink is kept, as in popup.
  void showMenuBar(shell::Window&, const shell::MenuBar&, shell::MenuEvents& e) override {
    events = &e;
  }
  void popup(shell::Window& window, const MenuItemPtr& menu,
             std::optional<shell::LogicalPosition> at, shell::MenuEvents& e) override {
    popups.push_back({window.label(), menu, at});
    events = &e;
  }
  std::vector<Popup> popups;
  // Null until a menu bar or a pop-up has been shown, and owned by the caller of those methods.
  // Tests that choose an item rely on it being set.
  shell::MenuEvents* events = nullptr;
};

// The answer when a handle is valid but its kind does not support the command, as opposed to the
// "is invalid" text for an id that does not resolve.
constexpr std::string_view kUnexpected = "unexpected menu item kind";

// Holds the three modules that work on one set of resource tables: menus take image ids for icons,
// and handles are closed through the resources module.
struct MenuModuleTest : ::testing::Test {
  void SetUp() override {
    // The host and the observer are in place before any window opens or the app menu is set, so
    // nothing the shell shows or reports from then on is missed.
    shell.menus = &host;
    shell.setObserver(handlers.observer());
    testing::openTwoWindows(shell);
    // Stands for the menu an app starts with; the first set_as_app_menu has to hand it back.
    shell.setAppMenu(shell::menu::buildDefaultAppMenu("VORN", "0.1.0"));
    registry.add(makeMenuModule({shell, resources, handlers, "VORN", "0.1.0"}));
    registry.add(makeImageModule(shell, resources));
    registry.add(makeResourcesModule(shell, resources));
  }

  testing::Answer call(const std::string& command, Json body, const std::string& caller = "main") {
    return testing::invoke(registry, "plugin:menu|" + command, std::move(body), caller);
  }
  // [rid, id] of a new item, which must be made.
  Json make(const std::string& kind, Json options = Json::object(),
            const std::string& caller = "main", const std::string& handler = "__CHANNEL__:7") {
    // Each item gets a handler, channel 7 unless the test names another, even for kinds where
    // choosing makes no sense.
    auto answer = call("new", {{"kind", kind}, {"options", options}, {"handler", handler}}, caller);
    EXPECT_TRUE(answer.ok) << answer.value;
    return answer.value;
  }
  ResourceId rid(const Json& named) { return named[0].get<ResourceId>(); }
  // The item behind a handle, or null when that web view's table has none. Tables are kept per web
  // view, so an item made by "other" is not found under "main". Comparing two results tells
  // whether two handles stand for the very same item.
  MenuItemPtr item(const Json& named, const std::string& webview = "main") {
    auto found = resources.get<menus::MenuResource>(webview, rid(named));
    return found ? (*found)->item() : nullptr;
  }
  // Each item of a container as [kind, id].
  std::vector<std::pair<std::string, std::string>> listed(const Json& container,
                                                          const std::string& kind = "Menu") {
    auto answer = call("items", {{"rid", rid(container)}, {"kind", kind}});
    EXPECT_TRUE(answer.ok) << answer.value;
    std::vector<std::pair<std::string, std::string>> out;
    // The module answers the kind third and the id second; the pair turns them round.
    for (const Json& entry : answer.value) out.emplace_back(entry[2], entry[1]);
    return out;
  }
  // Plays the platform reporting a choice. The item is looked up in the table of "main" whatever
  // `window` says. A failed ASSERT returns from here but does not end the calling test.
  void choose(const Json& named, const std::string& window = "main") {
    ASSERT_NE(host.events, nullptr);
    host.events->itemActivated(*shell.window(window), item(named));
  }
  std::vector<std::string> scripts(const std::string& webview = "main") {
    return shell.fakeWebView(webview)->scripts();
  }

  RecordingMenuHost host;
  testing::FakeShell shell;
  ResourceTables resources;
  Channels channels{shell, PageScriptQueue(shell)};
  // Built from channels, which is built from shell, so the three must keep this order of
  // declaration.
  menus::MenuHandlers handlers{channels};
  ModuleRegistry registry;
};

// Each description form, told by its members, becomes its kind of item; a
// reference keeps the very item it names.
TEST_F(MenuModuleTest, DescriptionsAreReadByTheirFormsInOrder) {
  const Json check = make("Check", {{"text", "C"}, {"checked", true}, {"id", "c"}});
  // One entry per form. `text` alone gives a plain item; `checked`, `icon` or `items` beside it
  // make it a Check, an Icon or a Submenu. A pair such as {rid, "Check"} becomes a JSON array,
  // because its first element is a number and so cannot be read as an object key.
  const Json menu =
      make("Menu", {{"items",
                     {{{"item", "Separator"}},
                      {{"text", "Plain"}, {"id", "p"}},
                      {rid(check), "Check"},
                      {{"text", "A"}, {"checked", false}, {"id", "ck"}},
                      {{"text", "A"}, {"icon", "Add"}, {"id", "ic"}},
                      {{"text", "A"}, {"items", Json::array()}, {"id", "sub"}},
                      // `item` comes first: with it, the rest is a standard item's title.
                      {{"item", "Copy"}, {"text", "Copy that"}, {"checked", true}},
                      {{"item", {{"About", nullptr}}}}}}});
  const auto items = listed(menu);
  ASSERT_EQ(items.size(), 8u);
  const std::vector<std::string> kinds{"Predefined", "MenuItem", "Check",      "Check",
                                       "Icon",       "Submenu",  "Predefined", "Predefined"};
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(items[i].first, kinds[i]) << i;
  EXPECT_EQ(items[1].second, "p");
  // Equal pointers: the menu holds the item itself and not a copy, so a change through the handle
  // shows in the menu.
  EXPECT_EQ(item(menu)->items()[2], item(check));
  EXPECT_EQ(item(menu)->items()[6]->text(), "Copy that");
  // About was given null for its details and still gets a title of its own.
  EXPECT_EQ(item(menu)->items()[7]->text(), "About");
}

TEST_F(MenuModuleTest, ItemsWithoutAnIdGetFreshDecimalIds) {
  const Json first = make("MenuItem", {{"text", "A"}});
  const Json second = make("MenuItem", {{"text", "B"}});
  const auto a = first[1].get<std::string>();
  const auto b = second[1].get<std::string>();
  EXPECT_NE(a, b);
  // npos means no character other than a digit was found.
  EXPECT_EQ(a.find_first_not_of("0123456789"), std::string::npos) << a;
  EXPECT_EQ(b.find_first_not_of("0123456789"), std::string::npos) << b;
  // An id the page supplies is kept as it is.
  EXPECT_EQ(make("MenuItem", {{"text", "C"}, {"id", "mine"}})[1], "mine");
}

TEST_F(MenuModuleTest, BadInputGetsItsExactText) {
  const Json plain = make("MenuItem", {{"text", "A"}});
  const Json menu = make("Menu");
  // Made by "other", so its rid must not resolve when "main" asks for it below.
  const Json other = make("MenuItem", {{"text", "B"}}, "other");
  const std::string plainRid = std::to_string(rid(plain));
  const std::string kindsList = "`Menu`, `MenuItem`, `Predefined`, `Submenu`, `Check`, `Icon`";
  struct Case {
    std::string command;
    Json body;
    std::string text;
  };
  // A kind that differs from the stored one, such as "Check" for a MenuItem, reads like an unknown
  // id. Commands without a `kind`, such as set_checked, expect one fixed kind and answer the same
  // way. Errors inside a list give the path to the culprit: "item 0: invalid `items`: item 0:
  // invalid `item`" is the first entry of the first entry's submenu. An insert checks its position
  // even when it has no items to add, so 5 is refused for an empty menu.
  const std::vector<Case> cases{
      {"text", {{"rid", rid(menu)}, {"kind", "Menu"}}, std::string(kUnexpected)},
      {"set_checked",
       {{"rid", rid(menu)}, {"checked", true}},
       "The resource id " + std::to_string(rid(menu)) + " is invalid."},
      {"is_checked", {{"rid", rid(plain)}}, "The resource id " + plainRid + " is invalid."},
      {"text",
       {{"rid", rid(plain)}, {"kind", "Check"}},
       "The resource id " + plainRid + " is invalid."},
      {"text",
       {{"rid", rid(other)}, {"kind", "MenuItem"}},
       "The resource id " + std::to_string(rid(other)) + " is invalid."},
      {"text",
       {{"rid", rid(plain)}, {"kind", "Foo"}},
       "invalid args `kind` for command `text`: unknown variant `Foo`, expected one of " +
           kindsList},
      {"append",
       {{"rid", rid(menu)}, {"kind", "Menu"}, {"items", {{{"id", "x"}}}}},
       "invalid args `items` for command `append`: item 0: the item description fits no form: "
       "expected a reference [rid, kind], or an object with `item`, or with `text` (and "
       "`checked`, `icon` or `items`)"},
      {"append",
       {{"rid", rid(menu)}, {"kind", "Menu"}, {"items", {{{"text", "A"}, {"icon", "Nope"}}}}},
       "invalid args `items` for command `append`: item 0: invalid `icon`: unknown native icon "
       "`Nope`"},
      {"append",
       {{"rid", rid(menu)}, {"kind", "Menu"}, {"items", {{{"text", "A"}, {"checked", 1}}}}},
       "invalid args `items` for command `append`: item 0: invalid `checked`: "
       "[json.exception.type_error.302] type must be boolean, but is number"},
      {"append",
       {{"rid", rid(menu)},
        {"kind", "Menu"},
        {"items", {{{"text", "S"}, {"items", {{{"item", "Cpy"}}}}}}}},
       "invalid args `items` for command `append`: item 0: invalid `items`: item 0: invalid "
       "`item`: unknown variant `Cpy`, expected one of `Separator`, `Copy`, `Cut`, `Paste`, "
       "`SelectAll`, `Undo`, `Redo`, `Minimize`, `Maximize`, `Fullscreen`, `Hide`, `HideOthers`, "
       "`ShowAll`, `CloseWindow`, `Quit`, `Services`, `BringAllToFront`"},
      {"append",
       {{"rid", rid(menu)}, {"kind", "Menu"}, {"items", {{rid(menu), "Menu"}}}},
       std::string(kUnexpected)},
      {"append",
       {{"rid", rid(menu)},
        {"kind", "Menu"},
        {"items", {{{"text", "A"}, {"accelerator", "Ctrl+Foo"}}}}},
       "invalid accelerator \"Ctrl+Foo\": unknown key \"Foo\""},
      {"set_accelerator",
       {{"rid", rid(plain)}, {"kind", "MenuItem"}, {"accelerator", "Ctrl+A+B"}},
       "invalid accelerator \"Ctrl+A+B\": \"B\" follows the key \"A\""},
      {"new",
       {{"kind", "Predefined"}, {"options", Json::object()}, {"handler", "__CHANNEL__:1"}},
       "invalid args `options` for command `new`: missing field `item`: a Predefined item names "
       "the standard item it stands for"},
      {"new",
       {{"kind", "MenuItem"}, {"handler", "nope"}},
       "invalid args `handler` for command `new`: invalid channel value `nope`, expected a string "
       "in the `__CHANNEL__:ID` format"},
      {"popup", {{"rid", rid(menu)}, {"kind", "Menu"}, {"window", "nowhere"}}, "window not found"},
      {"set_as_window_menu", {{"rid", rid(menu)}, {"window", "nowhere"}}, "window not found"},
      {"insert",
       {{"rid", rid(menu)}, {"kind", "Menu"}, {"items", Json::array()}, {"position", 5}},
       "position 5 is out of range for a menu of 0 items"},
  };
  for (const auto& [command, body, text] : cases) {
    const auto answer = call(command, body);
    EXPECT_FALSE(answer.ok) << command << " " << body;
    EXPECT_EQ(answer.value, text) << command << " " << body;
  }
  // Nothing half-made was left behind, and the module still answers.
  EXPECT_TRUE(item(menu)->items().empty());
  // The same item was the target of the bad accelerator above, and it still resolves and keeps its
  // text.
  EXPECT_EQ(call("text", {{"rid", rid(plain)}, {"kind", "MenuItem"}}).value, "A");
}

TEST_F(MenuModuleTest, AClosedHandleIsNoLongerAnItem) {
  const Json plain = make("MenuItem", {{"text", "A"}});
  // Closing goes through another module but the same tables, so the menu module has to notice that
  // the id is gone.
  ASSERT_TRUE(testing::invoke(registry, "plugin:resources|close", Json{{"rid", rid(plain)}}).ok);
  EXPECT_EQ(call("text", {{"rid", rid(plain)}, {"kind", "MenuItem"}}).value,
            "The resource id " + std::to_string(rid(plain)) + " is invalid.");
}

TEST_F(MenuModuleTest, ContainersAddRemoveAndFindTheirItems) {
  const Json menu = make("Menu", {{"items", {{{"text", "B"}, {"id", "b"}}}}});
  const Json sub =
      make("Submenu", {{"text", "S"}, {"id", "s"}, {"items", {{{"text", "deep"}, {"id", "d"}}}}});
  const Json base{{"rid", rid(menu)}, {"kind", "Menu"}};
  // Merges the extra keys into a copy of `base`, which stays fit for the next call.
  auto with = [&](Json extra) {
    Json body = base;
    body.update(extra);
    return body;
  };
  // The list starts as [b]. Append makes it [b, s], prepend [a, b, s], and inserting x and y at 1
  // gives [a, x, y, b, s]: several items go in together and keep their order.
  ASSERT_TRUE(call("append", with({{"items", {{rid(sub), "Submenu"}}}})).ok);
  ASSERT_TRUE(call("prepend", with({{"items", {{{"text", "A"}, {"id", "a"}}}}})).ok);
  ASSERT_TRUE(
      call("insert", with({{"items", {{{"text", "X"}, {"id", "x"}}, {{"text", "Y"}, {"id", "y"}}}},
                           {"position", 1}}))
          .ok);
  using Listed = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(listed(menu), (Listed{{"MenuItem", "a"},
                                  {"MenuItem", "x"},
                                  {"MenuItem", "y"},
                                  {"MenuItem", "b"},
                                  {"Submenu", "s"}}));

  // "d" sits inside the submenu and not in the menu itself, so get has to search nested containers
  // too. The handle it answers is usable at once, as the text call shows.
  auto got = call("get", with({{"id", "d"}}));
  ASSERT_TRUE(got.ok) << got.value;
  EXPECT_EQ(got.value[1], "d");
  EXPECT_EQ(call("text", {{"rid", got.value[0]}, {"kind", "MenuItem"}}).value, "deep");
  // Finding nothing is a null answer and not an error.
  EXPECT_EQ(call("get", with({{"id", "none"}})).value, nullptr);

  auto removed = call("remove_at", with({{"position", 1}}));
  ASSERT_TRUE(removed.ok);
  EXPECT_EQ(removed.value[1], "x");
  EXPECT_EQ(removed.value[2], "MenuItem");
  // Four items are left, so 9 is past the end. remove_at answers null for that, while insert
  // treats a position out of range as an error.
  EXPECT_EQ(call("remove_at", with({{"position", 9}})).value, nullptr);
  ASSERT_TRUE(call("remove", with({{"item", {rid(sub), "Submenu"}}})).ok);
  EXPECT_EQ(listed(menu), (Listed{{"MenuItem", "a"}, {"MenuItem", "y"}, {"MenuItem", "b"}}));
  // The handle is still good after the removal; what fails is that the menu no longer holds the
  // item.
  EXPECT_EQ(call("remove", with({{"item", {rid(sub), "Submenu"}}})).value,
            "the item is not in this menu");
  // A submenu cannot take in a menu that holds it.
  ASSERT_TRUE(call("append", with({{"items", {{rid(sub), "Submenu"}}}})).ok);
  // The shortest loop is tried: the submenu into itself. Letting it in would make any walk through
  // the nested items endless.
  EXPECT_EQ(
      call("append", {{"rid", rid(sub)}, {"kind", "Submenu"}, {"items", {{rid(sub), "Submenu"}}}})
          .value,
      "a menu cannot hold itself or a menu that holds it");
}

TEST_F(MenuModuleTest, ItemStateReadAndWritten) {
  const Json check = make("Check", {{"text", "&Wrap"}, {"checked", false}});
  const Json plain =
      make("MenuItem", {{"text", "A"}, {"enabled", false}, {"accelerator", "CmdOrCtrl+K"}});
  const Json icon = make("Icon", {{"text", "I"}, {"icon", "Folder"}});
  const Json c{{"rid", rid(check)}, {"kind", "Check"}};
  EXPECT_EQ(call("text", c).value, "&Wrap");
  ASSERT_TRUE(
      call("set_text", {{"rid", rid(check)}, {"kind", "Check"}, {"text", "Wrap lines"}}).ok);
  // Read from the item and not through the command, so the setter is shown to change the real
  // item.
  EXPECT_EQ(item(check)->text(), "Wrap lines");
  EXPECT_EQ(call("is_enabled", {{"rid", rid(plain)}, {"kind", "MenuItem"}}).value, false);
  ASSERT_TRUE(
      call("set_enabled", {{"rid", rid(plain)}, {"kind", "MenuItem"}, {"enabled", true}}).ok);
  EXPECT_TRUE(item(plain)->enabled());
  EXPECT_TRUE(item(plain)->accelerator().has_value());
  // Leaving `accelerator` out clears the one the item was made with.
  ASSERT_TRUE(call("set_accelerator", {{"rid", rid(plain)}, {"kind", "MenuItem"}}).ok);
  EXPECT_FALSE(item(plain)->accelerator().has_value());
  EXPECT_EQ(call("is_checked", {{"rid", rid(check)}}).value, false);
  ASSERT_TRUE(call("set_checked", {{"rid", rid(check)}, {"checked", true}}).ok);
  EXPECT_EQ(call("is_checked", {{"rid", rid(check)}}).value, true);

  // Icons: a standard one by name, pixels from an image handle, or none.
  EXPECT_EQ(std::get<shell::menu::NativeIcon>(*item(icon)->itemIcon()).name, "Folder");
  // 2 x 2 pixels of 4 bytes make the 16 values given here.
  auto image =
      testing::invoke(registry, "plugin:image|new",
                      Json{{"rgba", std::vector<int>(16, 200)}, {"width", 2}, {"height", 2}});
  ASSERT_TRUE(image.ok);
  // The same `icon` key takes a name, as in "Folder" above, or a number, which is read as the rid
  // of an image of the caller.
  ASSERT_TRUE(
      call("set_icon", Json{{"rid", rid(icon)}, {"kind", "Icon"}, {"icon", image.value}}).ok);
  EXPECT_EQ(std::get<shell::RgbaImage>(*item(icon)->itemIcon()).width, 2u);
  ASSERT_TRUE(call("set_icon", {{"rid", rid(icon)}, {"kind", "Icon"}}).ok);
  // A set_icon without an `icon` removes it, so the item's icon is empty and no longer the image.
  EXPECT_FALSE(item(icon)->itemIcon().has_value());
  // The rid and the kind match here, so the handle resolves; a plain item just has no icon to set.
  EXPECT_EQ(call("set_icon", {{"rid", rid(plain)}, {"kind", "MenuItem"}}).value, kUnexpected);
}

// The id reaches the channel of the page that made the item; a check item
// has flipped by then.
TEST_F(MenuModuleTest, ChosenItemsSendTheirIdOnTheirChannel) {
  const Json plain = make("MenuItem", {{"text", "A"}, {"id", "open"}}, "main", "__CHANNEL__:41");
  const Json menu = make(
      "Menu", {{"items",
                {{{"text", "W"}, {"checked", false}, {"id", "wrap"}, {"handler", "__CHANNEL__:42"}},
                 {{"text", "quiet"}, {"id", "q"}}}}});
  // `plain` is not part of this menu. The pop-up is needed to give the host its MenuEvents,
  // without which choose would fail.
  ASSERT_TRUE(call("popup", {{"rid", rid(menu)}, {"kind", "Menu"}}).ok);
  choose(plain);
  // The message names channel 41, index 0 as the first on that channel, and the item's id.
  EXPECT_EQ(scripts().back(), "window.__KOVRA_INTERNALS__.runCallbacks([2,41,0,\"open\"])");
  const MenuItemPtr wrap = item(menu)->items()[0];
  // Items described inside a menu have no handle of their own here, so the event is raised with
  // the pointer and not through choose.
  host.events->itemActivated(*shell.window("main"), wrap);
  EXPECT_TRUE(wrap->checked());
  EXPECT_EQ(scripts().back(), "window.__KOVRA_INTERNALS__.runCallbacks([2,42,0,\"wrap\"])");
  const auto before = scripts().size();
  host.events->itemActivated(*shell.window("main"), item(menu)->items()[1]);
  EXPECT_EQ(scripts().size(), before) << "an item without a handler sends nothing";
  EXPECT_TRUE(scripts("other").empty());
}

// Items that name one channel share its stream: the page orders messages by
// their index, so each channel counts once, across all its items.
TEST_F(MenuModuleTest, ItemsOfOneChannelShareItsStream) {
  const Json menu = make("Menu", {{"items",
                                   {{{"text", "A"}, {"id", "a"}, {"handler", "__CHANNEL__:5"}},
                                    {{"text", "B"}, {"id", "b"}, {"handler", "__CHANNEL__:5"}}}}});
  ASSERT_TRUE(call("popup", {{"rid", rid(menu)}, {"kind", "Menu"}}).ok);
  // B is chosen first and gets index 0; A follows with index 1, although it is A's first message.
  // Two counters would send index 0 twice on one channel.
  host.events->itemActivated(*shell.window("main"), item(menu)->items()[1]);
  host.events->itemActivated(*shell.window("main"), item(menu)->items()[0]);
  const auto sent = scripts();
  // Guards the subtraction below: with fewer than two scripts, size() - 2 would wrap round to a
  // huge index.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[sent.size() - 2], "window.__KOVRA_INTERNALS__.runCallbacks([2,5,0,\"b\"])");
  EXPECT_EQ(sent.back(), "window.__KOVRA_INTERNALS__.runCallbacks([2,5,1,\"a\"])");
}

TEST_F(MenuModuleTest, AReplacedDocumentHearsNothingMeantForThePageBefore) {
  const Json plain = make("MenuItem", {{"text", "A"}}, "main", "__CHANNEL__:41");
  // A single item cannot be popped up, so it is put into a menu first; popping that up supplies
  // the MenuEvents.
  EXPECT_EQ(call("popup", {{"rid", rid(plain)}, {"kind", "MenuItem"}}).value, kUnexpected);
  const Json menu = make("Menu", {{"items", {{rid(plain), "MenuItem"}}}});
  ASSERT_TRUE(call("popup", {{"rid", rid(menu)}, {"kind", "Menu"}}).ok);
  // Two items were made with a handler, but one is counted: the container's own is not kept.
  EXPECT_EQ(handlers.size(), 1u);
  // Reports by hand that "main" has loaded a new document, which drops the handlers its former
  // page had registered.
  handlers.observer()(shell::DocumentCommitted{"main"});
  EXPECT_EQ(handlers.size(), 0u);
  const auto before = scripts().size();
  // The handle still resolves, so the choice is reported as before; it is the missing handler that
  // keeps the new page from hearing it.
  choose(plain);
  EXPECT_EQ(scripts().size(), before);
}

TEST_F(MenuModuleTest, AppMenuAnswersThePreviousOneFirstTheDefault) {
  const Json first = make("Menu", {{"id", "first"}});
  const Json second = make("Menu", {{"id", "second"}});
  auto answer = call("set_as_app_menu", {{"rid", rid(first)}});
  ASSERT_TRUE(answer.ok) << answer.value;
  // The default menu was not made by the page, so the answer gives it a handle in the caller's
  // table, which can be used like one from "new".
  const Json previous = answer.value;
  EXPECT_EQ(item(previous)->items().size(), 6u);
  EXPECT_NE(item(previous)->find(std::string(shell::menu::kWindowMenuId)), nullptr);
  EXPECT_EQ(shell.appMenu(), item(first));
  answer = call("set_as_app_menu", {{"rid", rid(second)}});
  // Each call answers the menu it replaces: the default for `first`, `first` for `second`, and
  // `second` when the default is put back.
  EXPECT_EQ(answer.value[1], "first");
  EXPECT_EQ(item(answer.value), item(first));
  EXPECT_EQ(call("set_as_app_menu", {{"rid", rid(previous)}}).value[1], "second");
  // A submenu is not a menu bar.
  const Json sub = make("Submenu", {{"text", "S"}});
  EXPECT_EQ(call("set_as_app_menu", {{"rid", rid(sub)}}).value,
            "The resource id " + std::to_string(rid(sub)) + " is invalid.");
}

TEST_F(MenuModuleTest, WindowMenusBelongToTheirWindow) {
  const Json own = make("Menu", {{"id", "own"}});
  const Json next = make("Menu", {{"id", "next"}});
  // Without `window` the caller's own window is meant, here "main". It had no menu before, so the
  // answer is null.
  EXPECT_EQ(call("set_as_window_menu", {{"rid", rid(own)}}).value, nullptr);
  EXPECT_EQ(shell.windowMenu(*shell.window("main")), item(own));
  EXPECT_EQ(shell.windowMenu(*shell.window("other")), nullptr);
  auto answer = call("set_as_window_menu", {{"rid", rid(next)}, {"window", "main"}});
  EXPECT_EQ(answer.value[1], "own");
  // Moving `own` to another window works because `next` has already taken its place in "main".
  ASSERT_TRUE(call("set_as_window_menu", {{"rid", rid(own)}, {"window", "other"}}).ok);
  EXPECT_EQ(shell.windowMenu(*shell.window("other")), item(own));
  EXPECT_NE(shell.appMenu(), item(own));
}

TEST_F(MenuModuleTest, PopupOverTheCallersWindowOrTheOneNamed) {
  const Json menu = make("Menu", {{"items", {{{"text", "A"}}}}});
  // With a scale of 2, the physical position 40, 10 becomes 20, 5 in the logical units the host is
  // given. The scale is that of the window named, not of the caller's.
  shell.fakeWindow("other")->scale = 2;
  ASSERT_TRUE(call("popup", {{"rid", rid(menu)}, {"kind", "Menu"}}).ok);
  ASSERT_TRUE(call("popup", {{"rid", rid(menu)},
                             {"kind", "Menu"},
                             {"window", "other"},
                             {"at", {{"Physical", {{"x", 40}, {"y", 10}}}}}})
                  .ok);
  // ASSERT, because the lines below index both pop-ups.
  ASSERT_EQ(host.popups.size(), 2u);
  EXPECT_EQ(host.popups[0].window, "main");
  EXPECT_FALSE(host.popups[0].at.has_value());
  EXPECT_EQ(host.popups[1].window, "other");
  ASSERT_TRUE(host.popups[1].at.has_value());
  EXPECT_EQ(host.popups[1].at->x, 20);
  EXPECT_EQ(host.popups[1].at->y, 5);
  EXPECT_EQ(host.popups[1].menu, item(menu));
}

TEST_F(MenuModuleTest, DefaultMenuAndTheWindowAndHelpSubmenus) {
  const Json menu = make("Menu");
  auto created = call("create_default", Json::object());
  ASSERT_TRUE(created.ok);
  EXPECT_EQ(item(created.value)->items().size(), 6u);
  // The first submenu bears the app name that SetUp passed to makeMenuModule.
  EXPECT_EQ(item(created.value)->items()[0]->text(), "VORN");
  const Json windows = make("Submenu", {{"text", "Windows"}});
  EXPECT_EQ(call("set_as_windows_menu_for_nsapp", {{"rid", rid(windows)}}).value, nullptr);
  // Both commands take a Submenu. A Menu handle counts as an unknown id there, just as a Submenu
  // does for set_as_app_menu.
  EXPECT_EQ(call("set_as_help_menu_for_nsapp", {{"rid", rid(menu)}}).value,
            "The resource id " + std::to_string(rid(menu)) + " is invalid.");
}

}  // namespace
}  // namespace vorn::bridge
