#pragma once
// What every decoded call goes through, whichever channel it came on: the
// bridge key, then the access check, then dispatch.

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/dispatch/module.h"

namespace vorn::shell {
class WebView;
}

namespace vorn::bridge {

class CallProcessor {
 public:
  // The access decision and gate: the kept grants, or the refusal text.
  using Authorize =
      std::function<std::expected<std::vector<const config::CommandGrant*>, std::string>(
          std::string_view cmd, std::string_view pageUrl, std::string_view windowLabel,
          std::string_view webviewLabel)>;
  using Dispatch = std::function<void(CommandCall)>;
  // Where the one line about a dropped call goes (standard error by default).
  using Report = std::function<void(std::string_view line)>;

  CallProcessor(std::string bridgeKey, Authorize authorize, Dispatch dispatch, Report report = {});

  // A call with a wrong key is dropped: one report line, no answer, nothing
  // runs. Every other call gets exactly one answer through `responder`.
  void process(BridgeRequest request, const shell::WebView& webview, Responder responder) const;

 private:
  std::string bridgeKey_;
  Authorize authorize_;
  Dispatch dispatch_;
  Report report_;
};

// Byte-for-byte comparison whose time does not depend on where the texts
// first differ.
bool keysMatch(std::string_view presented, std::string_view expected);

// The line written for a dropped call; it names neither key.
inline constexpr std::string_view kWrongKeyLine =
    "[VORN desktop] dropped a bridge call that carried a wrong bridge key";

}  // namespace vorn::bridge
