// Where a new window goes when its entry asks for centring, and how every
// window the program places is kept inside its monitor's work area.
#pragma once

#include <cstdint>
#include <optional>

#include "sash/config/config.hpp"

namespace sash {

struct PhysicalRect {
  std::int64_t x = 0, y = 0, width = 0, height = 0;
};

struct MonitorGeometry {
  PhysicalRect bounds;
  std::optional<PhysicalRect> work_area;  // absent when the system cannot say
  double scale = 1.0;
};

// The decoration the window system adds around the inner area, in physical pixels.
struct FrameExtents {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
};

struct PhysicalPoint {
  std::int64_t x = 0, y = 0;
};

// Inner size in logical pixels: the entry's (800x600 when absent), clamped to its limits.
std::pair<double, double> clamped_inner_size(const WindowConfig& entry);

// Top-left corner of the outer window centred in the monitor's work area (or
// the whole monitor when there is none); halves round toward zero. A window
// larger than the area starts at the area's top-left corner.
PhysicalPoint centred_position(const WindowConfig& entry, const MonitorGeometry& monitor,
                               const FrameExtents& frame);

// The outer window (frame included) moved as little as needed to lie inside
// `area`, and made no larger than it, so no edge of it, its title bar least
// of all, ends past the work area.
PhysicalRect inside_area(const PhysicalRect& outer, const PhysicalRect& area);

}  // namespace sash
