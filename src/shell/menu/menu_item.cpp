/*
 * Keeps the menu tree and tells listeners about its changes. Parents own their children through
 * shared pointers and children hold no link back, so setters and list edits alike end in notify()
 * on the one item they were called on. Insertions pass canHold(), which keeps the tree free of
 * cycles; the recursive searches rely on that to end. Subscriptions refer to items weakly and
 * remove their listener by key.
 */
#include "shell/menu/menu_item.h"

#include <algorithm>
#include <atomic>

namespace vorn::shell::menu {

// fetch_add returns the value before the increment, so the first id is "1", and concurrent calls
// still get different numbers.
std::string nextMenuId() {
  static std::atomic<std::uint64_t> counter{1};
  return std::to_string(counter.fetch_add(1));
}

Subscription::~Subscription() {
  reset();
}

// Moving empties the source's weak pointer, so its destructor will not erase the listener that now
// belongs to this object. Key 0 is never handed out, as listener keys start at 1.
Subscription::Subscription(Subscription&& other) noexcept
    : item_(std::move(other.item_)), key_(std::exchange(other.key_, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // End the current subscription first; once the key is overwritten, nothing could remove that
    // listener.
    reset();
    item_ = std::move(other.item_);
    key_ = std::exchange(other.key_, 0);
  }
  return *this;
}

void Subscription::reset() {
  // lock() yields null when the item is gone or this handle is empty, and then there is nothing to
  // erase. Clearing the pointer afterwards makes a second reset do nothing.
  if (auto item = item_.lock()) item->listeners_.erase(key_);
  item_.reset();
}

MenuItem::MenuItem(ItemKind kind, std::string id)
    : kind_(kind), id_(id.empty() ? nextMenuId() : std::move(id)) {}

MenuItemPtr MenuItem::menu(std::string id) {
  // The constructor is private, which rules out make_shared. Ownership by a shared_ptr is
  // required, since subscribe() calls weak_from_this().
  return MenuItemPtr(new MenuItem(ItemKind::Menu, std::move(id)));
}

MenuItemPtr MenuItem::submenu(std::string text, std::string id) {
  MenuItemPtr item(new MenuItem(ItemKind::Submenu, std::move(id)));
  item->text_ = std::move(text);
  return item;
}

MenuItemPtr MenuItem::normal(std::string text, std::optional<Accelerator> accelerator,
                             std::string id) {
  MenuItemPtr item(new MenuItem(ItemKind::Normal, std::move(id)));
  item->text_ = std::move(text);
  item->accelerator_ = accelerator;
  return item;
}

MenuItemPtr MenuItem::check(std::string text, bool checked, std::optional<Accelerator> accelerator,
                            std::string id) {
  MenuItemPtr item(new MenuItem(ItemKind::Check, std::move(id)));
  item->text_ = std::move(text);
  item->checked_ = checked;
  item->accelerator_ = accelerator;
  return item;
}

MenuItemPtr MenuItem::icon(std::string text, std::optional<MenuIcon> icon,
                           std::optional<Accelerator> accelerator, std::string id) {
  MenuItemPtr item(new MenuItem(ItemKind::Icon, std::move(id)));
  item->text_ = std::move(text);
  item->icon_ = std::move(icon);
  item->accelerator_ = accelerator;
  return item;
}

MenuItemPtr MenuItem::predefined(PredefinedAction action, std::optional<std::string> text,
                                 std::optional<AboutInfo> about) {
  MenuItemPtr item(new MenuItem(ItemKind::Predefined, {}));
  item->action_ = action;
  // Copied out before `about` is moved from below.
  const std::string appName = about && about->name ? *about->name : std::string();
  item->text_ = text ? std::move(*text) : predefinedText(action, appName);
  // An About item always has a value in about(), a default one if none was given; for other
  // actions the argument is dropped.
  if (action == PredefinedAction::About) item->about_ = std::move(about).value_or(AboutInfo{});
  return item;
}

bool MenuItem::isSeparator() const {
  // An empty optional compares unequal to a value, so items without an action give false.
  return action_ == PredefinedAction::Separator;
}

// Like the other setters, notifies even when the value is unchanged, so a listener that calls a
// setter on the same item unconditionally would recurse without end.
void MenuItem::setText(std::string text) {
  text_ = std::move(text);
  notify();
}

void MenuItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  notify();
}

