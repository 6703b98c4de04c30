/*
 * Carries numbered messages from the shell to one channel of a page. A sender gives each message
 * an index, then either writes it into a callback run or, when it is large, parks the body in the
 * shared queue and sends a script that fetches it by data id. Both routes hand the page the same
 * index, so a slow fetch does not lose the message's place. Channels gives its senders one common
 * queue, and a fetch must take from that same queue.
 */
#include "bridge/transport/channel_streams/channel.h"

#include "bridge/page/bootstrap.h"
#include "bridge/transport/json_text.h"
#include "bridge/transport/wire_text.h"
#include "shell/shell.h"

namespace vorn::bridge {
namespace {

std::string runCallback(std::uint32_t channelId, const std::string& record) {
  return "window.__KOVRA_INTERNALS__.runCallback(" + std::to_string(channelId) + ", " + record +
         ")";
}

}  // namespace

std::uint32_t ChannelDataQueue::push(std::string webviewLabel, BridgeBody body) {
  // Relaxed order is enough: the counter only has to give out distinct ids, and the mutex guards
  // the map.
  const std::uint32_t id = nextId_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(mutex_);
  // After the counter wraps, a body still waiting under the same id is replaced.
  bodies_.insert_or_assign(id, Pending{std::move(webviewLabel), std::move(body)});
  return id;
}

std::optional<BridgeBody> ChannelDataQueue::take(std::uint32_t id, std::string_view webviewLabel) {
  std::lock_guard lock(mutex_);
  auto found = bodies_.find(id);
  // A wrong label looks the same as an unknown id, and the body stays for the web view it belongs
  // to.
  if (found == bodies_.end() || found->second.webviewLabel != webviewLabel) return std::nullopt;
  auto body = std::move(found->second.body);
  bodies_.erase(found);
  return body;
}

void ChannelDataQueue::dropFor(std::string_view webviewLabel) {
  std::lock_guard lock(mutex_);
  std::erase_if(bodies_, [webviewLabel](const auto& entry) {
    return entry.second.webviewLabel == webviewLabel;
  });
}

std::size_t ChannelDataQueue::size() {
  std::lock_guard lock(mutex_);
  return bodies_.size();
}

std::expected<std::uint32_t, std::string> parseChannelId(std::string_view text) {
  if (text.starts_with(kChannelPrefix)) {
    // "__CHANNEL__:7" gives 7; a missing prefix or a number that does not parse falls through to
    // the error, which quotes the whole argument.
    if (auto id = parseDecimalU32(text.substr(kChannelPrefix.size()), true)) return *id;
  }
  return std::unexpected("invalid channel value `" + std::string(text) +
                         "`, expected a string in the `__CHANNEL__:ID` format");
}

std::string channelMessageRun(std::uint32_t channelId, std::uint32_t index,
                              const BridgeBody& body) {
  if (const auto* bytes = std::get_if<Bytes>(&body)) {
    return callbackRun(CallbackValue::kRawMessage, channelId, index, bytesArrayText(*bytes));
  }
  // Invalid UTF-8 is replaced rather than making the dump throw.
  return callbackRun(CallbackValue::kMessage, channelId, index,
                     std::get<Json>(body).dump(-1, ' ', false, Json::error_handler_t::replace));
}

// For channel 5, index 2 and data id 9, the script invokes the fetch command with '9' in the
// header, then passes `{ message, index: 2 }` to callback 5. A failed fetch is only logged in the
// page's console.
std::string channelFetchScript(std::uint32_t channelId, std::uint32_t index, std::uint32_t dataId) {
  return "window.__KOVRA_INTERNALS__.invoke(" + Json(std::string(kChannelFetchCommand)).dump() +
         ", null, { headers: { " + Json(std::string(kChannelIdHeader)).dump() + ": '" +
         std::to_string(dataId) + "' } }).then((message) => " +
         runCallback(channelId, "{ message, index: " + std::to_string(index) + " }") +
         ").catch((failure) => console.error(failure))";
}

std::string channelEndRun(std::uint32_t channelId, std::uint32_t index) {
  return callbackRun(CallbackValue::kEnd, channelId, index, "null");
}

ChannelSender::ChannelSender(shell::Shell& shell, PageScriptQueue scripts,
                             std::shared_ptr<ChannelDataQueue> queue, std::string webviewLabel,
                             std::uint32_t channelId)
    : shell_(shell),
      scripts_(std::move(scripts)),
      queue_(std::move(queue)),
      webviewLabel_(std::move(webviewLabel)),
      channelId_(channelId) {}

// The end record carries the next unused index: after sends that took 0, 1 and 2 it carries 3,
// which tells the page how many messages come before it. A destructor has no one to report a
// failure to, so the result is dropped.
ChannelSender::~ChannelSender() {
  (void)deliver(channelEndRun(channelId_, nextIndex_.load()), true);
}

std::expected<void, std::string> ChannelSender::send(BridgeBody body) {
  // A detached sender reports success without taking an index or queueing a body that no page
  // would fetch.
  if (detached_) return {};
  const std::uint32_t index = nextIndex_.fetch_add(1);
  if (const auto* bytes = std::get_if<Bytes>(&body)) {
    // 1023 bytes still go into the script; 1024 bytes are queued.
    if (bytes->size() < kDirectRawLimit) {
      return deliver(channelMessageRun(channelId_, index, body), true);
    }
  } else {
    // Measured as JSON text: that is what would stand in the script.
    auto text = toJsonText(std::get<Json>(body));
    if (!text) return std::unexpected(std::move(text.error()));
    if (text->size() < kDirectJsonLimit) {
      return deliver(callbackRun(CallbackValue::kMessage, channelId_, index, *text), true);
    }
  }
  // The body is stored before its script goes out, so it is there when the page asks for it.
  const std::uint32_t dataId = queue_->push(webviewLabel_, std::move(body));
  return deliver(channelFetchScript(channelId_, index, dataId), false);
}

std::expected<void, std::string> ChannelSender::deliver(std::string text, bool isRun) {
  // Needed besides the check in `send`, because the destructor comes straight here with the end
  // record.
  if (detached_) return {};
  if (!shell_.loopRunning()) return std::unexpected("the event loop has been closed");
  if (isRun) {
    scripts_.runCallback(webviewLabel_, std::move(text));
  } else {
    scripts_.evaluate(webviewLabel_, std::move(text));
  }
  return {};
}

Channels::Channels(shell::Shell& shell, PageScriptQueue scripts)
    : shell_(shell), scripts_(std::move(scripts)), queue_(std::make_shared<ChannelDataQueue>()) {}

std::expected<std::unique_ptr<ChannelSender>, std::string> Channels::sender(
    std::string_view argument, std::string webviewLabel) {
  auto id = parseChannelId(argument);
  if (!id) return std::unexpected(std::move(id.error()));
  return std::make_unique<ChannelSender>(shell_, scripts_, queue_, std::move(webviewLabel), *id);
}

}  // namespace vorn::bridge
