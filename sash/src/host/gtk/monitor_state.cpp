// Monitors and the pointer as GDK reports them, in its application pixels;
// the window area turns them into physical pixels.
#include <gtk/gtk.h>

#include <cmath>

#include "app_window.hpp"
#include "gtk_host.hpp"
#include "window_state.hpp"

namespace sash::gtk {
namespace {

LogicalRect rect(const GdkRectangle& r) { return {r.x, r.y, r.width, r.height}; }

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

std::optional<MonitorState> state_of(GdkMonitor* monitor) {
  if (!monitor) return std::nullopt;
  return monitor_state(monitor);
}

}  // namespace

std::vector<MonitorState> GtkWindowQueries::monitors() const {
  std::vector<MonitorState> out;
  GdkDisplay* display = gdk_display_get_default();
  const int count = display ? gdk_display_get_n_monitors(display) : 0;
  for (int i = 0; i < count; ++i)
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) out.push_back(monitor_state(monitor));
  return out;
}

std::optional<MonitorState> GtkWindowQueries::primary_monitor() const {
  GdkDisplay* display = gdk_display_get_default();
  return display ? state_of(gdk_display_get_primary_monitor(display)) : std::nullopt;
}

std::optional<MonitorState> GtkWindowQueries::window_monitor(std::string_view label) const {
  AppWindow* window = host_.window(std::string(label));
  if (!window || !window->gtk_window()) return std::nullopt;
  // A window that was never shown has no GDK window: no monitor holds it yet.
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window->gtk_window()));
  if (!gdk) return std::nullopt;
  return state_of(gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk));
}

std::optional<CursorState> GtkWindowQueries::cursor() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  CursorState state;
  gdk_device_get_position_double(pointer, nullptr, &state.x, &state.y);
  if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, static_cast<int>(std::floor(state.x)),
                                                             static_cast<int>(std::floor(state.y))))
    state.scale_factor = gdk_monitor_get_scale_factor(monitor);
  return state;
}

}  // namespace sash::gtk
