// The application's context menu: which engine entries stay, and how the
// separators between the groups that remain are tidied.
#include <gtest/gtest.h>

#include <vector>

#include "shell/desktop/context_menu_entries.h"

namespace vorn::shell {
namespace {

using E = ContextMenuEntry;

// Turns the kept positions back into entries, so the cases can be written as menus. A position
// outside the menu throws in at() and fails the test.
std::vector<E> kept(const std::vector<E>& entries) {
  std::vector<E> out;
  for (std::size_t at : keptContextMenuEntries(entries)) out.push_back(entries.at(at));
  return out;
}

TEST(ContextMenuEntries, EditingLinkAndImageEntriesStayBrowserEntriesGo) {
  struct Case {
    const char* what;
    std::vector<E> menu;
    std::vector<E> expected;
  };
  // A separator survives when kept entries stand on both sides of it, and a run of them shrinks to
  // one. In the text field the second separator goes, because the entries after it are both
  // dropped; with the misspelt word, two separators around dropped entries become one.
  const Case cases[] = {
      {"page: back, forward, stop, reload", {E::Other, E::Other, E::Other, E::Other}, {}},
      {"link: open, new window, download, then our entry and copy",
       {E::Other, E::Other, E::Other, E::OpenLinkInBrowser, E::CopyLink},
       {E::OpenLinkInBrowser, E::CopyLink}},
      {"text field",
       {E::Cut, E::Copy, E::Paste, E::Other, E::Separator, E::SelectAll, E::Separator, E::Other,
        E::Other},
       {E::Cut, E::Copy, E::Paste, E::Separator, E::SelectAll}},
      {"misspelt word",
       {E::SpellingGuess, E::SpellingGuess, E::Separator, E::Other, E::Other, E::Separator, E::Cut,
        E::Copy, E::Paste},
       {E::SpellingGuess, E::SpellingGuess, E::Separator, E::Cut, E::Copy, E::Paste}},
      {"image link",
       {E::Other, E::Other, E::Other, E::CopyLink, E::Separator, E::Other, E::Other, E::CopyImage,
        E::Other},
       {E::CopyLink, E::Separator, E::CopyImage}},
      {"separators at the ends and in a row",
       {E::Separator, E::Separator, E::Copy, E::Separator, E::Other, E::Separator, E::Separator,
        E::SelectAll, E::Separator},
       {E::Copy, E::Separator, E::SelectAll}},
      {"nothing", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kept(c.menu), c.expected) << c.what;
  }
}

TEST(ContextMenuEntries, PositionsPointAtTheKeptEntriesInOrder) {
  const std::vector<E> menu{E::Other, E::Copy, E::Separator, E::Other, E::Separator, E::SelectAll};
  // The positions count in the menu as given, not in the shortened one. Dropping entry 3 leaves
  // the separators at 2 and 4 next to each other, and the later one is kept, so the answer is 1,
  // 4, 5.
  EXPECT_EQ(keptContextMenuEntries(menu), (std::vector<std::size_t>{1, 4, 5}));
}

}  // namespace
}  // namespace vorn::shell
