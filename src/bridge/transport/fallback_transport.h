#pragma once
// The message-handler transport: calls arrive as JSON text posted to the web view's
// "ipc" message handler and are answered by running script in the page.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/bridge_types.h"
#include "bridge/transport/page_script_queue.h"
#include "shell/shell.h"

namespace vorn::bridge {

class CallProcessor;

// Longer JSON texts of objects and arrays reach the page as a string that it
// hands to JSON.parse, which the engine reads faster than a literal...
inline constexpr std::size_t kParsedLiteralThreshold = 10240;
// ...unless that string would be longer than the engine's longest string.
inline constexpr std::size_t kMaxScriptStringLength = 1073741821;

// The reader's text for a message longer than shell::kMaxCallBytes, which is
// refused unread (the page sees it after "JSON error: ").
inline constexpr std::string_view kMessageTooLargeText =
    "message exceeds the limit of 268435456 bytes (256 MiB) and was not read";
static_assert(shell::kMaxCallBytes == 268435456);

// Decodes a posted message into a call; the error is the reader's text (the
// page sees it after "JSON error: ").
std::expected<BridgeRequest, std::string> decodeFallbackMessage(std::string_view text,
                                                                std::string pageUrl,
                                                                std::string webviewLabel);

// `console.error("JSON error: <text>")` for the page.
std::string decodeFailureScript(std::string_view text);

// The callback run that hands a value to callback `id`: the JSON text as it
// is, or, for long objects and arrays, as a string the page parses.
std::string answerRun(std::uint32_t id, const std::string& jsonText);

// The callback run that hands `response` to the call's callback or error
// callback (see PageScriptQueue::runCallback).
std::string renderFallbackAnswer(std::uint32_t callback, std::uint32_t error,
                                 const BridgeResponse& response);

// The "ipc" message handler of the web view `webviewLabel`; answers go out
// through `scripts`.
shell::ScriptMessageHandler makeFallbackHandler(shell::Shell& shell, PageScriptQueue scripts,
                                                std::string webviewLabel,
                                                std::shared_ptr<const CallProcessor> processor);

}  // namespace vorn::bridge
