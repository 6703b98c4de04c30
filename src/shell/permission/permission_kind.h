#pragma once
// What a page can ask the user to allow: the name an answer is remembered
// under, which is also the name pages use in permission queries, and the
// words of the question.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn::shell {

enum class PermissionKind {
  Geolocation,
  Notifications,
  Camera,
  Microphone,
  ScreenCapture,
  ClipboardRead,
  PointerLock,
  StorageAccess,
  DeviceInfo,
  ProtectedMedia,
  MediaPlugins,
};

// "geolocation", "notifications", "camera", ...
std::string_view permissionKey(PermissionKind kind);
// The kind a remembered answer or a page's query names, if any.
std::optional<PermissionKind> permissionKindNamed(std::string_view key);
// What the page would be allowed, worded to follow "<origin> wants to":
// "know your location", "use your camera and microphone".
std::string permissionWording(std::span<const PermissionKind> kinds);

}  // namespace vorn::shell
