#pragma once
// Keyboard shortcuts of menu items, as parsed values. Texts such as
// "CmdOrCtrl+Shift+Z" name zero or more modifiers and then one key.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace vorn::shell::menu {

enum class Modifier : std::uint8_t {
  Shift = 1 << 0,
  Control = 1 << 1,
  Alt = 1 << 2,
  Super = 1 << 3,
  // Command where the desktop has one, Control elsewhere: the platform
  // decides when it binds the shortcut.
  CommandOrControl = 1 << 4,
};

struct Accelerator {
  std::uint8_t modifiers = 0;  // Modifier bits
  std::string_view code;       // W3C UI Events `code` name, e.g. "KeyQ"

  bool has(Modifier modifier) const { return modifiers & static_cast<std::uint8_t>(modifier); }
  bool operator==(const Accelerator&) const = default;
};

Accelerator makeAccelerator(std::initializer_list<Modifier> modifiers, std::string_view code);

// Why a text is no accelerator; the text names the offending token.
struct AcceleratorError {
  std::string text;
};

// Tokens are separated by '+' and compared without regard to case.
std::expected<Accelerator, AcceleratorError> parseAccelerator(std::string_view text);

}  // namespace vorn::shell::menu
