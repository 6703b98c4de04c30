#pragma once
// Who is asked what. A page whose address the access rules admit gets a
// question, or the answer the user chose to remember; every other page, and
// any frame of another site, is denied without one.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/permission/permission_kind.h"
#include "shell/permission/permission_store.h"

namespace vorn::shell {

// Whether the access rules admit pages at this address.
using PageAdmission = std::function<bool(std::string_view pageUrl)>;

struct PermissionRequest {
  std::vector<PermissionKind> kinds;
  // The address of the asking web view's main frame.
  std::string pageUrl;
  // The engine named the asking frame, and it is of another site.
  bool fromOtherSite = false;
};

enum class PermissionDecision { Allow, Deny, Ask };

struct PermissionVerdict {
  PermissionDecision decision = PermissionDecision::Deny;
  // The page's origin, named in the question and keying the answer; empty
  // when denied outright.
  std::string origin;
};

enum class PermissionState { Granted, Denied, Prompt };

struct RememberedOrigins {
  std::vector<std::string> allowed;
  std::vector<std::string> denied;
};

class PermissionPolicy {
 public:
  using Report = std::function<void(const std::string&)>;

  // `report` hears, once each, a damaged file and failed writes.
  PermissionPolicy(PageAdmission admits, PermissionStore store, Report report);

  PermissionVerdict decide(const PermissionRequest& request);
  // What a query of the page answers: the state for `name` seen from a frame
  // of `frameOrigin` in the page at `pageUrl`. Nothing for names the shell
  // keeps no answers for on an admitted page.
  std::optional<PermissionState> queryState(std::string_view name, std::string_view frameOrigin,
                                            std::string_view pageUrl);
  // The user's answer to a question; kept when they asked for it.
  void answered(const std::string& origin, std::span<const PermissionKind> kinds,
                PermissionAnswer answer, bool remember);
  // Remembered notification answers of origins the rules still admit.
  RememberedOrigins rememberedNotifications();

 private:
  PermissionStore& store();
  bool admitsOrigin(std::string_view origin) const;

  PageAdmission admits_;
  PermissionStore store_;
  Report report_;
  bool loaded_ = false;
};

// The origin permissions are kept under for a page address: its web origin,
// or scheme and host for the program's own schemes, whose web origin is
// opaque. Nothing for addresses without a host (data:, about:, file:).
std::optional<std::string> permissionOrigin(std::string_view pageUrl);

}  // namespace vorn::shell
