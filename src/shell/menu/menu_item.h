#pragma once
// The platform-free menu model: menus, submenus and items with their ids,
// texts, shortcuts, states and icons. Platforms render it and follow its
// changes; the UI thread owns it.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/menu/accelerator.h"
#include "shell/menu/native_icons.h"
#include "shell/menu/predefined.h"

namespace vorn::shell::menu {

enum class ItemKind { Menu, Submenu, Normal, Check, Icon, Predefined };

// A fresh decimal id from the one process-wide counter (starts at 1).
std::string nextMenuId();

enum class MenuError {
  NotAContainer,       // only menus and submenus hold items
  MenuNotNestable,     // a top-level menu cannot sit inside another
  NestedInItself,      // a container cannot hold itself or one of its holders
  PositionOutOfRange,  // past the end of the container
  NotAChild,           // the item is not in this container
};

class MenuItem;
using MenuItemPtr = std::shared_ptr<MenuItem>;

// Ends a subscription to an item's changes when it goes.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<MenuItem> item, std::uint64_t key)
      : item_(std::move(item)), key_(key) {}
  ~Subscription();
  Subscription(Subscription&& other) noexcept;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

 private:
  void reset();
  std::weak_ptr<MenuItem> item_;
  std::uint64_t key_ = 0;
};

class MenuItem : public std::enable_shared_from_this<MenuItem> {
 public:
  // Factories; an empty id draws one from the counter.
  static MenuItemPtr menu(std::string id = {});
  static MenuItemPtr submenu(std::string text, std::string id = {});
  static MenuItemPtr normal(std::string text, std::optional<Accelerator> accelerator = {},
                            std::string id = {});
  static MenuItemPtr check(std::string text, bool checked,
                           std::optional<Accelerator> accelerator = {}, std::string id = {});
  static MenuItemPtr icon(std::string text, std::optional<MenuIcon> icon,
                          std::optional<Accelerator> accelerator = {}, std::string id = {});
  // `text` replaces the platform's title when given.
  static MenuItemPtr predefined(PredefinedAction action, std::optional<std::string> text = {},
                                std::optional<AboutInfo> about = {});
  static MenuItemPtr separator() { return predefined(PredefinedAction::Separator); }

  ItemKind kind() const { return kind_; }
  const std::string& id() const { return id_; }
  bool isContainer() const { return kind_ == ItemKind::Menu || kind_ == ItemKind::Submenu; }
  bool isSeparator() const;

  // The stored text, '&' marking the mnemonic.
  const std::string& text() const { return text_; }
  void setText(std::string text);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool checked() const { return checked_; }
  void setChecked(bool checked);
  const std::optional<Accelerator>& accelerator() const { return accelerator_; }
  void setAccelerator(std::optional<Accelerator> accelerator);
  const std::optional<MenuIcon>& itemIcon() const { return icon_; }
  void setIcon(std::optional<MenuIcon> icon);
  // Predefined items only.
  const std::optional<PredefinedAction>& action() const { return action_; }
  const std::optional<AboutInfo>& about() const { return about_; }

  // Containers only.
  const std::vector<MenuItemPtr>& items() const { return items_; }
  std::expected<void, MenuError> append(MenuItemPtr item);
  std::expected<void, MenuError> prepend(MenuItemPtr item);
  std::expected<void, MenuError> insert(MenuItemPtr item, std::size_t position);
  std::expected<void, MenuError> remove(const MenuItem& item);
  std::expected<MenuItemPtr, MenuError> removeAt(std::size_t position);
  // The direct child with that id, or null.
  MenuItemPtr find(const std::string& id) const;
  // The item with that id anywhere below this one, or null.
  MenuItemPtr findBelow(const std::string& id) const;
  // Whether `item` sits anywhere below this one.
  bool holds(const MenuItem& item) const;

  // `changed` runs after any change of this item, or of the items a
  // container holds (not deeper).
  Subscription subscribe(std::function<void()> changed);

 private:
  friend class Subscription;
  MenuItem(ItemKind kind, std::string id);
  std::expected<void, MenuError> canHold(const MenuItem& item) const;
  void notify();

  ItemKind kind_;
  std::string id_;
  std::string text_;
  bool enabled_ = true;
  bool checked_ = false;
  std::optional<Accelerator> accelerator_;
  std::optional<MenuIcon> icon_;
  std::optional<PredefinedAction> action_;
  std::optional<AboutInfo> about_;
  std::vector<MenuItemPtr> items_;
  std::map<std::uint64_t, std::function<void()>> listeners_;
  std::uint64_t nextListener_ = 1;
};

}  // namespace vorn::shell::menu
