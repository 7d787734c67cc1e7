#include "window/monitors.hpp"

namespace sash::gtk {
namespace {

LogicalRect rect(const GdkRectangle& r) { return {r.x, r.y, r.width, r.height}; }
PhysicalRect physical(const LogicalRect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

MonitorState monitor_state(GdkMonitor* monitor) {
  GdkRectangle bounds, work;
  gdk_monitor_get_geometry(monitor, &bounds);
  // GDK gives the whole monitor when the desktop publishes no work area.
  gdk_monitor_get_workarea(monitor, &work);
  MonitorState state;
  // On X11 the model is the output's name ("HDMI-1"), the name users see in
  // their display settings; the manufacturer alone says less.
  if (const char* model = gdk_monitor_get_model(monitor); model && *model)
    state.name = model;
  else if (const char* maker = gdk_monitor_get_manufacturer(monitor); maker && *maker)
    state.name = maker;
  state.bounds = rect(bounds);
  state.work_area = rect(work);
  state.scale_factor = gdk_monitor_get_scale_factor(monitor);
  return state;
}

MonitorGeometry placement_geometry(GdkMonitor* monitor) {
  const MonitorState state = monitor_state(monitor);
  // GTK reports application pixels; the placement works in those too (scale 1).
  return {physical(state.bounds), physical(state.work_area), 1.0};
}

GdkMonitor* main_monitor(GdkDisplay* display) {
  if (!display) return nullptr;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

}  // namespace sash::gtk
