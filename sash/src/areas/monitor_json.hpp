// Monitors and the pointer as pages receive them: in physical pixels, each
// value of the window system's multiplied by the scale factor of the monitor
// it belongs to, the way window positions and sizes are given.
#pragma once

#include <optional>
#include <vector>

#include "sash/call.hpp"
#include "sash/host/window_queries.hpp"

namespace sash {

// Rounded to the nearest pixel and held to the type's range; sizes are never negative.
PhysicalPosition to_physical(double x, double y, double scale_factor);
PhysicalSize to_physical_size(std::int32_t width, std::int32_t height, double scale_factor);

// {name, position: {x, y}, size: {width, height},
//  workArea: {position: {x, y}, size: {width, height}}, scaleFactor}
Json monitor_json(const MonitorState& monitor);

// The first monitor whose physical bounds hold the point (right and bottom
// edges excluded), or none: a point between or beyond the monitors is on none.
std::optional<MonitorState> monitor_at(const std::vector<MonitorState>& monitors, double x, double y);

}  // namespace sash
