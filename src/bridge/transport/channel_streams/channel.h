#pragma once
// Channel streams: messages from the shell to a page's Channel
// object. Small messages travel inside the evaluated script; larger ones wait
// in the data queue until the page fetches them.

#include <atomic>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/bridge_types.h"
#include "bridge/transport/page_script_queue.h"

namespace vorn::shell {
class Shell;
}

namespace vorn::bridge {

inline constexpr std::string_view kChannelPrefix = "__CHANNEL__:";
inline constexpr std::string_view kChannelIdHeader = "Kovra-Channel-Id";
// Below these sizes a message is written into the script itself.
inline constexpr std::size_t kDirectJsonLimit = 8192;
inline constexpr std::size_t kDirectRawLimit = 1024;

// Bodies waiting for the page to fetch them, by data id. One per process.
// A body belongs to the web view it was sent to: only a call from that web
// view gets it, so an id seen or guessed by another page is useless there.
class ChannelDataQueue {
 public:
  // Stores the body for `webviewLabel` under the next data id (wrapping) and
  // returns the id.
  std::uint32_t push(std::string webviewLabel, BridgeBody body);
  // Removes and returns the body when it was sent to `webviewLabel`; each
  // body can be taken once.
  std::optional<BridgeBody> take(std::uint32_t id, std::string_view webviewLabel);
  // Drops what `webviewLabel` has not fetched: its page has gone.
  void dropFor(std::string_view webviewLabel);
  std::size_t size();

 private:
  struct Pending {
    std::string webviewLabel;
    BridgeBody body;
  };
  std::atomic<std::uint32_t> nextId_{0};
  std::mutex mutex_;
  std::map<std::uint32_t, Pending> bodies_;
};

// "__CHANNEL__:<id>" (a leading '+' on the id accepted) to the id; the error
// is the argument failure text.
std::expected<std::uint32_t, std::string> parseChannelId(std::string_view text);

// Message `index` of channel `channelId` as a callback run (see
// PageScriptQueue::runCallback), or, when the body was queued, the script
// that fetches `dataId` and then runs the callback; and the end record.
std::string channelMessageRun(std::uint32_t channelId, std::uint32_t index, const BridgeBody& body);
std::string channelFetchScript(std::uint32_t channelId, std::uint32_t index, std::uint32_t dataId);
std::string channelEndRun(std::uint32_t channelId, std::uint32_t index);

// The shell's end of one channel of one web view. Sends may come from any
// thread; each takes its own index, so the page can restore their order.
// Releasing the sender sends the end record.
class ChannelSender {
 public:
  ChannelSender(shell::Shell& shell, PageScriptQueue scripts,
                std::shared_ptr<ChannelDataQueue> queue, std::string webviewLabel,
                std::uint32_t channelId);
  ~ChannelSender();
  ChannelSender(const ChannelSender&) = delete;
  ChannelSender& operator=(const ChannelSender&) = delete;

  std::uint32_t id() const { return channelId_; }
  // Fails when the event loop has ended and nothing can reach the page.
  std::expected<void, std::string> send(BridgeBody body);
  // The page this channel served has gone (its document was replaced):
  // nothing more is sent, not even the end record, so no later page of the
  // web view receives what was meant for it.
  void detach() { detached_ = true; }

 private:
  // `text` is a callback run, or a script when `isRun` is false.
  std::expected<void, std::string> deliver(std::string text, bool isRun);

  shell::Shell& shell_;
  PageScriptQueue scripts_;
  std::shared_ptr<ChannelDataQueue> queue_;
  std::string webviewLabel_;
  std::uint32_t channelId_;
  std::atomic<std::uint32_t> nextIndex_{0};
  std::atomic<bool> detached_{false};
};

// Makes senders for the commands that take a channel argument.
class Channels {
 public:
  Channels(shell::Shell& shell, PageScriptQueue scripts);
  std::expected<std::unique_ptr<ChannelSender>, std::string> sender(std::string_view argument,
                                                                    std::string webviewLabel);
  const std::shared_ptr<ChannelDataQueue>& queue() const { return queue_; }

 private:
  shell::Shell& shell_;
  PageScriptQueue scripts_;
  std::shared_ptr<ChannelDataQueue> queue_;
};

}  // namespace vorn::bridge
