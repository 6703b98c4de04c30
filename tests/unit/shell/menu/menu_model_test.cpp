// The menu model: ids, texts, nesting and change notices; the default
// application menu; and the core's side of the menus (installing, the
// standard actions it carries out).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fakes/fake_shell.h"
#include "shell/menu/default_menu.h"
#include "shell/menu/menu_item.h"
#include "shell/menu/mnemonic.h"

namespace vorn::shell::menu {
namespace {

TEST(MenuModel, ItemsWithoutAnIdGetFreshDecimalIds) {
  std::set<std::string> ids;
  for (int i = 0; i < 5; ++i) ids.insert(MenuItem::normal("A")->id());
  ids.insert(MenuItem::menu()->id());
  ids.insert(MenuItem::separator()->id());
  // A set drops duplicates, so seven entries from five normal items, one menu and one separator
  // mean that no kind reuses an id another kind drew.
  EXPECT_EQ(ids.size(), 7u);
  for (const auto& id : ids) {
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
    EXPECT_NE(id, "0");
  }
  // An id given by the caller is kept as it is and need not be a number.
  EXPECT_EQ(MenuItem::normal("A", {}, "mine")->id(), "mine");
}

TEST(MenuModel, ContainersInsertRemoveAndFindTheirItems) {
  auto menu = MenuItem::menu();
  auto a = MenuItem::normal("A", {}, "a");
  auto b = MenuItem::check("B", true, {}, "b");
  auto c = MenuItem::separator();
  // The three ways of adding lead to one list: append gives {a}, prepend gives {b, a}, and
  // inserting at 1 puts the separator between them, {b, c, a}.
  ASSERT_TRUE(menu->append(a));
  ASSERT_TRUE(menu->prepend(b));
  ASSERT_TRUE(menu->insert(c, 1));
  EXPECT_EQ(menu->items(), (std::vector<MenuItemPtr>{b, c, a}));
  // With three items held, position 4 is refused and the list stays as it was; the index checks
  // below count on that.
  EXPECT_EQ(menu->insert(MenuItem::normal("X"), 4).error(), MenuError::PositionOutOfRange);
  EXPECT_EQ(menu->find("a"), a);
  EXPECT_EQ(menu->find("nope"), nullptr);

  // The removed item is handed back to the caller. Only b and a are left, so index 2 is out of
  // range in the next call.
  auto removed = menu->removeAt(1);
  ASSERT_TRUE(removed);
  EXPECT_EQ(*removed, c);
  EXPECT_EQ(menu->removeAt(2).error(), MenuError::PositionOutOfRange);
  // This removal goes by item instead of position. Repeating it is an error, not a silent success,
  // because b is no longer a child.
  ASSERT_TRUE(menu->remove(*b));
  EXPECT_EQ(menu->remove(*b).error(), MenuError::NotAChild);
  EXPECT_EQ(menu->items(), std::vector<MenuItemPtr>{a});
}

TEST(MenuModel, NestingRules) {
  auto menu = MenuItem::menu();
  auto outer = MenuItem::submenu("Outer");
  auto inner = MenuItem::submenu("Inner", "inner");
  ASSERT_TRUE(menu->append(outer));
  ASSERT_TRUE(outer->append(inner));
  // findBelow searches nested submenus as well, while find looks only at the container's own
  // items.
  EXPECT_EQ(menu->findBelow("inner"), inner);
  EXPECT_EQ(menu->find("inner"), nullptr);

  // A menu is a root and cannot become an item of another container; nesting takes a submenu.
  EXPECT_EQ(outer->append(MenuItem::menu()).error(), MenuError::MenuNotNestable);
  // Outer already holds inner, so this append would close a circle. The refusal has to look
  // through everything below the new item, not just compare it with the container, which would
  // catch only the next case.
  EXPECT_EQ(inner->append(outer).error(), MenuError::NestedInItself);
  EXPECT_EQ(inner->append(inner).error(), MenuError::NestedInItself);
  EXPECT_EQ(MenuItem::normal("A")->append(MenuItem::normal("B")).error(), MenuError::NotAContainer);
}

TEST(MenuModel, ChangesOfAnItemOrOfAContainersItemsAreAnnounced) {
  auto submenu = MenuItem::submenu("S");
  auto item = MenuItem::check("C", false);
  int itemChanges = 0;
  int submenuChanges = 0;
  {
    // The values returned by subscribe hold the subscriptions, so they need names that live to the
    // end of the block. Dropping them earlier would leave the counters short.
    auto onItem = item->subscribe([&] { ++itemChanges; });
    auto onSubmenu = submenu->subscribe([&] { ++submenuChanges; });
    ASSERT_TRUE(submenu->append(item));
    item->setChecked(true);
    item->setText("D");
    item->setEnabled(false);
    item->setAccelerator(parseAccelerator("Ctrl+D").value());
    // The four setters give one notice each, and being appended gives the item none. The submenu
    // counts only the append: changes inside a child are not passed up to its container.
    EXPECT_EQ(itemChanges, 4);
    EXPECT_EQ(submenuChanges, 1);
  }
  item->setText("E");  // the subscriptions have ended
  EXPECT_EQ(itemChanges, 4);
  EXPECT_TRUE(item->checked());
  EXPECT_FALSE(item->enabled());
  EXPECT_EQ(item->text(), "E");
}

TEST(MenuModel, MnemonicMarksInShownAndUnderlinedTexts) {
  struct Case {
    std::string stored, shown, underlined;
  };
  // A single & marks the next letter and && stands for a plain &. The underlined form marks with _
  // instead, so a real underscore is doubled there. In "&Save && &Quit" the first mark becomes _,
  // the pair becomes &, and the second mark is dropped, since only one letter gets underlined. An
  // & at the very end marks nothing and disappears.
  const Case cases[] = {
      {"C&lose Window", "Close Window", "C_lose Window"},
      {"Select &All", "Select All", "Select _All"},
      {"Salt && Pepper", "Salt & Pepper", "Salt & Pepper"},
      {"&Save && &Quit", "Save & Quit", "_Save & Quit"},
      {"snake_case", "snake_case", "snake__case"},
      {"Trailing&", "Trailing", "Trailing"},
      {"Undo", "Undo", "Undo"},
  };
  for (const auto& [stored, shown, underlined] : cases) {
    EXPECT_EQ(shownText(stored), shown) << stored;
    EXPECT_EQ(underlinedText(stored), underlined) << stored;
  }
}

TEST(MenuModel, StandardTitlesNameTheApplicationTrimmed) {
  EXPECT_EQ(predefinedText(PredefinedAction::Quit, "VORN"), "Quit VORN");
  // Blanks and tabs after the name are cut before it joins the title.
  EXPECT_EQ(predefinedText(PredefinedAction::About, "VORN \t"), "About VORN");
  // With an empty name the title is the bare verb, without a space left at its end.
  EXPECT_EQ(predefinedText(PredefinedAction::Hide, ""), "Hide");
  EXPECT_EQ(predefinedText(PredefinedAction::CloseWindow, "VORN"), "C&lose Window");
  // Names are matched by exact case, and an unknown one gives nullopt instead of a default.
  EXPECT_EQ(predefinedFromName("SelectAll"), PredefinedAction::SelectAll);
  EXPECT_EQ(predefinedFromName("selectall"), std::nullopt);
  EXPECT_EQ(nativeIconFromName("TrashFull")->name, "TrashFull");
  EXPECT_EQ(nativeIconFromName("Trash"), std::nullopt);
}

// One line per item: its stored text, "-" for a separator.
std::vector<std::string> texts(const MenuItemPtr& container) {
  std::vector<std::string> out;
  // Only the container's direct items are listed; a submenu appears as its own title.
  for (const auto& item : container->items())
    out.push_back(item->isSeparator() ? "-" : item->text());
  return out;
}

TEST(DefaultAppMenu, SixSubmenusWithTheirItemsAndFixedIds) {
  auto menu = buildDefaultAppMenu("VORN", "0.1.0");
  ASSERT_EQ(menu->kind(), ItemKind::Menu);
  // Whole lists are compared, so an added, dropped or moved item fails here. The order also
  // carries the indexes used below: 3 is View, 4 is Window and 5 is Help.
  EXPECT_EQ(texts(menu),
            (std::vector<std::string>{"VORN", "File", "Edit", "View", "Window", "Help"}));
  const auto& subs = menu->items();
  EXPECT_EQ(texts(subs[0]),
            (std::vector<std::string>{"About VORN", "-", "Services", "-", "Hide VORN",
                                      "Hide Others", "-", "Quit VORN"}));
  EXPECT_EQ(texts(subs[1]), std::vector<std::string>{"C&lose Window"});
  EXPECT_EQ(texts(subs[2]), (std::vector<std::string>{"Undo", "Redo", "-", "Cu&t", "&Copy",
                                                      "&Paste", "Select &All"}));
  EXPECT_EQ(texts(subs[3]), std::vector<std::string>{"Toggle Full Screen"});
  EXPECT_EQ(texts(subs[4]), (std::vector<std::string>{"&Minimize", "Zoom", "-", "C&lose Window"}));
  EXPECT_TRUE(subs[5]->items().empty());
  // These two ids are fixed, unlike the generated ones, because the core finds both submenus by id
  // when it fills a menu bar.
  EXPECT_EQ(subs[4]->id(), kWindowMenuId);
  EXPECT_EQ(subs[5]->id(), kHelpMenuId);
  // The item titled "Zoom" carries the Maximize action, so title and action name differ.
  EXPECT_EQ(subs[4]->items()[1]->action(), PredefinedAction::Maximize);
  const auto& about = subs[0]->items()[0]->about();
  ASSERT_TRUE(about);
  EXPECT_EQ(about->name, "VORN");
  EXPECT_EQ(about->version, "0.1.0");
  for (const auto& sub : subs) {
    EXPECT_TRUE(sub->enabled());
    // Separators count as predefined items too, which is why this holds for the "-" entries.
    for (const auto& item : sub->items()) EXPECT_EQ(item->kind(), ItemKind::Predefined);
  }
}

TEST(InstalledAppMenu, TheDefaultWithReloadFirstInView) {
  auto installed = buildInstalledAppMenu("VORN", "0.1.0");
  auto plain = buildDefaultAppMenu("VORN", "0.1.0");
  ASSERT_EQ(installed->items().size(), plain->items().size());
  // The expected texts come from the default menu itself, so a change there needs no second edit
  // here. Only index 3, View, differs: {"&Reload", "Toggle Full Screen"}.
  for (std::size_t i = 0; i < plain->items().size(); ++i) {
    auto expected = texts(plain->items()[i]);
    if (i == 3) expected.insert(expected.begin(), "&Reload");
    EXPECT_EQ(texts(installed->items()[i]), expected) << texts(plain)[i];
  }
  EXPECT_EQ(installed->items()[3]->items()[0]->action(), PredefinedAction::Reload);
}

// The menu bars the core asks for, and a way to choose their items.
struct RecordingMenuHost : MenuHost {
  // The address of the events object is kept so that a test can choose an item long after
  // showMenuBar has returned.
  struct Shown {
    std::string window;
    MenuBar bar;
    MenuEvents* events;
  };
  struct Popup {
    std::string window;
    MenuItemPtr menu;
    std::optional<LogicalPosition> at;
  };
  std::vector<Shown> shown;
  std::vector<Popup> popups;
  void showMenuBar(Window& window, const MenuBar& bar, MenuEvents& events) override {
    shown.push_back({window.label(), bar, &events});
  }
  void popup(Window& window, const MenuItemPtr& menu, std::optional<LogicalPosition> at,
             MenuEvents&) override {
    popups.push_back({window.label(), menu, at});
  }
};

class CoreMenus : public ::testing::Test {
 protected:
  // The host has to be in place before a test sets a menu or opens a window, or those showings
  // would go unrecorded.
  void SetUp() override { shell.menus = &host; }
  testing::FakeWindow& open(const std::string& label) {
    WindowSpec window;
    window.label = label;
    WebViewSpec view;
    view.label = label;
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns one.
    EXPECT_TRUE(shell.createWindow(window, view));
    return *shell.fakeWindow(label);
  }
  void choose(const std::string& window, PredefinedAction action) {
    // At least one menu bar must have been shown before, since back() on an empty vector is
    // undefined. The latest events object serves for each window, as the window is passed along
    // with the action.
    auto& events = *host.shown.back().events;
    events.standardAction(*shell.window(window), action);
  }
  // Members are destroyed in reverse order, so the host, declared first, outlives the shell that
  // points to it.
  RecordingMenuHost host;
  testing::FakeShell shell;
};

TEST_F(CoreMenus, TheAppMenuIsShownByEveryWindowAndAnswersThePreviousOne) {
  auto first = buildDefaultAppMenu("VORN", "0.1.0");
  // There was no earlier menu, so null comes back. No window is open yet either, and the host
  // hears nothing until one is.
  EXPECT_EQ(shell.setAppMenu(first), nullptr);
  open("main");
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].window, "main");
  EXPECT_EQ(host.shown[0].bar.menu, first);
  EXPECT_EQ(host.shown[0].bar.windowsMenu, first->find(std::string(kWindowMenuId)));
  EXPECT_EQ(host.shown[0].bar.helpMenu, first->find(std::string(kHelpMenuId)));

