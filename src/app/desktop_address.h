#pragma once
// Which address the main window opens: VORN_DESKTOP_URL when it holds more
// than white space, else the built-in cloud address.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "support/url/url.h"

namespace vorn::app {

inline constexpr std::string_view kDesktopUrlVariable = "VORN_DESKTOP_URL";

// The address text: the variable's value (absent or not valid UTF-8 counts
// as empty) without surrounding Unicode White_Space and without trailing
// '/' characters; "https://" + cloudHost when nothing is left after trimming.
std::string desktopAddressText(std::optional<std::string_view> envValue,
                               std::string_view cloudHost);

struct DesktopAddress {
  std::string text;  // as normalised, for the log line and errors
  url::Url url;      // what the web view loads, in serialised form
};

// Normalises and parses the address. The error is the text the setup hook
// fails with: "bad desktop url <text>: <reason>".
std::expected<DesktopAddress, std::string> resolveDesktopAddress(
    std::optional<std::string_view> envValue, std::string_view cloudHost);

}  // namespace vorn::app
