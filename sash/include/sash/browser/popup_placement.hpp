// Where a window that a page opens goes, and at what size.
#pragma once

#include "sash/browser/window_placement.hpp"

namespace sash {

// The engine reports a window opened without a size (a form or link with a
// new-window target, "Open in New Window") at its floor of 100 by 100; a
// page asking for less gets that floor too. Such a window gets the size a
// browser gives a new window, 800 by 600, made smaller to fit the work area,
// centred on the work area of its opener's monitor. A window the page gave a
// size keeps it, made smaller if it must to fit the work area, and goes where
// the page asked (the place of its outer top-left corner), moved until all of
// it, frame included, is inside the work area. The engine reports a page that
// named no place at the work area's top-left corner: that window is left to
// the window manager (no position), as any new window is.
struct PopupPlacement {
  std::int64_t width = 0, height = 0;     // the inner size, which the page fills
  std::optional<PhysicalPoint> position;  // of the frame's top-left corner
};

// `frame`: what the window manager adds around a window, known from the
// opener's before the new window has one of its own.
PopupPlacement place_popup(const PhysicalRect& asked, const PhysicalRect& opener_work_area,
                           const FrameExtents& frame);

}  // namespace sash
