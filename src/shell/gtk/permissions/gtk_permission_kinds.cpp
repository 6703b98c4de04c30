/*
 * Translates a WebKit permission request into the shell's permission kinds by its runtime type.
 * User media and storage access requests carry details that are read from the request itself; the
 * others are looked up in a table. A type matched by neither gives no value, which
 * PermissionRequests answers with a denial.
 */
#include "shell/gtk/permissions/gtk_permission_kinds.h"

#include <array>
#include <string_view>

namespace vorn::shell::gtk {
namespace {

// Requests that ask for one thing and say nothing about who asks.
struct PlainRequest {
  // Holds the function rather than its result, since GType values are registered at run time and
  // the table is constexpr.
  GType (*type)();
  PermissionKind kind;
};

constexpr std::array<PlainRequest, 7> kPlainRequests{{
    {webkit_geolocation_permission_request_get_type, PermissionKind::Geolocation},
    {webkit_notification_permission_request_get_type, PermissionKind::Notifications},
    {webkit_clipboard_permission_request_get_type, PermissionKind::ClipboardRead},
    {webkit_pointer_lock_permission_request_get_type, PermissionKind::PointerLock},
    {webkit_device_info_permission_request_get_type, PermissionKind::DeviceInfo},
    {webkit_media_key_system_permission_request_get_type, PermissionKind::ProtectedMedia},
    {webkit_install_missing_media_plugins_permission_request_get_type,
     PermissionKind::MediaPlugins},
}};

// A screen share may carry the system's sound; it is still one screen share.
EngineRequest userMediaRequest(WebKitUserMediaPermissionRequest* request) {
  if (webkit_user_media_permission_is_for_display_device(request)) {
    return {{PermissionKind::ScreenCapture}};
  }
  // Both tests below may pass: a call wanting picture and sound gives {Camera, Microphone} as one
  // request, and so one question.
  EngineRequest read;
  if (webkit_user_media_permission_is_for_video_device(request)) {
    read.kinds.push_back(PermissionKind::Camera);
  }
  if (webkit_user_media_permission_is_for_audio_device(request)) {
    read.kinds.push_back(PermissionKind::Microphone);
  }
  return read;
}

// Storage access is asked for by an embedded page for its own site's data.
EngineRequest storageAccessRequest(WebKitWebsiteDataAccessPermissionRequest* request) {
  const char* requesting =
      webkit_website_data_access_permission_request_get_requesting_domain(request);
  const char* current = webkit_website_data_access_permission_request_get_current_domain(request);
  // The string_view makes this compare text, not pointers. If either name is null the test fails
  // and the request counts as coming from another site.
  const bool sameSite = requesting && current && std::string_view(requesting) == current;
  return {{PermissionKind::StorageAccess}, !sameSite};
}

}  // namespace

std::optional<EngineRequest> readEngineRequest(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    return userMediaRequest(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
  }
  if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) {
    return storageAccessRequest(WEBKIT_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request));
  }
  for (const PlainRequest& plain : kPlainRequests) {
    // The type check also accepts derived types. fromOtherSite stays false, as these requests name
    // no asking frame.
    if (G_TYPE_CHECK_INSTANCE_TYPE(request, plain.type())) return EngineRequest{{plain.kind}};
  }
  return std::nullopt;
}

}  // namespace vorn::shell::gtk
