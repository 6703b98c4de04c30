#include "shell/menu/native_icons.h"

#include <array>

namespace vorn::shell::menu {
namespace {

constexpr std::array<std::string_view, 56> kNativeIconNames{
    "Add",
    "Advanced",
    "Bluetooth",
    "Bookmarks",
    "Caution",
    "ColorPanel",
    "ColumnView",
    "Computer",
    "EnterFullScreen",
    "Everyone",
    "ExitFullScreen",
    "FlowView",
    "Folder",
    "FolderBurnable",
    "FolderSmart",
    "FollowLinkFreestanding",
    "FontPanel",
    "GoLeft",
    "GoRight",
    "Home",
    "IChatTheater",
    "IconView",
    "Info",
    "InvalidDataFreestanding",
    "LeftFacingTriangle",
    "ListView",
    "LockLocked",
    "LockUnlocked",
    "MenuMixedState",
    "MenuOnState",
    "MobileMe",
    "MultipleDocuments",
    "Network",
    "Path",
    "PreferencesGeneral",
    "QuickLook",
    "RefreshFreestanding",
    "Refresh",
    "Remove",
    "RevealFreestanding",
    "RightFacingTriangle",
    "Share",
    "Slideshow",
    "SmartBadge",
    "StatusAvailable",
    "StatusNone",
    "StatusPartiallyAvailable",
    "StatusUnavailable",
    "StopProgressFreestanding",
    "StopProgress",
    "TrashEmpty",
    "TrashFull",
    "User",
    "UserAccounts",
    "UserGroup",
    "UserGuest",
};

}  // namespace

std::optional<NativeIcon> nativeIconFromName(std::string_view name) {
  for (std::string_view known : kNativeIconNames) {
    if (known == name) return NativeIcon{known};
  }
  return std::nullopt;
}

}  // namespace vorn::shell::menu
