/*
 * Resolves key tokens to canonical code names through one hash table built on the first lookup.
 * Generated codes enter first, then the named keys with their aliases. The table owns its
 * upper-case keys, but its values are views into string literals or into the strings
 * generatedCodes() keeps, so a result does not depend on the caller's token staying alive.
 */
#include "shell/menu/key_codes.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn::shell::menu {
namespace {

// Named keys beyond letters, digits and F-keys, with the short names people
// write for them.
struct NamedKey {
  std::string_view code;
  // Must be written in upper case, because keyTable() inserts them as they stand while it folds
  // `code` itself.
  std::vector<std::string_view> aliases;
};

const std::vector<NamedKey>& namedKeys() {
  static const std::vector<NamedKey> keys = {
      {"Backquote", {"`"}},
      {"Backslash", {"\\"}},
      {"BracketLeft", {"["}},
      {"BracketRight", {"]"}},
      {"Comma", {","}},
      {"Equal", {"="}},
      {"IntlBackslash", {}},
      {"IntlRo", {}},
      {"IntlYen", {}},
      {"Minus", {"-"}},
      {"Period", {"."}},
      {"Quote", {"'"}},
      {"Semicolon", {";"}},
      {"Slash", {"/"}},
      {"Backspace", {}},
      {"CapsLock", {}},
      {"ContextMenu", {}},
      {"Enter", {"RETURN"}},
      {"Space", {}},
      {"Tab", {}},
      {"Delete", {"DEL"}},
      {"End", {}},
      {"Help", {}},
      {"Home", {}},
      {"Insert", {}},
      {"PageDown", {}},
      {"PageUp", {}},
      {"ArrowDown", {"DOWN"}},
      {"ArrowLeft", {"LEFT"}},
      {"ArrowRight", {"RIGHT"}},
      {"ArrowUp", {"UP"}},
      {"NumLock", {}},
      {"NumpadAdd", {"NUMADD"}},
      {"NumpadDecimal", {"NUMDECIMAL"}},
      {"NumpadDivide", {"NUMDIVIDE"}},
      {"NumpadEnter", {"NUMENTER"}},
      {"NumpadEqual", {"NUMEQUAL"}},
      {"NumpadMultiply", {"NUMMULTIPLY"}},
      {"NumpadSubtract", {"NUMSUBTRACT"}},
      {"Escape", {"ESC"}},
      {"PrintScreen", {}},
      {"ScrollLock", {}},
      {"Pause", {}},
      {"AudioVolumeDown", {"VOLUMEDOWN"}},
      {"AudioVolumeMute", {"VOLUMEMUTE"}},
      {"AudioVolumeUp", {"VOLUMEUP"}},
      {"MediaPlayPause", {}},
      {"MediaStop", {}},
      {"MediaTrackNext", {}},
      {"MediaTrackPrevious", {}},
  };
  return keys;
}

// Folds ASCII letters only and ignores the locale; other bytes pass unchanged.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Codes built from a pattern ("KeyA", "Digit0", "Numpad0", "F1") live here
// so that the views handed out stay valid.
std::vector<std::string>& generatedCodes() {
  // Filled once, 26 + 10 + 10 + 24 = 70 codes, and must not grow or change afterwards: a
  // reallocation could move the characters and leave the table's views dangling.
  static std::vector<std::string> codes = [] {
    std::vector<std::string> out;
    for (char c = 'A'; c <= 'Z'; ++c) out.push_back(std::string("Key") + c);
    for (char c = '0'; c <= '9'; ++c) out.push_back(std::string("Digit") + c);
    for (char c = '0'; c <= '9'; ++c) out.push_back(std::string("Numpad") + c);
    for (int n = 1; n <= 24; ++n) out.push_back("F" + std::to_string(n));
    return out;
  }();
  return codes;
}

using KeyTable = std::unordered_map<std::string, std::string_view>;

void addGenerated(KeyTable& table) {
  // Iterate by reference: a view of a per-iteration copy would dangle after the loop step.
  for (const std::string& code : generatedCodes()) {
    const std::string_view view = code;
    table.emplace(upper(view), view);
    // "KeyQ" is reachable as "KEYQ" and "Q", "Digit1" as "DIGIT1" and "1", "Numpad5" as "NUMPAD5"
    // and "NUM5"; "F5" has just its own name.
    if (view.starts_with("Key")) table.emplace(upper(view.substr(3)), view);          // "Q"
    if (view.starts_with("Digit")) table.emplace(std::string(view.substr(5)), view);  // "1"
    if (view.starts_with("Numpad")) table.emplace("NUM" + std::string(view.substr(6)), view);
  }
}

const KeyTable& keyTable() {
  static const KeyTable table = [] {
    KeyTable out;
    addGenerated(out);
    for (const NamedKey& key : namedKeys()) {
      // emplace keeps an existing entry, so a new name or alias that repeats an earlier key would
      // be ignored silently.
      out.emplace(upper(key.code), key.code);
      for (std::string_view alias : key.aliases) out.emplace(std::string(alias), key.code);
    }
    return out;
  }();
  return table;
}

}  // namespace

std::optional<std::string_view> keyCodeFor(std::string_view upperToken) {
  const KeyTable& table = keyTable();
  // The match is exact: "Q" finds "KeyQ", while "q" and an empty token find nothing.
  auto it = table.find(std::string(upperToken));
  if (it == table.end()) return std::nullopt;
  return it->second;
}

}  // namespace vorn::shell::menu
