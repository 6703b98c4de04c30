/*
 * Translates the model's accelerators into GDK terms and gives standard items their shortcuts.
 * gdkShortcut() has keySymbolName() turn a key code into a GDK symbol name, asks GDK for its value
 * and adds the mask from gdkModifiers(). standardShortcuts() returns accelerators of the model, so
 * they need gdkShortcut() just as an item's own does. The tables are built on first use and not
 * changed afterwards.
 */
#include "shell/gtk/menu/menu_keys.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::shell::gtk {
namespace {

using menu::Modifier;
using enum menu::PredefinedAction;

// `code` names whose key symbol is not derived from a pattern below.
const std::vector<std::pair<std::string_view, const char*>>& keySymbols() {
  static const std::vector<std::pair<std::string_view, const char*>> symbols = {
      {"Backquote", "grave"},
      {"Backslash", "backslash"},
      {"BracketLeft", "bracketleft"},
      {"BracketRight", "bracketright"},
      {"Comma", "comma"},
      {"Equal", "equal"},
      {"IntlBackslash", "less"},
      {"IntlRo", "backslash"},
      {"IntlYen", "yen"},
      {"Minus", "minus"},
      {"Period", "period"},
      {"Quote", "apostrophe"},
      {"Semicolon", "semicolon"},
      {"Slash", "slash"},
      {"Backspace", "BackSpace"},
      {"CapsLock", "Caps_Lock"},
      {"ContextMenu", "Menu"},
      {"Enter", "Return"},
      {"Space", "space"},
      {"Tab", "Tab"},
      {"Delete", "Delete"},
      {"End", "End"},
      {"Help", "Help"},
      {"Home", "Home"},
      {"Insert", "Insert"},
      {"PageDown", "Page_Down"},
      {"PageUp", "Page_Up"},
      {"ArrowDown", "Down"},
      {"ArrowLeft", "Left"},
      {"ArrowRight", "Right"},
      {"ArrowUp", "Up"},
      {"NumLock", "Num_Lock"},
      {"NumpadAdd", "KP_Add"},
      {"NumpadDecimal", "KP_Decimal"},
      {"NumpadDivide", "KP_Divide"},
      {"NumpadEnter", "KP_Enter"},
      {"NumpadEqual", "KP_Equal"},
      {"NumpadMultiply", "KP_Multiply"},
      {"NumpadSubtract", "KP_Subtract"},
      {"Escape", "Escape"},
      {"PrintScreen", "Print"},
      {"ScrollLock", "Scroll_Lock"},
      {"Pause", "Pause"},
      {"AudioVolumeDown", "XF86AudioLowerVolume"},
      {"AudioVolumeMute", "XF86AudioMute"},
      {"AudioVolumeUp", "XF86AudioRaiseVolume"},
      {"MediaPlayPause", "XF86AudioPlay"},
      {"MediaStop", "XF86AudioStop"},
      {"MediaTrackNext", "XF86AudioNext"},
      {"MediaTrackPrevious", "XF86AudioPrev"},
  };
  return symbols;
}

// The patterns come first and the table takes what they leave; an unknown code gives an empty
// string, which gdkShortcut() turns into nullopt.
std::string keySymbolName(std::string_view code) {
  if (code.starts_with("Key") && code.size() == 4) {
    // Lower case, since Shift is carried by the mask: for "KeyQ", 'Q' - 'A' is 16, and 16 past 'a'
    // is 'q'.
    return std::string(1, static_cast<char>(code[3] - 'A' + 'a'));
  }
  if (code.starts_with("Digit")) return std::string(code.substr(5));
  // The length keeps named keys out: "Numpad7" has 7 characters and becomes "KP_7", while
  // "NumpadAdd" has 9 and is found in the table.
  if (code.starts_with("Numpad") && code.size() == 7) return "KP_" + std::string(code.substr(6));
  // Only the first character after F is tested; GDK decides whether such a key exists.
  if (code.size() >= 2 && code[0] == 'F' && code[1] >= '0' && code[1] <= '9') {
    return std::string(code);
  }
  for (const auto& [name, symbol] : keySymbols()) {
    if (name == code) return symbol;
  }
  return {};
}

GdkModifierType gdkModifiers(const menu::Accelerator& accelerator) {
  static const std::vector<std::pair<Modifier, GdkModifierType>> masks = {
      {Modifier::Shift, GDK_SHIFT_MASK},
      {Modifier::Control, GDK_CONTROL_MASK},
      {Modifier::CommandOrControl, GDK_CONTROL_MASK},
      {Modifier::Alt, GDK_MOD1_MASK},
      {Modifier::Super, GDK_SUPER_MASK},
  };
  int out = 0;
  // Shift with CommandOrControl gives 1 | 4 = 5. Control and CommandOrControl share one bit, so
  // having both changes nothing.
  for (const auto& [modifier, mask] : masks) {
    if (accelerator.has(modifier)) out |= mask;
  }
  return GdkModifierType(out);
}

}  // namespace

std::optional<GdkShortcut> gdkShortcut(const menu::Accelerator& accelerator) {
  const std::string symbol = keySymbolName(accelerator.code);
  const guint key = symbol.empty() ? GDK_KEY_VoidSymbol : gdk_keyval_from_name(symbol.c_str());
  // GDK answers an unknown name with the void symbol. Zero is refused as well, so a shortcut that
  // is returned holds a real key value.
  if (key == GDK_KEY_VoidSymbol || key == 0) return std::nullopt;
  return GdkShortcut{key, gdkModifiers(accelerator)};
}

std::vector<menu::Accelerator> standardShortcuts(menu::PredefinedAction action) {
  using menu::makeAccelerator;
  constexpr Modifier primary = Modifier::CommandOrControl;
  static const std::vector<std::pair<menu::PredefinedAction, menu::Accelerator>> shortcuts = {
      {Hide, makeAccelerator({primary}, "H")},
      {Quit, makeAccelerator({primary}, "Q")},
      {CloseWindow, makeAccelerator({primary}, "W")},
      {Undo, makeAccelerator({primary}, "Z")},
      {Redo, makeAccelerator({Modifier::Shift, primary}, "Z")},
      {Cut, makeAccelerator({primary}, "X")},
      {Copy, makeAccelerator({primary}, "C")},
      {Paste, makeAccelerator({primary}, "V")},
      {SelectAll, makeAccelerator({primary}, "A")},
      {Minimize, makeAccelerator({primary}, "M")},
      // The desktop's full-screen key.
      {Fullscreen, makeAccelerator({}, "F11")},
      // A browser's two reload keys.
      {Reload, makeAccelerator({primary}, "R")},
      {Reload, makeAccelerator({}, "F5")},
  };
  std::vector<menu::Accelerator> out;
  // Runs to the end because an action may have several rows: Reload gives Ctrl+R, then F5, so the
  // order of rows decides which one is shown. An action without a row gives an empty list.
  for (const auto& [each, shortcut] : shortcuts) {
    if (each == action) out.push_back(shortcut);
  }
  return out;
}

// MenuWidgets::build() asks this before making a widget. The two are named as exceptions, so an
// action added later is shown unless it is listed here.
bool shownOnThisDesktop(menu::PredefinedAction action) {
  return action != Services && action != HideOthers;
}

}  // namespace vorn::shell::gtk
