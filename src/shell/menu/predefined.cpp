/*
 * Describes the standard items in one constant table that links each action to its name and its
 * title. Lookups scan the table in either direction, by action or by name. Titles are built on
 * demand, because some of them end with the application's name.
 */
#include "shell/menu/predefined.h"

#include <array>
#include <utility>

namespace vorn::shell::menu {
namespace {

struct PredefinedEntry {
  PredefinedAction action;
  std::string_view name;
  std::string_view text;
  bool namesApp;  // the title is followed by the application's name
};

// Separator must stay first, as entryOf() falls back to the front row. A new action needs a row
// here and a larger array size; without the row it would pass for a separator with an empty title.
constexpr std::array<PredefinedEntry, 19> kEntries{{
    {PredefinedAction::Separator, "Separator", "", false},
    {PredefinedAction::Copy, "Copy", "&Copy", false},
    {PredefinedAction::Cut, "Cut", "Cu&t", false},
    {PredefinedAction::Paste, "Paste", "&Paste", false},
    {PredefinedAction::SelectAll, "SelectAll", "Select &All", false},
    {PredefinedAction::Undo, "Undo", "Undo", false},
    {PredefinedAction::Redo, "Redo", "Redo", false},
    {PredefinedAction::Minimize, "Minimize", "&Minimize", false},
    {PredefinedAction::Maximize, "Maximize", "Zoom", false},
    {PredefinedAction::Fullscreen, "Fullscreen", "Toggle Full Screen", false},
    {PredefinedAction::Hide, "Hide", "Hide", true},
    {PredefinedAction::HideOthers, "HideOthers", "Hide Others", false},
    {PredefinedAction::ShowAll, "ShowAll", "Show All", false},
    {PredefinedAction::CloseWindow, "CloseWindow", "C&lose Window", false},
    {PredefinedAction::Quit, "Quit", "Quit", true},
    {PredefinedAction::Services, "Services", "Services", false},
    {PredefinedAction::BringAllToFront, "BringAllToFront", "Bring All to Front", false},
    {PredefinedAction::About, "About", "About", true},
    {PredefinedAction::Reload, "Reload", "&Reload", false},
}};

const PredefinedEntry& entryOf(PredefinedAction action) {
  for (const auto& entry : kEntries) {
    if (entry.action == action) return entry;
  }
  return kEntries.front();
}

// Returns a view into `text`, so the argument must outlive the result. For " Demo " first is 1 and
// last is 4, giving substr(1, 4), "Demo"; blank input gives an empty view.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string_view predefinedName(PredefinedAction action) {
  return entryOf(action).name;
}

// Exact, case-sensitive match: "SelectAll" is found, "selectall" gives nullopt.
std::optional<PredefinedAction> predefinedFromName(std::string_view name) {
  for (const auto& entry : kEntries) {
    if (entry.name == name) return entry.action;
  }
  return std::nullopt;
}

std::string predefinedText(PredefinedAction action, std::string_view appName) {
  const PredefinedEntry& entry = entryOf(action);
  if (!entry.namesApp) return std::string(entry.text);
  // Trimming the joined text removes the space left by an empty name: "Quit " becomes "Quit",
  // while "Demo" gives "Quit Demo". The joined temporary lives until the result has been copied
  // from the view.
  return std::string(trimmed(std::string(entry.text) + " " + std::string(appName)));
}

}  // namespace vorn::shell::menu
