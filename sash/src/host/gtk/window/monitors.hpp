// Monitors as GDK reports them, in its application pixels: the window area
// turns them into physical pixels, and the placement of new windows and
// popups reads them at scale 1. Every reading of a monitor's geometry is here.
#pragma once

#include <gtk/gtk.h>

#include "sash/browser/window_placement.hpp"
#include "sash/host/window_queries.hpp"

namespace sash::gtk {

// Its name, bounds, work area (the whole monitor when the desktop publishes
// none) and scale.
MonitorState monitor_state(GdkMonitor* monitor);

// The same bounds and work area as the placement of a window reads them.
MonitorGeometry placement_geometry(GdkMonitor* monitor);

// The monitor a window goes on when nothing else says: the primary one,
// else the first; none without a display or a monitor.
GdkMonitor* main_monitor(GdkDisplay* display);

}  // namespace sash::gtk
