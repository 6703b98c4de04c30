#pragma once
// Decides, before any command code runs, whether a page may make a bridge
// call: by command key, caller window and web view, and page origin.

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/page/bootstrap.h"
#include "config/capability_set.h"
#include "shell/app_content.h"

namespace vorn::bridge {

struct Caller;

// The channel data fetch passes whatever the rules say: the channel keeps its
// own per-page state.
inline constexpr std::string_view kChannelFetchKey = kChannelFetchCommand;

// Which page addresses count as the application's own content, beside the
// app content origin "kovra://localhost".
struct LocalContent {
  // Pages with this scheme, host and port are local: the frontend base URL
  // when the frontend is served from outside, else the app content origin.
  std::string baseUrl = std::string(shell::kAppContentOrigin);
  // Further content schemes registered with the shell; none in this program.
  std::vector<std::string> contentSchemes;
};

enum class CallerOrigin { Local, Remote };

// The decision alone, before the gate: refused, or admitted with the grants
// that matched, in table order.
struct AccessDecision {
  CallerOrigin caller = CallerOrigin::Remote;
  bool admitted = false;
  std::vector<const config::CommandGrant*> grants;
};

class AccessCheck {
 public:
  explicit AccessCheck(const config::CapabilitySet& capabilities, LocalContent local = {});

  // The decision and the gate. On refusal the error is the exact text the
  // page receives; on a pass the kept grants (empty for keys that pass
  // ungated). The window label must be the one current at the time of call.
  std::expected<std::vector<const config::CommandGrant*>, std::string> authorize(
      std::string_view cmd, std::string_view pageUrl, std::string_view windowLabel,
      std::string_view webviewLabel) const;

  AccessDecision decide(std::string_view cmd, std::string_view pageUrl,
                        std::string_view windowLabel, std::string_view webviewLabel) const;

  CallerOrigin classify(std::string_view pageUrl) const;

  // Whether pages at this address get anything from the rules at all: the
  // application's own pages, and remote pages some grant names, whatever
  // the command, window or web view.
  bool admitsPage(std::string_view pageUrl) const;

  static std::string refusalText(std::string_view cmd);

 private:
  CallerOrigin classifyParsed(const url::Url& page) const;
  // The rules' answer, without the kept decisions; the rule lock is held.
  AccessDecision decideByRules(std::string_view cmd, const Caller& caller,
                               std::string_view windowLabel, std::string_view webviewLabel) const;
  std::shared_ptr<const Caller> callerOf(std::string_view pageUrl) const;

  const config::CapabilitySet& capabilities_;
  // The base URL's scheme, host and port, parsed once; empty when it does not
  // parse, so that no page matches it.
  struct BaseOrigin {
    std::string scheme;
    std::string host;
    std::optional<std::uint16_t> port;
  };
  std::optional<BaseOrigin> base_;
  std::vector<std::string> contentSchemes_;
  // The rules and the kept decisions are read under one lock per decision,
  // released before dispatch.
  mutable std::mutex mutex_;
  // A page makes its calls from one address, so the last address parsed is
  // kept: parsing is most of a decision's cost.
  mutable std::mutex lastCallerMutex_;
  mutable std::string lastPageUrl_;
  mutable std::shared_ptr<const Caller> lastCaller_;
};

}  // namespace vorn::bridge
