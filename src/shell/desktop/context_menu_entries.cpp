/*
 * Picks the menu positions to keep in one forward pass. A separator is only remembered when met
 * and is added once a later shown entry needs it, so none can end the list.
 */
#include "shell/desktop/context_menu_entries.h"

#include <algorithm>
#include <array>

namespace vorn::shell {
namespace {

constexpr std::array kShown{
    ContextMenuEntry::Cut,
    ContextMenuEntry::Copy,
    ContextMenuEntry::Paste,
    ContextMenuEntry::SelectAll,
    ContextMenuEntry::SpellingGuess,
    ContextMenuEntry::CopyLink,
    ContextMenuEntry::OpenLinkInBrowser,
    ContextMenuEntry::CopyImage,
};

bool shown(ContextMenuEntry entry) {
  return std::ranges::find(kShown, entry) != kShown.end();
}

}  // namespace

std::vector<std::size_t> keptContextMenuEntries(std::span<const ContextMenuEntry> entries) {
  std::vector<std::size_t> kept;
  bool separatorPending = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == ContextMenuEntry::Separator) {
      // Stays false until something is kept, which drops leading separators.
      separatorPending = !kept.empty();
      continue;
    }
    if (!shown(entries[i])) continue;
    // A pending flag means a separator lies before i, so the backward walk ends. Copy, Separator,
    // Other, Separator, Paste gives 0, 3, 4.
    if (separatorPending) {
      // The separator nearest before this entry stands for the group break.
      std::size_t separator = i;
      while (entries[separator] != ContextMenuEntry::Separator) --separator;
      kept.push_back(separator);
      separatorPending = false;
    }
    kept.push_back(i);
  }
  return kept;
}

}  // namespace vorn::shell
