// Where a window that a page opens goes, and at what size.
#pragma once

#include "sash/browser/window_placement.hpp"

namespace sash {

// The engine reports a window opened without a size (a form or link with a
// new-window target, "Open in New Window") at its floor of 100 by 100; a
// page asking for less gets that floor too. Such a window gets the size a
// browser gives a new window, 800 by 600, made smaller to fit the work area,
// centred on the work area of its opener's monitor. A window the page gave a
// size keeps it, and its position is left to the window manager (nothing).
struct PopupPlacement {
  std::int64_t width = 0, height = 0;
  std::optional<PhysicalPoint> position;
};

PopupPlacement place_popup(const PhysicalRect& asked, const PhysicalRect& opener_work_area);

}  // namespace sash
