/*
 * Answers questions about windows, web views, monitors and the pointer by asking GTK and GDK at
 * the moment of the call; nothing is cached between calls. A label goes through the window list to
 * an AppWindow, whose GTK window, view and entry supply the fields. GTK measures in application
 * pixels, so window and view geometry is multiplied by the window's whole-number scale factor to
 * give physical pixels. Whatever has gone, or does not exist yet, comes back as an empty optional
 * or is left out of the list.
 */
#include "window/window_queries.hpp"

#include <gtk/gtk.h>

#include <cmath>

#include "window/app_window.hpp"
#include "window/monitors.hpp"
#include "window/window_list.hpp"

namespace sash::gtk {
namespace {

// Clamps before the cast, since a negative size would wrap to a huge unsigned number. 800 by 600
// at scale 2 gives 1600 by 1200, and a width of -1 gives 0.
PhysicalSize physical(int width, int height, int scale) {
  return {static_cast<std::uint32_t>(std::max(width, 0) * scale), static_cast<std::uint32_t>(std::max(height, 0) * scale)};
}

// The window's label is given twice because its one view shares it. The position comes from the
// widget's allocation, so it is relative to the window and not to the screen.
std::optional<WebviewState> view_state(const AppWindow& window) {
  if (!window.view()) return std::nullopt;  // the page closed it
  GtkAllocation a;
  gtk_widget_get_allocation(GTK_WIDGET(window.view()), &a);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window.gtk_window()));
  return WebviewState{window.label(), window.label(), {a.x * scale, a.y * scale}, physical(a.width, a.height, scale),
                      window.entry().devtools.value_or(false)};
}

// GDK may have no monitor to name, for instance when no primary one is set, and monitor_state must
// then not be reached.
std::optional<MonitorState> state_of(GdkMonitor* monitor) {
  if (!monitor) return std::nullopt;
  return monitor_state(monitor);
}

}  // namespace

std::vector<std::string> GtkWindowQueries::window_labels() const { return windows_.labels(); }

std::optional<WindowState> GtkWindowQueries::window(std::string_view label) const {
  AppWindow* w = windows_.window(std::string(label));
  // The list may still hold a window whose GTK window is gone; both cases count as no window.
  if (!w || !w->gtk_window()) return std::nullopt;
  GtkWindow* gw = w->gtk_window();
  GtkWidget* widget = GTK_WIDGET(gw);
  const int scale = gtk_widget_get_scale_factor(widget);
  WindowState s;
  // GTK returns null for a window without a title, and a std::string must not be assigned from
  // null.
  s.title = gtk_window_get_title(gw) ? gtk_window_get_title(gw) : "";
  s.scale_factor = scale;
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(gw, &x, &y);
  gtk_window_get_size(gw, &width, &height);
  s.inner_position = {x * scale, y * scale};
  s.inner_size = physical(width, height, scale);
  // Stands in for the frame until the window is realized: before that there is no GDK window to
  // ask, and the state flags below keep their defaults.
  s.outer_position = s.inner_position;
  s.outer_size = s.inner_size;
  if (GdkWindow* gdk = gtk_widget_get_window(widget)) {
    GdkRectangle frame;
    // The extents include the window manager's decorations and are in application pixels too, so a
    // frame at 10, 20 with scale 2 is reported at 20, 40.
    gdk_window_get_frame_extents(gdk, &frame);
    s.outer_position = {frame.x * scale, frame.y * scale};
    s.outer_size = physical(frame.width, frame.height, scale);
    const GdkWindowState state = gdk_window_get_state(gdk);
    s.fullscreen = state & GDK_WINDOW_STATE_FULLSCREEN;
    s.minimized = state & GDK_WINDOW_STATE_ICONIFIED;
    s.maximized = state & GDK_WINDOW_STATE_MAXIMIZED;
    s.always_on_top = state & GDK_WINDOW_STATE_ABOVE;
  }
  s.focused = gtk_window_is_active(gw);
  s.decorated = gtk_window_get_decorated(gw);
  s.resizable = gtk_window_get_resizable(gw);
  // The same two conditions that toggle_maximize tests before it acts, so keep them in step.
  s.maximizable = w->entry().maximizable && s.resizable;
  s.minimizable = w->entry().minimizable;
  s.closable = gtk_window_get_deletable(gw);
  // Tells whether the widget is shown, not whether it can be seen: a minimized or covered window
  // still counts as visible.
  s.visible = gtk_widget_get_visible(widget);
  s.enabled = gtk_widget_get_sensitive(widget);
  // Must be a gboolean, not a bool: g_object_get writes a whole int through the pointer.
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  s.theme = dark ? Theme::dark : Theme::light;
  return s;
}

// Follows the list's creation order and skips windows whose view has closed, so it can be shorter
// than window_labels().
std::vector<WebviewState> GtkWindowQueries::webviews() const {
  std::vector<WebviewState> out;
  for (const auto& label : windows_.labels())
    if (AppWindow* w = windows_.window(label))
      if (auto state = view_state(*w)) out.push_back(*state);
  return out;
}

std::optional<WebviewState> GtkWindowQueries::webview(std::string_view label) const {
  AppWindow* w = windows_.window(std::string(label));
  return w ? view_state(*w) : std::nullopt;
}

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
  AppWindow* window = windows_.window(std::string(label));
  if (!window || !window->gtk_window()) return std::nullopt;
  // A window that was never shown has no GDK window: no monitor holds it yet.
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window->gtk_window()));
  if (!gdk) return std::nullopt;
  // Uses the window's own display. GDK picks the monitor that holds most of the window.
  return state_of(gdk_display_get_monitor_at_window(gdk_window_get_display(gdk), gdk));
}

std::optional<CursorState> GtkWindowQueries::cursor() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  CursorState state;
  // The position stays in GDK's units, unlike the window geometry; the scale factor is reported
  // beside it.
  gdk_device_get_position_double(pointer, nullptr, &state.x, &state.y);
  // Rounds down because a plain cast goes towards zero: -0.5 must become -1, left of the origin,
  // and not 0.
  if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, static_cast<int>(std::floor(state.x)),
                                                             static_cast<int>(std::floor(state.y))))
    state.scale_factor = gdk_monitor_get_scale_factor(monitor);
  return state;
}

}  // namespace sash::gtk
