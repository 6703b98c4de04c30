#include "bridge/access/access_check.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "bridge/dispatch/dispatch.h"
#include "shell/app_content.h"
#include "support/url/url.h"

namespace vorn::bridge {

struct Caller {
  CallerOrigin origin = CallerOrigin::Remote;
  // The parsed page address of a remote caller; none when it does not parse,
  // and then no remote grant can match.
  std::optional<url::Url> page;
  // The decisions made for this address so far, by command and labels. The
  // rules never change, so a page's repeated calls need no pattern test.
  // Guarded by the check's rule lock.
  mutable std::unordered_map<std::string, AccessDecision> decisions;
};

namespace {

// "kovra://localhost" on any port. The scheme is not a special one, so its
// host parses as opaque; an address host never counts.
bool isAppContentOrigin(const url::Url& page) {
  const url::UrlRecord& record = page.record();
  bool named = record.hostKind == url::HostKind::Domain || record.hostKind == url::HostKind::Opaque;
  return record.scheme == shell::kAppContentScheme && named &&
         record.host == shell::kAppContentHost;
}

bool originMatches(const config::CommandGrant& grant, const Caller& caller) {
  if (grant.isLocal()) return caller.origin == CallerOrigin::Local;
  if (caller.origin != CallerOrigin::Remote || !caller.page) return false;
  return std::get<config::OriginPattern>(grant.origin).matches(*caller.page);
}

bool anyMatches(const std::vector<config::LabelPattern>& patterns, std::string_view label) {
  return std::ranges::any_of(patterns, [&](const auto& pattern) { return pattern.matches(label); });
}

bool labelsMatch(const config::CommandGrant& grant, std::string_view windowLabel,
                 std::string_view webviewLabel) {
  return anyMatches(grant.webviews, webviewLabel) || anyMatches(grant.windows, windowLabel);
}

// A page can name any number of commands; past this many kept decisions the
// table starts again.
constexpr std::size_t kMaxKeptDecisions = 256;

// Each part behind its length, so no two sets of parts share a key.
void writeDecisionKey(std::string& key, std::string_view cmd, std::string_view windowLabel,
                      std::string_view webviewLabel) {
  key.clear();
  for (std::string_view part : {cmd, windowLabel, webviewLabel}) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
  }
}

}  // namespace

AccessCheck::AccessCheck(const config::CapabilitySet& capabilities, LocalContent local)
    : capabilities_(capabilities), contentSchemes_(std::move(local.contentSchemes)) {
  if (auto base = url::Url::parse(local.baseUrl)) {
    base_ = BaseOrigin{base->record().scheme, base->record().host, base->record().port};
  }
}

CallerOrigin AccessCheck::classify(std::string_view pageUrl) const {
  auto page = url::Url::parse(pageUrl);
  return page ? classifyParsed(*page) : CallerOrigin::Remote;
}

CallerOrigin AccessCheck::classifyParsed(const url::Url& page) const {
  const url::UrlRecord& record = page.record();
  if (isAppContentOrigin(page)) return CallerOrigin::Local;
  if (base_ && record.scheme == base_->scheme && record.host == base_->host &&
      record.port == base_->port) {
    return CallerOrigin::Local;
  }
  if (std::ranges::find(contentSchemes_, record.scheme) != contentSchemes_.end()) {
    return CallerOrigin::Local;
  }
  return CallerOrigin::Remote;
}

bool AccessCheck::admitsPage(std::string_view pageUrl) const {
  const auto held = callerOf(pageUrl);
  if (held->origin == CallerOrigin::Local) return true;
  std::lock_guard lock(mutex_);
  return std::ranges::any_of(capabilities_.allowed(), [&](const auto& entry) {
    return std::ranges::any_of(entry.second, [&](const config::CommandGrant& grant) {
      return !grant.isLocal() && originMatches(grant, *held);
    });
  });
}

std::shared_ptr<const Caller> AccessCheck::callerOf(std::string_view pageUrl) const {
  {
    std::lock_guard lock(lastCallerMutex_);
    if (lastCaller_ && lastPageUrl_ == pageUrl) return lastCaller_;
  }
  auto caller = std::make_shared<Caller>();
  if (auto page = url::Url::parse(pageUrl)) {
    caller->origin = classifyParsed(*page);
    if (caller->origin == CallerOrigin::Remote) caller->page = std::move(*page);
  }
  std::lock_guard lock(lastCallerMutex_);
  lastPageUrl_ = std::string(pageUrl);
  lastCaller_ = caller;
  return caller;
}

AccessDecision AccessCheck::decide(std::string_view cmd, std::string_view pageUrl,
                                   std::string_view windowLabel,
                                   std::string_view webviewLabel) const {
  const auto held = callerOf(pageUrl);
  const Caller& caller = *held;
  thread_local std::string key;
  writeDecisionKey(key, cmd, windowLabel, webviewLabel);

  std::lock_guard lock(mutex_);
  if (auto kept = caller.decisions.find(key); kept != caller.decisions.end()) return kept->second;
  AccessDecision decision = decideByRules(cmd, caller, windowLabel, webviewLabel);
  if (caller.decisions.size() >= kMaxKeptDecisions) caller.decisions.clear();
  caller.decisions.emplace(key, decision);
  return decision;
}

AccessDecision AccessCheck::decideByRules(std::string_view cmd, const Caller& caller,
                                          std::string_view windowLabel,
                                          std::string_view webviewLabel) const {
  AccessDecision decision{.caller = caller.origin, .admitted = false, .grants = {}};
  if (const auto* denied = capabilities_.deniedGrants(cmd)) {
    bool deniedHere = std::ranges::any_of(
        *denied, [&](const config::CommandGrant& grant) { return originMatches(grant, caller); });
    if (deniedHere) return decision;
  }
  const auto* allowed = capabilities_.allowedGrants(cmd);
  if (!allowed) return decision;
  for (const config::CommandGrant& grant : *allowed) {
    if (originMatches(grant, caller) && labelsMatch(grant, windowLabel, webviewLabel)) {
      decision.grants.push_back(&grant);
    }
  }
  decision.admitted = !decision.grants.empty();
  return decision;
}

std::expected<std::vector<const config::CommandGrant*>, std::string> AccessCheck::authorize(
    std::string_view cmd, std::string_view pageUrl, std::string_view windowLabel,
    std::string_view webviewLabel) const {
  if (cmd == kChannelFetchKey) return std::vector<const config::CommandGrant*>{};

  AccessDecision decision = decide(cmd, pageUrl, windowLabel, webviewLabel);
  bool applicationKey = !cmd.starts_with(kModuleKeyPrefix);
  // A local page may reach the application's own commands unchecked while the
  // application declares no table for them; dispatch then answers.
  if (applicationKey && decision.caller == CallerOrigin::Local &&
      !capabilities_.hasApplicationManifest()) {
    return std::vector<const config::CommandGrant*>{};
  }
  if (decision.admitted) return std::move(decision.grants);
  return std::unexpected(refusalText(cmd));
}

std::string AccessCheck::refusalText(std::string_view cmd) {
  return "Command " + std::string(cmd) + " not allowed by ACL";
}

}  // namespace vorn::bridge
