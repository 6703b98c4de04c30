/*
 * Checks standard icon names and translates them to theme names by scanning one constant table.
 * Text goes through nativeIconFromName() to become a NativeIcon, which themeIconName() later turns
 * into a theme name. Several icons share a picture, so the translation cannot be reversed: "User"
 * and "UserGuest" both give "avatar-default".
 */
#include "shell/menu/native_icons.h"

#include <array>

namespace vorn::shell::menu {
namespace {

// The table's array size is written out and must match its rows: an extra row fails to compile,
// while a missing one leaves an entry with empty names that an empty lookup would match.
struct IconName {
  std::string_view name;
  std::string_view themeName;
};

// Each standard icon and its nearest picture among the theme names.
constexpr std::array<IconName, 56> kNativeIcons{{
    {"Add", "list-add"},
    {"Advanced", "preferences-system"},
    {"Bluetooth", "bluetooth"},
    {"Bookmarks", "user-bookmarks"},
    {"Caution", "dialog-warning"},
    {"ColorPanel", "preferences-color"},
    {"ColumnView", "view-list-column"},
    {"Computer", "computer"},
    {"EnterFullScreen", "view-fullscreen"},
    {"Everyone", "system-users"},
    {"ExitFullScreen", "view-restore"},
    {"FlowView", "view-list-images"},
    {"Folder", "folder"},
    {"FolderBurnable", "media-optical"},
    {"FolderSmart", "folder-saved-search"},
    {"FollowLinkFreestanding", "go-jump"},
    {"FontPanel", "preferences-desktop-font"},
    {"GoLeft", "go-previous"},
    {"GoRight", "go-next"},
    {"Home", "go-home"},
    {"IChatTheater", "video-display"},
    {"IconView", "view-grid"},
    {"Info", "dialog-information"},
    {"InvalidDataFreestanding", "dialog-error"},
    {"LeftFacingTriangle", "pan-start"},
    {"ListView", "view-list"},
    {"LockLocked", "changes-prevent"},
    {"LockUnlocked", "changes-allow"},
    {"MenuMixedState", "list-remove"},
    {"MenuOnState", "object-select"},
    {"MobileMe", "network-server"},
    {"MultipleDocuments", "edit-copy"},
    {"Network", "network-workgroup"},
    {"Path", "folder-open"},
    {"PreferencesGeneral", "preferences-system"},
    {"QuickLook", "edit-find"},
    {"RefreshFreestanding", "view-refresh"},
    {"Refresh", "view-refresh"},
    {"Remove", "list-remove"},
    {"RevealFreestanding", "system-search"},
    {"RightFacingTriangle", "pan-end"},
    {"Share", "emblem-shared"},
    {"Slideshow", "x-office-presentation"},
    {"SmartBadge", "emblem-default"},
    {"StatusAvailable", "user-available"},
    {"StatusNone", "user-offline"},
    {"StatusPartiallyAvailable", "user-away"},
    {"StatusUnavailable", "user-busy"},
    {"StopProgressFreestanding", "process-stop"},
    {"StopProgress", "process-stop"},
    {"TrashEmpty", "user-trash"},
    {"TrashFull", "user-trash-full"},
    {"User", "avatar-default"},
    {"UserAccounts", "system-users"},
    {"UserGroup", "system-users"},
    {"UserGuest", "avatar-default"},
}};

}  // namespace

// Case matters: "Folder" is found, "folder" is not.
std::optional<NativeIcon> nativeIconFromName(std::string_view name) {
  for (const IconName& known : kNativeIcons) {
    // Return the table's own view rather than `name`, whose buffer may belong to the caller and go
    // away; the literal lasts for the whole program.
    if (known.name == name) return NativeIcon{known.name};
  }
  return std::nullopt;
}

// Compares the text, not the pointer, so a NativeIcon filled in by hand also works if its name is
// in the table.
std::string_view themeIconName(NativeIcon icon) {
  for (const IconName& known : kNativeIcons) {
    if (known.name == icon.name) return known.themeName;
  }
  // Reached for a name outside the table, including the empty one of a default NativeIcon, so
  // callers always get a usable string.
  return "image-missing";
}

}  // namespace vorn::shell::menu
