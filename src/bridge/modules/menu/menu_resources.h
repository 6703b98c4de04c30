#pragma once
// Menus and menu items as resources of the web view that made them: the six
// kinds as pages name them, item references [rid, kind], and the answers
// that name items ([rid, id] and [rid, id, kind]).

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bridge/dispatch/forms/args.h"
#include "bridge/dispatch/forms/members.h"
#include "bridge/dispatch/resource_table.h"
#include "shell/menu/menu_item.h"

namespace vorn::bridge::menus {

using shell::menu::ItemKind;
using shell::menu::MenuItemPtr;

inline constexpr std::string_view kUnexpectedKind = "unexpected menu item kind";

// "Menu", "MenuItem", "Predefined", "Submenu", "Check", "Icon".
std::span<const NamedValue<ItemKind>> kindNames();
std::string_view kindName(ItemKind kind);

// An item named by its handle and kind, as pages refer to existing items.
struct ItemRef {
  ResourceId rid = 0;
  ItemKind kind = ItemKind::Normal;
};

// Holds a menu or an item for the web view; the model's item lives as long
// as a resource or a shown menu holds it.
class MenuResource : public Resource {
 public:
  explicit MenuResource(MenuItemPtr item) : item_(std::move(item)) {}
  const MenuItemPtr& item() const { return item_; }

 private:
  MenuItemPtr item_;
};

// Looks `rid` up in the web view's table as an item of `kind`: an unknown
// handle, or one of another kind, fails with the resource text.
std::expected<MenuItemPtr, std::string> findItem(const ResourceTables& tables,
                                                 std::string_view webviewLabel, ResourceId rid,
                                                 ItemKind kind);

// Adds the item to the web view's table under a fresh handle.
std::expected<ResourceId, std::string> addItem(ResourceTables& tables,
                                               std::string_view webviewLabel, MenuItemPtr item);

// [rid, id] and [rid, id, kind].
Json ridAndId(ResourceId rid, const MenuItemPtr& item);
Json ridIdAndKind(ResourceId rid, const MenuItemPtr& item);

// The answer for an item that may be absent: the item added to the table
// and named as `name` does, or null.
template <typename Name>
std::expected<Json, std::string> nameOrNull(ResourceTables& tables, std::string_view webviewLabel,
                                            const MenuItemPtr& item, Name name) {
  if (!item) return Json(nullptr);
  auto rid = addItem(tables, webviewLabel, item);
  if (!rid) return std::unexpected(std::move(rid.error()));
  return name(*rid, item);
}

}  // namespace vorn::bridge::menus

namespace vorn::bridge::args {

template <>
struct Decoder<shell::menu::ItemKind> {
  static std::expected<shell::menu::ItemKind, std::string> decode(const Json& value);
};

// [rid, kind]
template <>
struct Decoder<menus::ItemRef> {
  static std::expected<menus::ItemRef, std::string> decode(const Json& value);
};

}  // namespace vorn::bridge::args