  open("second");
  auto own = MenuItem::menu();
  EXPECT_EQ(shell.setAppMenu(own), first);
  EXPECT_EQ(shell.appMenu(), own);
  // Opening the two windows gave one showing each, and the exchange adds two more.
  ASSERT_EQ(host.shown.size(), 4u);  // both windows show the new one
  EXPECT_EQ(host.shown[3].bar.menu, own);
  // The new menu has no item with the fixed id, so the bar's entry stays null.
  EXPECT_EQ(host.shown[3].bar.windowsMenu, nullptr);
}

TEST_F(CoreMenus, StandardActionsOnTheWindowWhoseMenuWasUsed) {
  shell.setAppMenu(buildDefaultAppMenu("VORN", "0.1.0"));
  auto& main = open("main");
  auto& other = open("other");
  choose("main", PredefinedAction::Minimize);
  choose("main", PredefinedAction::Maximize);
  EXPECT_EQ(main.performed,
            (std::vector<WindowAction>{WindowAction::Minimize, WindowAction::Maximize}));
  // Maximize works as a switch: chosen again on a maximized window, it undoes itself.
  choose("main", PredefinedAction::Maximize);
  EXPECT_EQ(main.performed.back(), WindowAction::Unmaximize);
  choose("main", PredefinedAction::Fullscreen);
  EXPECT_TRUE(main.toggles[WindowToggle::Fullscreen]);
  EXPECT_TRUE(other.performed.empty());

  // The other window is marked visible so that its change can be seen. Hide is chosen in main but
  // applies to the whole application.
  other.states[WindowState::Visible] = true;
  choose("main", PredefinedAction::Hide);
  EXPECT_EQ(shell.visibilityRequests, std::vector<bool>{false});
  EXPECT_FALSE(other.states[WindowState::Visible]);

  // Close Window is the window's close request: with nobody keeping it, it goes.
  choose("other", PredefinedAction::CloseWindow);
  EXPECT_EQ(shell.window("other"), nullptr);
  // Main is still open, so closing the other window does not end the loop.
  EXPECT_TRUE(shell.loopRunning());
  choose("main", PredefinedAction::Quit);
  EXPECT_FALSE(shell.loopRunning());
  EXPECT_NE(shell.window("main"), nullptr);  // Quit asks no window
}

}  // namespace
}  // namespace vorn::shell::menu
