/*
 * Computes window sizes and positions, turning configured sizes into monitor pixels and keeping
 * windows within an area.
 */
#include "sash/browser/window_placement.hpp"

#include <algorithm>
#include <cmath>

namespace sash {

std::pair<double, double> clamped_inner_size(const WindowConfig& entry) {
  double width = entry.width, height = entry.height;
  if (entry.min_width) width = std::max(width, *entry.min_width);
  // The maximum is applied after the minimum, so it wins when the two contradict each other.
  if (entry.max_width) width = std::min(width, *entry.max_width);
  if (entry.min_height) height = std::max(height, *entry.min_height);
  if (entry.max_height) height = std::min(height, *entry.max_height);
  return {width, height};
}

PhysicalPoint centred_position(const WindowConfig& entry, const MonitorGeometry& monitor,
                               const FrameExtents& frame) {
  const auto [width, height] = clamped_inner_size(entry);
  // Only the inner size is scaled; the frame is added afterwards as it is. A width of 800 at scale
  // 1.5 gives 1200.
  std::int64_t outer_width = std::llround(width * monitor.scale);
  std::int64_t outer_height = std::llround(height * monitor.scale);
  if (entry.decorations) {
    outer_width += frame.left + frame.right;
    outer_height += frame.top + frame.bottom;
  }
  const PhysicalRect area = monitor.work_area.value_or(monitor.bounds);
  const std::int64_t x = area.x + (area.width - outer_width) / 2, y = area.y + (area.height - outer_height) / 2;
  // A window larger than the area keeps its top left corner visible: 2000 wide on 1920 at 0 gives
  // -40, raised to 0.
  return {std::max(x, area.x), std::max(y, area.y)};
}

PhysicalRect inside_area(const PhysicalRect& outer, const PhysicalRect& area) {
  // Shrinking first keeps each upper bound below from falling under its lower one, which
  // std::clamp requires.
  const std::int64_t width = std::min(outer.width, area.width), height = std::min(outer.height, area.height);
  return {std::clamp(outer.x, area.x, area.x + area.width - width),
          std::clamp(outer.y, area.y, area.y + area.height - height), width, height};
}

}  // namespace sash
