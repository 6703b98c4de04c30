#pragma once
// The scheme transport: calls arrive as POST requests to "ipc://localhost/<cmd>"
// and are answered with the call's result in the response.

#include <expected>
#include <memory>
#include <string>

#include "bridge/bridge_types.h"
#include "shell/scheme.h"

namespace vorn::shell {
class Shell;
}

namespace vorn::bridge {

class CallProcessor;

inline constexpr std::string_view kIpcScheme = "ipc";

// The answer to a body larger than shell::kMaxCallBytes, which is not read.
inline constexpr std::string_view kBodyTooLargeText =
    "request body exceeds the limit of 268435456 bytes (256 MiB) and was not read";
static_assert(shell::kMaxCallBytes == 268435456);

// Decodes a POST into a call, stopping at the first failure; the error is the
// text the page receives.
std::expected<BridgeRequest, std::string> decodePrimaryRequest(shell::SchemeRequest request);

// Answers that carry no call result.
shell::SchemeResponse preflightAnswer();
shell::SchemeResponse methodNotAllowedAnswer();
shell::SchemeResponse failureAnswer(std::string text);  // status 500, text/plain

// Status 200 with "Kovra-Response" and the body by kind.
shell::SchemeResponse renderPrimaryAnswer(const BridgeResponse& response);

// The "ipc" scheme handler of every web view.
shell::SchemeHandler makePrimaryHandler(shell::Shell& shell,
                                        std::shared_ptr<const CallProcessor> processor);

}  // namespace vorn::bridge
