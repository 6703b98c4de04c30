#pragma once
// Shortcuts of menu items as GDK key values and modifier masks.

#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "shell/menu/accelerator.h"
#include "shell/menu/predefined.h"

namespace vorn::shell::gtk {

struct GdkShortcut {
  guint key = 0;
  GdkModifierType modifiers = GdkModifierType(0);
};

// The desktop's binding of a parsed accelerator; nullopt for a key GDK does
// not know.
std::optional<GdkShortcut> gdkShortcut(const menu::Accelerator& accelerator);

// The shortcuts this desktop gives a standard item: the first is shown, the
// rest work as well (F5 beside Ctrl+R).
std::vector<menu::Accelerator> standardShortcuts(menu::PredefinedAction action);

// Standard items that have no counterpart on this desktop and are left out.
bool shownOnThisDesktop(menu::PredefinedAction action);

}  // namespace vorn::shell::gtk
