#pragma once
// The rule every event name follows: Unicode letters and digits, and '-',
// '/', ':' and '_'. The empty name is valid. The rule also keeps quotes and
// backslashes out, so a valid name can stand inside a quoted script string.

#include <expected>
#include <string>
#include <string_view>

namespace vorn::bridge::events {

inline constexpr std::string_view kEventNameRule =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

bool isValidEventName(std::string_view name);

// The name itself, or the rule's text as the detail of an argument error.
std::expected<std::string, std::string> checkEventName(std::string name);

}  // namespace vorn::bridge::events
