/*
 * Turns a page address into an origin, gates it by the admission callback and combines the
 * remembered answers into one verdict. Refusals come before any look at the store, so a refused
 * page does not cause the file to be read. The store is loaded on first use, which is why the
 * methods here reach it through store() and not through the field.
 */
#include "shell/permission/permission_policy.h"

#include <algorithm>
#include <utility>

#include "support/url/url.h"

namespace vorn::shell {

std::optional<std::string> permissionOrigin(std::string_view pageUrl) {
  auto url = url::Url::parse(pageUrl);
  if (!url) return std::nullopt;
  std::string origin = url->origin();
  if (origin != "null") return origin;
  if (url->record().scheme == "file" || url->hostname().empty()) return std::nullopt;
  return url->protocol() + "//" + url->host();
}

PermissionPolicy::PermissionPolicy(PageAdmission admits, PermissionStore store, Report report)
    : admits_(std::move(admits)), store_(std::move(store)), report_(std::move(report)) {}

PermissionStore& PermissionPolicy::store() {
  if (!loaded_) {
    // Set before loading, so a failed load is reported once and not repeated on each later call.
    loaded_ = true;
    if (auto problem = store_.load()) report_(*problem);
  }
  return store_;
}

bool PermissionPolicy::admitsOrigin(std::string_view origin) const {
  return admits_ && admits_(std::string(origin) + "/");
}

PermissionVerdict PermissionPolicy::decide(const PermissionRequest& request) {
  auto origin = permissionOrigin(request.pageUrl);
  // An empty list has to stop here: the loop below would leave allAllowed true and grant it.
  if (request.fromOtherSite || request.kinds.empty() || !origin || !admits_ ||
      !admits_(request.pageUrl)) {
    return {};
  }
  bool allAllowed = true;
  for (PermissionKind kind : request.kinds) {
    const auto answer = store().remembered(*origin, kind);
    if (answer == PermissionAnswer::Deny) return {PermissionDecision::Deny, std::move(*origin)};
    // A missing answer clears the flag without ending the loop, because a later kind may still be
    // denied: Allow then none gives Ask, none then Deny gives Deny.
    allAllowed = allAllowed && answer == PermissionAnswer::Allow;
  }
  return {allAllowed ? PermissionDecision::Allow : PermissionDecision::Ask, std::move(*origin)};
}

std::optional<PermissionState> PermissionPolicy::queryState(std::string_view name,
                                                            std::string_view frameOrigin,
                                                            std::string_view pageUrl) {
  const auto origin = permissionOrigin(pageUrl);
  if (!origin || *origin != frameOrigin || !admits_ || !admits_(pageUrl)) {
    return PermissionState::Denied;
  }
  const auto kind = permissionKindNamed(name);
  if (!kind) return std::nullopt;
  const auto answer = store().remembered(*origin, *kind);
  if (!answer) return PermissionState::Prompt;
  return *answer == PermissionAnswer::Allow ? PermissionState::Granted : PermissionState::Denied;
}

void PermissionPolicy::answered(const std::string& origin, std::span<const PermissionKind> kinds,
                                PermissionAnswer answer, bool remember) {
  if (!remember) return;
  for (PermissionKind kind : kinds) {
    // The first failed write ends the loop, so one answer leads to at most one report.
    if (auto kept = store().remember(origin, kind, answer); !kept) {
      report_(kept.error());
      return;
    }
  }
}

RememberedOrigins PermissionPolicy::rememberedNotifications() {
  RememberedOrigins remembered;
  for (auto& [origin, answer] : store().answersFor(PermissionKind::Notifications)) {
    if (!admitsOrigin(origin)) continue;
    auto& list = answer == PermissionAnswer::Allow ? remembered.allowed : remembered.denied;
    list.push_back(std::move(origin));
  }
  return remembered;
}

}  // namespace vorn::shell
