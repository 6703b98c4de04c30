/*
 * Builds script text from values: JSON text is escaped to stand in a single-quoted literal, and
 * template slots are filled with the result.
 */
#include "bridge/page/script_value.h"

namespace vorn::bridge {

std::string escapeForSingleQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    // The backslashes JSON itself writes are doubled too, so `"a\n"` reaches JSON.parse with its
    // escape intact.
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out;
}

std::string scriptValue(const Json& value) {
  return "JSON.parse('" + escapeForSingleQuotes(value.dump()) + "')";
}

void replaceAll(std::string& text, std::string_view slot, std::string_view replacement) {
  // An empty slot matches at every position without moving `from` on, so the loop would never end.
  if (slot.empty()) return;
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (auto at = text.find(slot); at != std::string::npos; at = text.find(slot, from)) {
    out.append(text, from, at - from);
    out.append(replacement);
    // The search goes on after the slot in the source text, so a slot name inside the replacement
    // is not expanded again.
    from = at + slot.size();
  }
  out.append(text, from);
  text = std::move(out);
}

std::string withOsName(std::string_view script, std::string_view osName) {
  std::string text(script);
  replaceAll(text, "__TEMPLATE_os_name__", scriptValue(Json(std::string(osName))));
  return text;
}

}  // namespace vorn::bridge
