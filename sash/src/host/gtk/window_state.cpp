/*
 * Answers questions about the live windows and their web views by reading GTK and GDK anew on each
 * call, so nothing is cached here. Positions and sizes come in logical units and are multiplied by
 * the window's scale factor into physical pixels. A label without a live window or view gives an
 * empty result rather than an error.
 */
#include "window_state.hpp"

#include <gtk/gtk.h>

#include <cmath>

#include "app_window.hpp"
#include "gtk_host.hpp"

namespace sash::gtk {
namespace {

// Negative sizes are raised to 0 before the cast, since -1 would wrap to 4294967295. At scale 2,
// 800 by 600 gives 1600 by 1200.
PhysicalSize physical(int width, int height, int scale) {
  return {static_cast<std::uint32_t>(std::max(width, 0) * scale), static_cast<std::uint32_t>(std::max(height, 0) * scale)};
}

std::optional<WebviewState> view_state(const AppWindow& window) {
  if (!window.view()) return std::nullopt;  // the page closed it
  GtkAllocation a;
  gtk_widget_get_allocation(GTK_WIDGET(window.view()), &a);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window.gtk_window()));
  // The label is given twice because the view and its window share one.
  return WebviewState{window.label(), window.label(), {a.x * scale, a.y * scale}, physical(a.width, a.height, scale),
                      window.entry().devtools.value_or(false)};
}

}  // namespace

std::vector<std::string> GtkWindowQueries::window_labels() const { return host_.labels(); }

std::optional<WindowState> GtkWindowQueries::window(std::string_view label) const {
  AppWindow* w = host_.window(std::string(label));
  if (!w || !w->gtk_window()) return std::nullopt;
  GtkWindow* gw = w->gtk_window();
  GtkWidget* widget = GTK_WIDGET(gw);
  const int scale = gtk_widget_get_scale_factor(widget);
  WindowState s;
  s.title = gtk_window_get_title(gw) ? gtk_window_get_title(gw) : "";
  s.scale_factor = scale;
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(gw, &x, &y);
  gtk_window_get_size(gw, &width, &height);
  s.inner_position = {x * scale, y * scale};
  s.inner_size = physical(width, height, scale);
  // Stands in for the outer geometry until the window is realized; before that it has no GdkWindow
  // to ask for its frame.
  s.outer_position = s.inner_position;
  s.outer_size = s.inner_size;
  if (GdkWindow* gdk = gtk_widget_get_window(widget)) {
    GdkRectangle frame;
    // The extents include the window manager's title bar and borders, if it draws them.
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
  // Needs both the entry's permission and a resizable window, the same rule toggle_maximize
  // applies.
  s.maximizable = w->entry().maximizable && s.resizable;
  s.minimizable = w->entry().minimizable;
  s.closable = gtk_window_get_deletable(gw);
  s.visible = gtk_widget_get_visible(widget);
  s.enabled = gtk_widget_get_sensitive(widget);
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  s.theme = dark ? Theme::dark : Theme::light;
  return s;
}

std::vector<WebviewState> GtkWindowQueries::webviews() const {
  std::vector<WebviewState> out;
  // Windows whose view has closed are left out, so this list can be shorter than window_labels().
  for (const auto& label : host_.labels())
    if (AppWindow* w = host_.window(label))
      if (auto state = view_state(*w)) out.push_back(*state);
  return out;
}

std::optional<WebviewState> GtkWindowQueries::webview(std::string_view label) const {
  AppWindow* w = host_.window(std::string(label));
  return w ? view_state(*w) : std::nullopt;
}

}  // namespace sash::gtk
