#pragma once
// Writing values into page scripts.

#include <string>
#include <string_view>

#include "bridge/bridge_types.h"

namespace vorn::bridge {

// Backslash before every backslash and single quote, so the text can stand
// between single quotes in a script.
std::string escapeForSingleQuotes(std::string_view text);

// `JSON.parse('<json text>')`: the value's JSON text made safe for a
// single-quoted script string.
std::string scriptValue(const Json& value);

// Replaces every occurrence of `slot` in `text`.
void replaceAll(std::string& text, std::string_view slot, std::string_view replacement);

// `script` with the system's short name in its os-name slot.
std::string withOsName(std::string_view script, std::string_view osName);

}  // namespace vorn::bridge
