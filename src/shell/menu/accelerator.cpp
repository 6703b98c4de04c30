/*
 * Turns accelerator text into modifier bits and a key code. The text is split at each plus, and
 * every token is looked up in upper case, first as a modifier and then as a key. Parsing stops at
 * the first problem with a message that quotes the text; makeAccelerator() reports none.
 */
#include "shell/menu/accelerator.h"

#include <optional>
#include <utility>
#include <vector>

#include "shell/menu/key_codes.h"

namespace vorn::shell::menu {
namespace {

// Names are in upper case and matched exactly, so callers convert the token first.
const std::vector<std::pair<std::string_view, Modifier>>& modifierNames() {
  static const std::vector<std::pair<std::string_view, Modifier>> names = {
      {"SHIFT", Modifier::Shift},
      {"CONTROL", Modifier::Control},
      {"CTRL", Modifier::Control},
      {"ALT", Modifier::Alt},
      {"OPTION", Modifier::Alt},
      {"SUPER", Modifier::Super},
      {"COMMAND", Modifier::Super},
      {"CMD", Modifier::Super},
      {"COMMANDORCONTROL", Modifier::CommandOrControl},
      {"COMMANDORCTRL", Modifier::CommandOrControl},
      {"CMDORCONTROL", Modifier::CommandOrControl},
      {"CMDORCTRL", Modifier::CommandOrControl},
  };
  return names;
}

std::optional<Modifier> modifierFor(std::string_view upperToken) {
  for (const auto& [name, modifier] : modifierNames()) {
    if (name == upperToken) return modifier;
  }
  return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Changes ASCII letters only, whatever the locale; other bytes stay as they are.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Keeps empty tokens for the parser to report: "Ctrl+" gives "Ctrl" and "". The tokens are views
// into the text, which must outlive them.
std::vector<std::string_view> tokensOf(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  while (true) {
    const std::size_t plus = text.find('+', start);
    tokens.push_back(trimmed(text.substr(start, plus - start)));
    if (plus == std::string_view::npos) return tokens;
    start = plus + 1;
  }
}

std::unexpected<AcceleratorError> failure(std::string_view text, const std::string& why) {
  return std::unexpected(
      AcceleratorError{"invalid accelerator \"" + std::string(text) + "\": " + why});
}

std::string quoted(std::string_view token) {
  return "\"" + std::string(token) + "\"";
}

}  // namespace

Accelerator makeAccelerator(std::initializer_list<Modifier> modifiers, std::string_view code) {
  Accelerator out;
  for (Modifier modifier : modifiers) out.modifiers |= static_cast<std::uint8_t>(modifier);
  // An unknown key leaves the code empty instead of failing.
  out.code = keyCodeFor(upper(code)).value_or(std::string_view{});
  return out;
}

std::expected<Accelerator, AcceleratorError> parseAccelerator(std::string_view text) {
  if (trimmed(text).empty()) return failure(text, "no key");
  Accelerator out;
  std::string_view keyToken;
  std::string_view previous;
  for (std::string_view token : tokensOf(text)) {
    // A plus can't be written as the key itself: "Ctrl++" ends here with an empty token after
    // "Ctrl".
    if (token.empty()) {
      return failure(text, previous.empty() ? "empty token at the start"
                                            : "empty token after " + quoted(previous));
    }
    const std::string name = upper(token);
    // Checked before the lookups, so the key must come last and even a modifier after it is an
    // error.
    if (!keyToken.empty()) {
      return failure(text, quoted(token) + " follows the key " + quoted(keyToken));
    }
    if (auto modifier = modifierFor(name)) {
      // Naming a modifier twice, as in "Ctrl+Control", sets the same bit again and is accepted.
      out.modifiers |= static_cast<std::uint8_t>(*modifier);
    } else if (auto code = keyCodeFor(name)) {
      out.code = *code;
      keyToken = token;
    } else {
      return failure(text, "unknown key " + quoted(token));
    }
    previous = token;
  }
  // Reached with modifiers alone: "Ctrl+Shift" reports no key after "Shift".
  if (keyToken.empty()) return failure(text, "no key after " + quoted(previous));
  return out;
}

}  // namespace vorn::shell::menu
