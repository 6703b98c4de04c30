#pragma once
// Which entries of the engine's context menu an application shows: editing,
// spelling suggestions, copying a link or an image and opening a link in the
// desktop's browser. Browser entries (history, reload, new windows, saving,
// developer tools) and anything unknown are dropped.

#include <cstddef>
#include <span>
#include <vector>

namespace vorn::shell {

enum class ContextMenuEntry {
  Cut,
  Copy,
  Paste,
  SelectAll,
  SpellingGuess,
  CopyLink,
  OpenLinkInBrowser,
  CopyImage,
  Separator,
  Other,
};

// Positions in `entries` that the menu keeps, in order. A separator is kept
// only between two kept entries, and then once.
std::vector<std::size_t> keptContextMenuEntries(std::span<const ContextMenuEntry> entries);

}  // namespace vorn::shell
