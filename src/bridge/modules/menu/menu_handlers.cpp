/*
 * Routes menu choices to pages: add() ties an item to a channel sender, and observer() turns shell
 * events into calls to activated() or forgetWebView(). Entries own the senders, while senders_
 * holds weak references used only to find one to share. One mutex guards both maps. Entries are
 * keyed by item address, so a lookup must also check the weak item.
 */
#include "bridge/modules/menu/menu_handlers.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace vorn::bridge::menus {

std::expected<void, std::string> MenuHandlers::add(const shell::menu::MenuItemPtr& item,
                                                   std::string_view channel,
                                                   std::string webviewLabel) {
  auto id = parseChannelId(channel);
  if (!id) return std::unexpected(std::move(id.error()));
  // What goes is let go after the lock: closing a channel queues a script.
  Entries expired;
  Entry replaced;
  // Locals go in reverse order, so the lock, declared after both holders, is released before they
  // drop their senders.
  std::lock_guard lock(mutex_);
  std::shared_ptr<ChannelSender> sender = liveSender(webviewLabel, *id);
  if (!sender) {
    auto made = channels_.sender(channel, webviewLabel);
    if (!made) return std::unexpected(std::move(made.error()));
    sender = std::move(*made);
    senders_[{webviewLabel, *id}] = sender;
  }
  Entry& entry = entries_[item.get()];
  // The address may already have an entry, from an earlier add or from a dead item whose memory
  // was reused.
  replaced = std::move(entry);
  entry = Entry{item, std::move(webviewLabel), std::move(sender)};
  // Items that went leave their entries behind; clear them out now and
  // then, so the map follows the items that live.
  if (entries_.size() >= sweepAt_) {
    expired = takeExpired();
    std::erase_if(senders_, [](const auto& each) { return each.second.expired(); });
    // With 50 entries left the next sweep comes at 100; with 20 left it comes at 64.
    sweepAt_ = std::max<std::size_t>(64, entries_.size() * 2);
  }
  return {};
}

std::shared_ptr<ChannelSender> MenuHandlers::liveSender(const std::string& webviewLabel,
                                                        std::uint32_t id) {
  auto it = senders_.find({webviewLabel, id});
  return it == senders_.end() ? nullptr : it->second.lock();
}

MenuHandlers::Entries MenuHandlers::takeExpired() {
  Entries expired;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.item.expired()) {
      // The iterator steps on before extract() invalidates it, and the node moves over with its
      // sender still alive.
      expired.insert(entries_.extract(it++));
    } else {
      ++it;
    }
  }
  return expired;
}

void MenuHandlers::activated(const shell::menu::MenuItem& item) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(&item);
  // An expired weak pointer yields null, which never equals &item, so a stale entry at a reused
  // address sends nothing.
  if (it == entries_.end() || it->second.item.lock().get() != &item) return;
  // Fails only once the loop has ended, when no page can hear it anyway.
  (void)it->second.sender->send(Json(item.id()));
}

void MenuHandlers::forgetWebView(std::string_view webviewLabel) {
  std::vector<std::shared_ptr<ChannelSender>> gone;
  {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (it->second.webviewLabel == webviewLabel) {
        it->second.sender->detach();
        gone.push_back(std::move(it->second.sender));
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
    // `gone` still keeps these senders alive, so without this a new page under the same label
    // could be handed a detached one.
    std::erase_if(senders_, [&](const auto& each) { return each.first.first == webviewLabel; });
  }
}

std::size_t MenuHandlers::size() {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

shell::ShellObserver MenuHandlers::observer() {
  // Captures this, so the handlers must outlive the returned observer.
  return [this](const shell::ShellEvent& event) {
    if (const auto* chosen = std::get_if<shell::MenuItemActivated>(&event)) {
      if (chosen->item) activated(*chosen->item);
    } else if (const auto* fresh = std::get_if<shell::DocumentCommitted>(&event)) {
      forgetWebView(fresh->webview);
    } else if (const auto* gone = std::get_if<shell::WebViewDestroyed>(&event)) {
      forgetWebView(gone->webview);
    }
  };
}

}  // namespace vorn::bridge::menus
