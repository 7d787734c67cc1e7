/*
 * Scales monitor rectangles from the window system's units to physical pixels, writes them as JSON
 * and finds the monitor under a point. monitor_json and monitor_at both go through to_physical and
 * to_physical_size, so the bounds a page is told are the ones the hit test uses.
 */
#include "monitor_json.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry_json.hpp"

namespace sash {
namespace {

template <typename Int>
Int scaled(double value, double scale_factor) {
  // Halves round away from zero: 101 * 1.5 = 151.5 gives 152. Clamping comes before the cast
  // because converting an out-of-range double to an integer is undefined.
  const double product = std::round(value * scale_factor);
  return static_cast<Int>(std::clamp(product, static_cast<double>(std::numeric_limits<Int>::min()),
                                     static_cast<double>(std::numeric_limits<Int>::max())));
}

Json rect_json(const LogicalRect& rect, double scale_factor) {
  return {{"position", position_json(to_physical(rect.x, rect.y, scale_factor))},
          {"size", size_json(to_physical_size(rect.width, rect.height, scale_factor))}};
}

}  // namespace

PhysicalPosition to_physical(double x, double y, double scale_factor) {
  return {scaled<std::int32_t>(x, scale_factor), scaled<std::int32_t>(y, scale_factor)};
}

PhysicalSize to_physical_size(std::int32_t width, std::int32_t height, double scale_factor) {
  return {scaled<std::uint32_t>(std::max(width, 0), scale_factor),
          scaled<std::uint32_t>(std::max(height, 0), scale_factor)};
}

Json monitor_json(const MonitorState& monitor) {
  Json out = rect_json(monitor.bounds, monitor.scale_factor);
  out["name"] = monitor.name ? Json(*monitor.name) : Json(nullptr);
  out["workArea"] = rect_json(monitor.work_area, monitor.scale_factor);
  out["scaleFactor"] = monitor.scale_factor;
  return out;
}

std::optional<MonitorState> monitor_at(const std::vector<MonitorState>& monitors, double x, double y) {
  for (const MonitorState& monitor : monitors) {
    const PhysicalPosition corner = to_physical(monitor.bounds.x, monitor.bounds.y, monitor.scale_factor);
    const PhysicalSize size = to_physical_size(monitor.bounds.width, monitor.bounds.height, monitor.scale_factor);
    // The sums are made in double, so corner plus size cannot overflow. A monitor at 0 with width
    // 1280 and scale 1.5 holds x from 0 up to but not including 1920.
    if (x >= corner.x && y >= corner.y && x < static_cast<double>(corner.x) + size.width &&
        y < static_cast<double>(corner.y) + size.height)
      return monitor;
  }
  return std::nullopt;
}

}  // namespace sash