void MenuItem::setChecked(bool checked) {
  checked_ = checked;
  notify();
}

void MenuItem::setAccelerator(std::optional<Accelerator> accelerator) {
  accelerator_ = accelerator;
  notify();
}

void MenuItem::setIcon(std::optional<MenuIcon> icon) {
  icon_ = std::move(icon);
  notify();
}

// Compares addresses, not ids, and does not count this item itself.
bool MenuItem::holds(const MenuItem& item) const {
  return std::ranges::any_of(
      items_, [&](const MenuItemPtr& child) { return child.get() == &item || child->holds(item); });
}

std::expected<void, MenuError> MenuItem::canHold(const MenuItem& item) const {
  if (!isContainer()) return std::unexpected(MenuError::NotAContainer);
  if (item.kind_ == ItemKind::Menu) return std::unexpected(MenuError::MenuNotNestable);
  // If A holds B, B.append(A) fails here because A.holds(B) is true. An item that already sits in
  // another container is not refused.
  if (&item == this || item.holds(*this)) return std::unexpected(MenuError::NestedInItself);
  return {};
}

std::expected<void, MenuError> MenuItem::append(MenuItemPtr item) {
  return insert(std::move(item), items_.size());
}

std::expected<void, MenuError> MenuItem::prepend(MenuItemPtr item) {
  return insert(std::move(item), 0);
}

std::expected<void, MenuError> MenuItem::insert(MenuItemPtr item, std::size_t position) {
  // `item` must not be null, as it is dereferenced here. This check precedes the range check, so a
  // non-container reports NotAContainer whatever the position.
  if (auto ok = canHold(*item); !ok) return ok;
  // A position equal to the size is valid and appends: with 3 items, 0 to 3 are accepted.
  if (position > items_.size()) return std::unexpected(MenuError::PositionOutOfRange);
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
  notify();
  return {};
}

std::expected<void, MenuError> MenuItem::remove(const MenuItem& item) {
  if (!isContainer()) return std::unexpected(MenuError::NotAContainer);
  auto it = std::ranges::find_if(items_, [&](const MenuItemPtr& c) { return c.get() == &item; });
  if (it == items_.end()) return std::unexpected(MenuError::NotAChild);
  // This may drop the last reference and destroy `item`, so it must not be used after this point.
  items_.erase(it);
  notify();
  return {};
}

std::expected<MenuItemPtr, MenuError> MenuItem::removeAt(std::size_t position) {
  if (!isContainer()) return std::unexpected(MenuError::NotAContainer);
  if (position >= items_.size()) return std::unexpected(MenuError::PositionOutOfRange);
  // The copy keeps the item alive through the erase and hands it to the caller.
  MenuItemPtr removed = items_[position];
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
  notify();
  return removed;
}

// Ids are not checked for uniqueness; the first match in display order wins.
MenuItemPtr MenuItem::find(const std::string& id) const {
  auto it = std::ranges::find_if(items_, [&](const MenuItemPtr& c) { return c->id_ == id; });
  return it == items_.end() ? nullptr : *it;
}

MenuItemPtr MenuItem::findBelow(const std::string& id) const {
  for (const MenuItemPtr& child : items_) {
    if (child->id_ == id) return child;
    // Depth first: a child's whole subtree is searched before its next sibling.
    if (auto found = child->findBelow(id)) return found;
  }
  return nullptr;
}

Subscription MenuItem::subscribe(std::function<void()> changed) {
  const std::uint64_t key = nextListener_++;
  listeners_.emplace(key, std::move(changed));
  // The caller must keep the returned handle, since destroying it removes the listener at once. It
  // does not keep the item alive.
  return Subscription(weak_from_this(), key);
}

void MenuItem::notify() {
  // A listener may subscribe or unsubscribe while it runs.
  std::vector<std::function<void()>> current;
  // Copies run in subscription order. A listener removed during the round still runs if it was
  // copied, and one added during it waits for the next change.
  for (const auto& [key, listener] : listeners_) current.push_back(listener);
  for (const auto& listener : current) listener();
}

}  // namespace vorn::shell::menu
