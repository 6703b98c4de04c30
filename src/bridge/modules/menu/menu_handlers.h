#pragma once
// Which channel hears each page-made item: when the user chooses the item,
// its id is sent there as a JSON text. A handler belongs to the page that
// registered it; it is dropped when that page's document is replaced or its
// web view goes, so a later page never receives it.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bridge/transport/channel_streams/channel.h"
#include "shell/menu/menu_item.h"
#include "shell/shell_event.h"

namespace vorn::bridge::menus {

class MenuHandlers {
 public:
  // `channels` must outlive this.
  explicit MenuHandlers(Channels& channels) : channels_(channels) {}

  // `channel` is "__CHANNEL__:<id>" of the web view `webviewLabel`; it
  // replaces any handler the item had. Items that name the same channel
  // share one sender, so the page sees one ordered stream; the channel is
  // closed when the last item that uses it has gone.
  std::expected<void, std::string> add(const shell::menu::MenuItemPtr& item,
                                       std::string_view channel, std::string webviewLabel);
  // Sends the item's id to its handler; an item without one sends nothing.
  void activated(const shell::menu::MenuItem& item);
  // The web view's page has gone: its handlers go without a word to it.
  void forgetWebView(std::string_view webviewLabel);
  std::size_t size();

  // Relays activations and forgets pages as the shell reports them.
  shell::ShellObserver observer();

 private:
  struct Entry {
    std::weak_ptr<shell::menu::MenuItem> item;  // the key's owner, while it lives
    std::string webviewLabel;
    std::shared_ptr<ChannelSender> sender;
  };
  using Entries = std::unordered_map<const shell::menu::MenuItem*, Entry>;
  // Entries whose item is gone; their senders close their channels.
  Entries takeExpired();
  // The sender already serving that channel of that web view, if any.
  std::shared_ptr<ChannelSender> liveSender(const std::string& webviewLabel, std::uint32_t id);

  Channels& channels_;
  std::mutex mutex_;
  Entries entries_;
  std::map<std::pair<std::string, std::uint32_t>, std::weak_ptr<ChannelSender>> senders_;
  std::size_t sweepAt_ = 64;
};

}  // namespace vorn::bridge::menus
