#pragma once
// Standard items that the platform implements (copy, quit, ...).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/types.h"

namespace vorn::shell::menu {

enum class PredefinedAction {
  Separator,
  Copy,
  Cut,
  Paste,
  SelectAll,
  Undo,
  Redo,
  Minimize,
  Maximize,
  Fullscreen,
  Hide,
  HideOthers,
  ShowAll,
  CloseWindow,
  Quit,
  Services,
  BringAllToFront,
  About,
  // Only in the menu the program installs: pages cannot name it.
  Reload,
};

// What the About item shows; absent members take the platform's defaults.
struct AboutInfo {
  std::optional<std::string> name;
  std::optional<std::string> version;
  std::optional<std::string> shortVersion;
  std::vector<std::string> authors;
  std::optional<std::string> comments;
  std::optional<std::string> copyright;
  std::optional<std::string> license;
  std::optional<std::string> website;
  std::optional<std::string> websiteLabel;
  std::optional<std::string> credits;
  std::optional<RgbaImage> icon;
};

// The name written on the wire ("SelectAll", "CloseWindow", ...).
std::string_view predefinedName(PredefinedAction action);
std::optional<PredefinedAction> predefinedFromName(std::string_view name);

// The stored title of the standard item, '&' marking its mnemonic. Titles
// that name the application use `appName` (trimmed; empty leaves the bare
// word).
std::string predefinedText(PredefinedAction action, std::string_view appName);

}  // namespace vorn::shell::menu
