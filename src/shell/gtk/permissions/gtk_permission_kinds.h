#pragma once
// Reads what one of the engine's permission requests asks for.

#include <webkit2/webkit2.h>

#include <optional>
#include <vector>

#include "shell/permission/permission_kind.h"

namespace vorn::shell::gtk {

struct EngineRequest {
  std::vector<PermissionKind> kinds;
  // The request names the asking frame, and it is of another site.
  bool fromOtherSite = false;
};

// Nothing for a kind of request this program does not know.
std::optional<EngineRequest> readEngineRequest(WebKitPermissionRequest* request);

}  // namespace vorn::shell::gtk
