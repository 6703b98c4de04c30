/*
 * Translates between the menu items of the shell and what pages see of them: handles, ids and kind
 * names. A page's [rid, kind] is decoded into an ItemRef by form alone; findItem() then checks it
 * against the web view's table. One name table serves both directions, so decoding and answers
 * agree.
 */
#include "bridge/modules/menu/menu_resources.h"

#include <array>

namespace vorn::bridge::menus {
namespace {

constexpr std::array<NamedValue<ItemKind>, 6> kKinds{{
    {"Menu", ItemKind::Menu},
    {"MenuItem", ItemKind::Normal},
    {"Predefined", ItemKind::Predefined},
    {"Submenu", ItemKind::Submenu},
    {"Check", ItemKind::Check},
    {"Icon", ItemKind::Icon},
}};

}  // namespace

std::span<const NamedValue<ItemKind>> kindNames() {
  return kKinds;
}

// A kind missing from the table gives an empty name.
std::string_view kindName(ItemKind kind) {
  for (const auto& entry : kKinds) {
    if (entry.value == kind) return entry.name;
  }
  return {};
}

std::expected<MenuItemPtr, std::string> findItem(const ResourceTables& tables,
                                                 std::string_view webviewLabel, ResourceId rid,
                                                 ItemKind kind) {
  auto resource = tables.get<MenuResource>(webviewLabel, rid);
  if (!resource) return std::unexpected(std::move(resource.error()));
  // The reference points into the resource, which `resource` keeps alive until the return copies
  // the pointer.
  const MenuItemPtr& item = (*resource)->item();
  if (item->kind() != kind) return std::unexpected(invalidResourceText(rid));
  return item;
}

// Each call wraps the item in a new resource, so one item added twice has two handles that share
// it.
std::expected<ResourceId, std::string> addItem(ResourceTables& tables,
                                               std::string_view webviewLabel, MenuItemPtr item) {
  return tables.tableFor(webviewLabel)->add(std::make_shared<MenuResource>(std::move(item)));
}

Json ridAndId(ResourceId rid, const MenuItemPtr& item) {
  return Json::array({rid, item->id()});
}

Json ridIdAndKind(ResourceId rid, const MenuItemPtr& item) {
  return Json::array({rid, item->id(), std::string(kindName(item->kind()))});
}

}  // namespace vorn::bridge::menus

namespace vorn::bridge::args {

std::expected<shell::menu::ItemKind, std::string> Decoder<shell::menu::ItemKind>::decode(
    const Json& value) {
  return decodeNamed(menus::kindNames(), value);
}

// [3, "Check"] becomes rid 3 with ItemKind::Check. The handle is decoded first, so when both parts
// are bad its error is the one reported.
std::expected<menus::ItemRef, std::string> Decoder<menus::ItemRef>::decode(const Json& value) {
  if (!value.is_array() || value.size() != 2) {
    return std::unexpected(std::string("expected an item reference [rid, kind]"));
  }
  auto rid = Decoder<ResourceId>::decode(value[0]);
  if (!rid) return std::unexpected(std::move(rid.error()));
  auto kind = Decoder<shell::menu::ItemKind>::decode(value[1]);
  if (!kind) return std::unexpected(std::move(kind.error()));
  return menus::ItemRef{*rid, *kind};
}

}  // namespace vorn::bridge::args
