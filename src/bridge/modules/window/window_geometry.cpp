/*
 * Converts sizes and positions between logical and physical pixels, multiplying by the scale one
 * way and dividing by it the other. Results in physical pixels are rounded and limited to their
 * integer type, while logical results keep their fraction, so a round trip need not return the
 * exact start value. The monitor functions apply each monitor's own scale.
 */
#include "bridge/modules/window/window_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vorn::bridge {

namespace {

// Written as !(rounded > 0) so that NaN gives 0 along with zero and negative values. The upper
// limit matters because casting an out-of-range double to an integer is undefined. 800.5 at scale
// 1.5 is 1200.75 and becomes 1201.
std::uint32_t toUnsigned(double value) {
  const double rounded = std::round(value);
  if (!(rounded > 0)) return 0;
  return static_cast<std::uint32_t>(
      std::min(rounded, double(std::numeric_limits<std::uint32_t>::max())));
}

// NaN has to be caught before the clamp, which would let it through to the cast. Halves round away
// from zero, so -10.5 becomes -11.
std::int32_t toSigned(double value) {
  const double rounded = std::round(value);
  if (std::isnan(rounded)) return 0;
  return static_cast<std::int32_t>(std::clamp(rounded,
                                              double(std::numeric_limits<std::int32_t>::min()),
                                              double(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

shell::PhysicalSize toPhysical(shell::LogicalSize size, double scale) {
  return {toUnsigned(size.width * scale), toUnsigned(size.height * scale)};
}

shell::PhysicalPosition toPhysical(shell::LogicalPosition position, double scale) {
  return {toSigned(position.x * scale), toSigned(position.y * scale)};
}

// A logical size is returned untouched, whatever the scale. A physical one is divided, so the
// scale must not be zero; 1200 at scale 1.5 gives 800.
shell::LogicalSize toLogical(const SizeArg& size, double scale) {
  if (auto* logical = std::get_if<shell::LogicalSize>(&size)) return *logical;
  const auto& physical = std::get<shell::PhysicalSize>(size);
  return {physical.width / scale, physical.height / scale};
}

shell::LogicalPosition toLogical(const PositionArg& position, double scale) {
  if (auto* logical = std::get_if<shell::LogicalPosition>(&position)) return *logical;
  const auto& physical = std::get<shell::PhysicalPosition>(position);
  return {physical.x / scale, physical.y / scale};
}

Json monitorJson(const shell::MonitorInfo& monitor) {
  const double scale = monitor.scaleFactor;
  return Json{
      {"name", monitor.name ? Json(*monitor.name) : Json(nullptr)},
      {"size", toJson(toPhysical(monitor.bounds.size, scale))},
      {"position", toJson(toPhysical(monitor.bounds.position, scale))},
      {"workArea",
       {{"position", toJson(toPhysical(monitor.workArea.position, scale))},
        {"size", toJson(toPhysical(monitor.workArea.size, scale))}}},
      {"scaleFactor", scale},
  };
}

Json monitorJson(const std::optional<shell::MonitorInfo>& monitor) {
  return monitor ? monitorJson(*monitor) : Json(nullptr);
}

// Right and bottom edges are exclusive, so a point on a shared edge belongs to one monitor: with a
// 1920-wide monitor at 0 and scale 1, x = 1919 is inside and x = 1920 is not. If bounds overlap,
// the first in the span wins.
std::optional<shell::MonitorInfo> monitorAt(std::span<const shell::MonitorInfo> monitors, double x,
                                            double y) {
  for (const auto& monitor : monitors) {
    const double scale = monitor.scaleFactor;
    const double left = monitor.bounds.position.x * scale;
    const double top = monitor.bounds.position.y * scale;
    const double right = left + monitor.bounds.size.width * scale;
    const double bottom = top + monitor.bounds.size.height * scale;
    if (x >= left && x < right && y >= top && y < bottom) return monitor;
  }
  return std::nullopt;
}

}  // namespace vorn::bridge
