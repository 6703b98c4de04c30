/*
 * Carries out the menu commands of pages. Arguments are decoded first, then the work is handed to
 * the UI thread, where the item is looked up in the calling web view's table by its id and kind,
 * and changed or read. `new` and `create_default` put an item into that table and reply with its
 * id, which the other commands take. Adding items goes through ItemBuilder, whose noted handlers
 * are registered once the items are in place. The commands share one Context, whose shell, tables
 * and handlers must outlive the module.
 */
#include "bridge/modules/menu/menu.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "bridge/dispatch/command_module.h"
#include "bridge/dispatch/forms/value_forms.h"
#include "bridge/dispatch/ui_hand_off.h"
#include "bridge/modules/menu/item_builder.h"
#include "bridge/modules/menu/item_description.h"
#include "bridge/modules/menu/menu_resources.h"
#include "bridge/modules/window/window_geometry.h"
#include "bridge/modules/window/window_target.h"
#include "shell/menu/default_menu.h"

namespace vorn::bridge {
namespace {

using menus::ItemBuilder;
using menus::ItemDescription;
using menus::ItemKind;
using menus::MenuItemPtr;
using shell::menu::MenuItem;

// What every command's work reaches through; the module owns one and the
// commands share it.
struct Context {
  // The three pointers are not owned; they point at the objects the module was set up with.
  shell::Shell* shell;
  ResourceTables* tables;
  menus::MenuHandlers* handlers;
  // The name and version are used only to build the default menu.
  std::string appName;
  std::string appVersion;
};
using ContextPtr = std::shared_ptr<const Context>;

// These lists say which kinds a command accepts. Any other kind is refused before the work goes to
// the UI thread.
constexpr std::initializer_list<ItemKind> kContainers = {ItemKind::Menu, ItemKind::Submenu};
// Leaves out Menu: a top-level menu has no text of its own.
constexpr std::initializer_list<ItemKind> kTitled = {
    ItemKind::Normal, ItemKind::Predefined, ItemKind::Submenu, ItemKind::Check, ItemKind::Icon};
// Leaves out Predefined as well as Menu, in line with the forms: neither can be given an enabled
// state when it is made.
constexpr std::initializer_list<ItemKind> kEnableable = {ItemKind::Normal, ItemKind::Submenu,
                                                         ItemKind::Check, ItemKind::Icon};
// The kinds whose forms carry an accelerator; a submenu has none.
constexpr std::initializer_list<ItemKind> kWithShortcut = {ItemKind::Normal, ItemKind::Check,
                                                           ItemKind::Icon};
constexpr std::initializer_list<ItemKind> kWithIcon = {ItemKind::Submenu, ItemKind::Icon};

// The reply of commands that have nothing to tell: JSON null, which is a success.
Reply done() {
  return Json(nullptr);
}

// Menus belong to the UI thread; the work runs there, at once when the call
// is already on it.
template <typename Work>
Reply onUi(const Context& context, Work work) {
  // Two layers of failure meet here: the outer one is a hand-off that did not work, the inner one
  // is the reply of the work itself. Both come out as one Reply.
  auto reply = runOnUiFor(*context.shell, std::move(work));
  if (!reply) return std::unexpected(std::move(reply.error()));
  return std::move(*reply);
}

// A command on the item `rid` of `kind`, one of `kinds`:
// `fn(context, webview, item, values...)` on the UI thread.
template <typename Fn, typename... Specs>
CommandSpec itemCommand(ContextPtr context, std::string name, std::initializer_list<ItemKind> kinds,
                        Fn fn, Specs... specs) {
  // The kinds are copied into a vector because an initializer_list does not own its elements, and
  // the command lives longer than this call.
  return declare(
      std::move(name), Runs::OnCaller,
      [context, accepted = std::vector<ItemKind>(kinds), fn](
          const CommandCall& call, ResourceId rid, ItemKind kind, auto... values) -> Reply {
        if (std::ranges::find(accepted, kind) == accepted.end()) {
          return std::unexpected(std::string(menus::kUnexpectedKind));
        }
        // The work takes copies of the label, the ids and the values and shares the context, so it
        // needs nothing from the call once it runs on the UI thread. The lookup happens there too,
        // right before the item is used.
        return onUi(
            *context,
            [context, webview = call.request.webviewLabel, rid, kind, fn, values...]() -> Reply {
              auto item = menus::findItem(*context->tables, webview, rid, kind);
              if (!item) return std::unexpected(std::move(item.error()));
              return fn(*context, webview, *item, values...);
            });
      },
      args::required<ResourceId>("rid"), args::required<ItemKind>("kind"), specs...);
}

// A command on the item `rid`, which must be of `kind`.
template <typename Fn, typename... Specs>
CommandSpec ridCommand(ContextPtr context, std::string name, Runs runs, ItemKind kind, Fn fn,
                       Specs... specs) {
  // The page sends no kind here; the command fixes it, and the lookup is made with that one.
  // `runs` says where the command starts, but the work reaches the UI thread in either case.
  return declare(
      std::move(name), runs,
      [context, kind, fn](const CommandCall& call, ResourceId rid, auto... values) -> Reply {
        return onUi(
            *context,
            [context, webview = call.request.webviewLabel, rid, kind, fn, values...]() -> Reply {
              auto item = menus::findItem(*context->tables, webview, rid, kind);
              if (!item) return std::unexpected(std::move(item.error()));
              return fn(*context, webview, *item, values...);
            });
      },
      args::required<ResourceId>("rid"), specs...);
}

// Registers the handlers of items that the user can choose; containers and
// standard items never report.
std::expected<void, std::string> registerHandler(const Context& context, const MenuItemPtr& item,
                                                 const menus::ChannelArg& channel,
                                                 const std::string& webview) {
  const ItemKind kind = item->kind();
  // `new` demands a handler for every kind, so one given for a menu, submenu or standard item ends
  // here: it is dropped and reported as a success.
  if (kind != ItemKind::Normal && kind != ItemKind::Check && kind != ItemKind::Icon) return {};
  return context.handlers->add(item, channel.text, webview);
}

std::expected<void, std::string> registerHandlers(const Context& context,
                                                  const ItemBuilder& builder,
                                                  const std::string& webview) {
  for (const auto& [item, channel] : builder.handlers()) {
    // Stops at the first refusal; handlers registered before it stay registered.
    if (auto added = registerHandler(context, item, channel, webview); !added) return added;
  }
  return {};
}

// Builds `descriptions` and inserts them from `position` on; on a refusal
// the items inserted so far are taken out again.
Reply insertItems(const Context& context, const std::string& webview, const MenuItemPtr& container,
                  const std::vector<ItemDescription>& descriptions, std::size_t position) {
  const std::size_t count = container->items().size();
  // A position equal to the count is allowed and means the end: with 3 items, 3 is accepted and 4
  // refused. Checked before the build, so a bad position fails without any lookup.
  if (position > count) {
    return std::unexpected(
        menus::menuErrorText(shell::menu::MenuError::PositionOutOfRange, position, count));
  }
  // Lives until the end of the function because its list of handlers is read after the inserting.
  ItemBuilder builder(*context.tables, webview);
  auto built = builder.buildAll(descriptions);
  if (!built) return std::unexpected(std::move(built.error()));
  for (std::size_t i = 0; i < built->size(); ++i) {
    // Adding `i` keeps the given order: two items inserted at position 1 land at 1 and 2.
    if (auto added = container->insert((*built)[i], position + i); !added) {
      // The `i` items already inserted sit side by side from `position` on, and each removal moves
      // the next one down to it. Removing at the same position `i` times therefore takes out just
      // those and leaves the older items in their order.
      for (std::size_t undo = 0; undo < i; ++undo) (void)container->removeAt(position);
      return std::unexpected(menus::menuErrorText(added.error(), position + i, count + i));
    }
  }
  // Comes after the last insert, so the undo above never has handlers to take back.
  if (auto registered = registerHandlers(context, builder, webview); !registered) {
    return std::unexpected(std::move(registered.error()));
  }
  return done();
}

// `name` chooses the shape of the reply: ridIdAndKind for items within a container, ridAndId for
// top-level menus, whose kind the page already knows.
Reply nameOrNull(const Context& context, const std::string& webview, const MenuItemPtr& item,
                 Json (*name)(ResourceId, const MenuItemPtr&)) {
  return menus::nameOrNull(*context.tables, webview, item, name);
}

CommandSpec newCommand(ContextPtr context) {
  return declare(
      "new", Runs::OnCaller,
      [context](const CommandCall& call, ItemKind kind, std::optional<Json> options,
                menus::ChannelArg handler) -> Reply {
        // The options arrive as raw JSON because their members depend on `kind`. Leaving them out
        // counts as an empty object, so a Predefined item without options fails over its missing
        // `item`. All this is settled before the hand-off.
        auto wanted = menus::newItemOptions(kind, options.value_or(Json::object()));
        if (!wanted)
          return std::unexpected(args::argumentError("options", call.command, wanted.error()));
        return onUi(*context,
                    [context, webview = call.request.webviewLabel, wanted = std::move(*wanted),
                     handler]() -> Reply {
                      // The item is built in full before it gets an id, so a bad description
                      // leaves nothing in the table.
                      ItemBuilder builder(*context->tables, webview);
                      auto item = builder.build(wanted);
                      if (!item) return std::unexpected(std::move(item.error()));
                      auto rid = menus::addItem(*context->tables, webview, *item);
                      if (!rid) return std::unexpected(std::move(rid.error()));
                      // The item's own channel is the command's argument and is never in the
                      // builder's list, which holds only those of nested items. That is why there
                      // are two registrations.
                      if (auto own = registerHandler(*context, *item, handler, webview); !own) {
                        return std::unexpected(std::move(own.error()));
                      }
                      if (auto nested = registerHandlers(*context, builder, webview); !nested) {
                        return std::unexpected(std::move(nested.error()));
                      }
                      return menus::ridAndId(*rid, *item);
                    });
      },
      args::required<ItemKind>("kind"), args::optional<Json>("options"),
      args::required<menus::ChannelArg>("handler"));
}

void addContainerCommands(std::vector<CommandSpec>& out, const ContextPtr& context) {
  using Items = std::vector<ItemDescription>;
  // The end is read inside the work on the UI thread, so it is the count at the moment of
  // inserting and not at the moment of the call.
  out.push_back(itemCommand(
      context, "append", kContainers,
      [](const Context& c, const std::string& webview, const MenuItemPtr& menu, Items items) {
        return insertItems(c, webview, menu, items, menu->items().size());
      },
      args::required<Items>("items")));
  out.push_back(itemCommand(
      context, "prepend", kContainers,
      [](const Context& c, const std::string& webview, const MenuItemPtr& menu, Items items) {
        // The new items keep their order in front of the old ones: prepending A and B to C gives
        // A, B, C.
        return insertItems(c, webview, menu, items, 0);
      },
      args::required<Items>("items")));
  out.push_back(itemCommand(
      context, "insert", kContainers,
      [](const Context& c, const std::string& webview, const MenuItemPtr& menu, Items items,
         std::uint64_t position) {
        return insertItems(c, webview, menu, items, static_cast<std::size_t>(position));
      },
      args::required<Items>("items"), args::required<std::uint64_t>("position")));
  // The item is given as a reference and looked up like the menu itself. Only the menu's list is
  // changed here; the item's entry in the table is left alone.
  out.push_back(itemCommand(
      context, "remove", kContainers,
      [](const Context& c, const std::string& webview, const MenuItemPtr& menu,
         menus::ItemRef ref) -> Reply {
        auto item = menus::findItem(*c.tables, webview, ref.rid, ref.kind);
        if (!item) return std::unexpected(std::move(item.error()));
        if (auto removed = menu->remove(**item); !removed) {
          // The 0 is a filler, as `remove` takes no position; the text uses it only for an out of
          // range error.
          return std::unexpected(menus::menuErrorText(removed.error(), 0, menu->items().size()));
        }
        return done();
      },
      args::required<menus::ItemRef>("item")));
  out.push_back(itemCommand(
      context, "remove_at", kContainers,
      [](const Context& c, const std::string& webview, const MenuItemPtr& menu,
         std::uint64_t position) -> Reply {
        // Unlike `insert`, a position past the end is no failure here: the reply is null. With 3
        // items, 2 is the last one that removes something.
        if (position >= menu->items().size()) return Json(nullptr);
        auto removed = menu->removeAt(static_cast<std::size_t>(position));
        if (!removed) return Json(nullptr);
        return nameOrNull(c, webview, *removed, menus::ridIdAndKind);
      },
      args::required<std::uint64_t>("position")));
  out.push_back(itemCommand(
      context, "items", kContainers,
      [](const Context& c, const std::string& webview, const MenuItemPtr& menu) -> Reply {
        Json list = Json::array();
        for (const MenuItemPtr& item : menu->items()) {
          auto named = nameOrNull(c, webview, item, menus::ridIdAndKind);
          // One item that cannot be named fails the whole command, so the page never gets a
          // shortened list. Only the container's own items are listed, not those of its submenus.
          if (!named) return named;
          list.push_back(std::move(*named));
        }
        return list;
      }));
  out.push_back(itemCommand(
      context, "get", kContainers,
      [](const Context& c, const std::string& webview, const MenuItemPtr& menu,
         std::string id) -> Reply {
        // Its own items first, then those of its submenus.
        MenuItemPtr found = menu->find(id);
        // An item of the menu itself wins over one with the same id deeper down. When both
        // searches miss, `found` is passed on as null.
        if (!found) found = menu->findBelow(id);
        return nameOrNull(c, webview, found, menus::ridIdAndKind);
      },
      args::required<std::string>("id")));
  out.push_back(itemCommand(
      context, "popup", kContainers,
      [](const Context& c, const std::string& webview, const MenuItemPtr& menu,
         std::optional<std::string> window, std::optional<PositionArg> at) -> Reply {
        shell::Window* target = resolveWindow(*c.shell, webview, window);
        if (!target) return std::unexpected(std::string(kWindowNotFound));
        std::optional<shell::LogicalPosition> where;
        // The page's position is converted with the scale factor of the window the menu opens
        // over, so the window must be resolved first. Without a position, `where` stays empty.
        if (at) where = toLogical(*at, target->scaleFactor());
        c.shell->popupMenu(*target, menu, where);
        return done();
      },
      args::optional<std::string>("window"), args::optional<PositionArg>("at")));
}

void addAppCommands(std::vector<CommandSpec>& out, const ContextPtr& context) {
  out.push_back(declare("create_default", Runs::OnCaller, [context](const CommandCall& call) {
    return onUi(*context, [context, webview = call.request.webviewLabel]() -> Reply {
      // The menu is only built and stored here; `set_as_app_menu` or `set_as_window_menu` puts it
      // to use. No handler is registered for its items.
      MenuItemPtr menu = shell::menu::buildDefaultAppMenu(context->appName, context->appVersion);
      auto rid = menus::addItem(*context->tables, webview, menu);
      if (!rid) return std::unexpected(std::move(rid.error()));
      return menus::ridAndId(*rid, menu);
    });
  }));
  out.push_back(ridCommand(
      context, "set_as_app_menu", Runs::OnWorker, ItemKind::Menu,
      [](const Context& c, const std::string& webview, const MenuItemPtr& menu) -> Reply {
        // The shell hands back the menu that was set before, and the reply names that one, not the
        // new one.
        MenuItemPtr previous = c.shell->setAppMenu(menu);
        return nameOrNull(c, webview, previous, menus::ridAndId);
      }));
  out.push_back(ridCommand(
      context, "set_as_window_menu", Runs::OnWorker, ItemKind::Menu,
      [](const Context& c, const std::string& webview, const MenuItemPtr& menu,
         std::optional<std::string> window) -> Reply {
        shell::Window* target = resolveWindow(*c.shell, webview, window);
        // Tested before the menu is set, so an unknown window leaves every window's menu
        // unchanged.
        if (!target) return std::unexpected(std::string(kWindowNotFound));
        MenuItemPtr previous = c.shell->setWindowMenu(*target, menu);
        return nameOrNull(c, webview, previous, menus::ridAndId);
      },
      args::optional<std::string>("window")));
  // Takes a submenu, not a top-level menu, and does not report a previous one; the same holds for
  // the help menu below.
  out.push_back(ridCommand(context, "set_as_windows_menu_for_nsapp", Runs::OnCaller,
                           ItemKind::Submenu,
                           [](const Context& c, const std::string&, const MenuItemPtr& submenu) {
                             c.shell->setWindowsMenu(submenu);
                             return done();
                           }));
  out.push_back(ridCommand(context, "set_as_help_menu_for_nsapp", Runs::OnCaller, ItemKind::Submenu,
                           [](const Context& c, const std::string&, const MenuItemPtr& submenu) {
                             c.shell->setHelpMenu(submenu);
                             return done();
                           }));
}

void addItemCommands(std::vector<CommandSpec>& out, const ContextPtr& context) {
  using Item = const MenuItemPtr&;
  using Web = const std::string&;
  out.push_back(itemCommand(context, "text", kTitled, [](const Context&, Web, Item item) -> Reply {
    return Json(item->text());
  }));
  out.push_back(itemCommand(
      context, "set_text", kTitled,
      [](const Context&, Web, Item item, std::string text) {
        item->setText(std::move(text));
        return done();
      },
      args::required<std::string>("text")));
  out.push_back(
      itemCommand(context, "is_enabled", kEnableable,
                  [](const Context&, Web, Item item) -> Reply { return Json(item->enabled()); }));
  out.push_back(itemCommand(
      context, "set_enabled", kEnableable,
      [](const Context&, Web, Item item, bool enabled) {
        item->setEnabled(enabled);
        return done();
      },
      args::required<bool>("enabled")));
  out.push_back(itemCommand(
      context, "set_accelerator", kWithShortcut,
      [](const Context&, Web, Item item, std::optional<std::string> text) -> Reply {
        // No text gives an empty accelerator, which is passed on as such. A text that does not
        // parse returns before the item is touched, so it keeps its old shortcut.
        auto accelerator = menus::acceleratorOf(text);
        if (!accelerator) return std::unexpected(std::move(accelerator.error()));
        item->setAccelerator(*accelerator);
        return done();
      },
      args::optional<std::string>("accelerator")));
  out.push_back(itemCommand(
      context, "set_icon", kWithIcon,
      [](const Context& c, Web webview, Item item, std::optional<menus::IconArg> icon) -> Reply {
        auto resolved = menus::resolveIcon(icon, *c.tables, webview);
        if (!resolved) return std::unexpected(std::move(resolved.error()));
        // Called even when the page gave no icon, unlike when a submenu is built, so the item then
        // receives an empty one.
        item->setIcon(std::move(*resolved));
        return done();
      },
      args::optional<menus::IconArg>("icon")));
  // The checked state belongs to check items alone, so these two commands fix the kind and need
  // only the id.
  out.push_back(
      ridCommand(context, "is_checked", Runs::OnCaller, ItemKind::Check,
                 [](const Context&, Web, Item item) -> Reply { return Json(item->checked()); }));
  out.push_back(ridCommand(
      context, "set_checked", Runs::OnCaller, ItemKind::Check,
      [](const Context&, Web, Item item, bool checked) {
        item->setChecked(checked);
        return done();
      },
      args::required<bool>("checked")));
}

}  // namespace

std::unique_ptr<Module> makeMenuModule(MenuModuleSetup setup) {
  // Only the two strings are moved out of `setup`; `setup.shell` is still needed for the module
  // below.
  auto context = std::make_shared<const Context>(Context{&setup.shell, &setup.resources,
                                                         &setup.handlers, std::move(setup.appName),
                                                         std::move(setup.appVersion)});
  std::vector<CommandSpec> commands;
  commands.push_back(newCommand(context));
  addContainerCommands(commands, context);
  addAppCommands(commands, context);
  addItemCommands(commands, context);
  return std::make_unique<CommandModule>("menu", setup.shell, std::move(commands));
}

}  // namespace vorn::bridge
