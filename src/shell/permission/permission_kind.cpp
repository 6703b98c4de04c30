/*
 * Answers questions about permission kinds from one constant table that ties a kind to its key and
 * its wording. The table is searched in both directions, kind to key and key to kind, so a key
 * produced from a kind reads back as that kind. The wording of a combined request is joined into
 * one phrase.
 */
#include "shell/permission/permission_kind.h"

#include <algorithm>
#include <array>

namespace vorn::shell {
namespace {

struct KindInfo {
  PermissionKind kind;
  std::string_view key;
  std::string_view wording;
};

// Keys follow the names of the web's permission queries where one exists.
constexpr std::array<KindInfo, 11> kKinds{{
    {PermissionKind::Geolocation, "geolocation", "know your location"},
    {PermissionKind::Notifications, "notifications", "show notifications"},
    {PermissionKind::Camera, "camera", "use your camera"},
    {PermissionKind::Microphone, "microphone", "use your microphone"},
    {PermissionKind::ScreenCapture, "display-capture", "share your screen"},
    {PermissionKind::ClipboardRead, "clipboard-read", "read the clipboard"},
    {PermissionKind::PointerLock, "pointer-lock", "lock and hide the pointer"},
    {PermissionKind::StorageAccess, "storage-access", "use its cookies and data on other sites"},
    {PermissionKind::DeviceInfo, "device-info", "see which cameras and microphones you have"},
    {PermissionKind::ProtectedMedia, "media-key-system", "play protected media"},
    {PermissionKind::MediaPlugins, "media-plugins", "install missing media plugins"},
}};

// The search result is dereferenced without a check against the end, so each enumerator needs its
// row in kKinds; looking up a kind without one would be undefined behaviour.
const KindInfo& infoOf(PermissionKind kind) {
  return *std::ranges::find(kKinds, kind, &KindInfo::kind);
}

bool asksFor(std::span<const PermissionKind> kinds, PermissionKind kind) {
  return std::ranges::find(kinds, kind) != kinds.end();
}

}  // namespace

std::string_view permissionKey(PermissionKind kind) {
  return infoOf(kind).key;
}

// Keys match exactly, case included.
std::optional<PermissionKind> permissionKindNamed(std::string_view key) {
  const auto found = std::ranges::find(kKinds, key, &KindInfo::key);
  if (found == kKinds.end()) return std::nullopt;
  return found->kind;
}

std::string permissionWording(std::span<const PermissionKind> kinds) {
  // One capture request may want both devices: one phrase reads better than two.
  const bool bothDevices =
      asksFor(kinds, PermissionKind::Camera) && asksFor(kinds, PermissionKind::Microphone);
  std::string wording;
  for (PermissionKind kind : kinds) {
    std::string_view phrase = infoOf(kind).wording;
    // The pair is worded where Camera stands, so Microphone adds nothing even when it comes first:
    // Microphone, Geolocation, Camera gives "know your location and use your camera and
    // microphone".
    if (bothDevices && kind == PermissionKind::Microphone) continue;
    if (bothDevices && kind == PermissionKind::Camera) phrase = "use your camera and microphone";
    if (!wording.empty()) wording += " and ";
    wording += phrase;
  }
  return wording;
}

}  // namespace vorn::shell
