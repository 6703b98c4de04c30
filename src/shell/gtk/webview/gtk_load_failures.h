#pragma once
// The engine's and GIO's errors of a failed load, as the shell's network
// failures.

#include <glib.h>

#include <optional>

#include "shell/shell_event.h"

namespace vorn::shell::gtk {

// Nothing for errors that are not network failures (cancelled loads, policy
// decisions, downloads, unknown schemes).
std::optional<LoadFailure> networkFailureOf(const GError* error);

}  // namespace vorn::shell::gtk
