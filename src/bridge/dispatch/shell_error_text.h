#pragma once
// The words pages see when the shell refuses a request. The shell reports
// its refusals as values; this is the one place that words them.

#include <string>
#include <string_view>

#include "shell/shell_error.h"

namespace vorn::bridge {

inline constexpr std::string_view kCannotReparent = "cannot reparent when using a WebviewWindow";

std::string shellErrorText(const shell::ShellError& error);

}  // namespace vorn::bridge
