#pragma once
// Device pixels for pages, logical pixels for the platform: the conversions
// between them and the JSON forms of the window and monitor queries.

#include <optional>
#include <span>

#include "bridge/bridge_types.h"
#include "bridge/dispatch/forms/value_forms.h"
#include "shell/window_ops.h"

namespace vorn::bridge {

shell::PhysicalSize toPhysical(shell::LogicalSize size, double scale);
shell::PhysicalPosition toPhysical(shell::LogicalPosition position, double scale);
shell::LogicalSize toLogical(const SizeArg& size, double scale);
shell::LogicalPosition toLogical(const PositionArg& position, double scale);

// {"name", "size", "position", "workArea": {"position", "size"}, "scaleFactor"},
// in the monitor's own device pixels.
Json monitorJson(const shell::MonitorInfo& monitor);
Json monitorJson(const std::optional<shell::MonitorInfo>& monitor);

// The monitor whose device-pixel bounds hold the desktop point, if any.
std::optional<shell::MonitorInfo> monitorAt(std::span<const shell::MonitorInfo> monitors, double x,
                                            double y);

}  // namespace vorn::bridge
