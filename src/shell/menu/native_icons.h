#pragma once
// Icons of menu items: a named standard icon or pixels.

#include <optional>
#include <string_view>
#include <variant>

#include "shell/types.h"

namespace vorn::shell::menu {

// One of the standard icon names ("Add", "Folder", "TrashFull", ...).
struct NativeIcon {
  std::string_view name;
  bool operator==(const NativeIcon&) const = default;
};

using MenuIcon = std::variant<NativeIcon, RgbaImage>;

// The standard icon of that exact name, or nullopt.
std::optional<NativeIcon> nativeIconFromName(std::string_view name);

// The name of the same picture in the freedesktop icon naming scheme that
// desktop icon themes follow ("Add" -> "list-add").
std::string_view themeIconName(NativeIcon icon);

}  // namespace vorn::shell::menu
