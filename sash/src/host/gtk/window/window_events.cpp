#include "window/window_events.hpp"

#include "window/app_window.hpp"
#include "sash/events/event_hub.hpp"
#include "window/unload_checks.hpp"

namespace sash::gtk {
namespace {

WindowEventSink& sink(AppWindow& window) { return window.services().window_events(); }

int scale_of(AppWindow& window) { return gtk_widget_get_scale_factor(GTK_WIDGET(window.gtk_window())); }

}  // namespace

Theme desktop_theme() {
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark ? Theme::dark : Theme::light;
}

WindowEventWatch::WindowEventWatch(AppWindow& window) : window_(window) {
  GtkWindow* gtk_window = window.gtk_window();
  handlers_.push_back(connect(gtk_window, "configure-event", on_configure, this));
  handlers_.push_back(connect(gtk_window, "notify::is-active", on_active, this));
  handlers_.push_back(connect(gtk_window, "notify::scale-factor", on_scale, this));
  handlers_.push_back(connect(gtk_window, "delete-event", on_delete, this));
  // A window with a theme of its own never changes theme.
  if (!window.entry().theme) {
    theme_ = desktop_theme();
    handlers_.push_back(
        connect(gtk_settings_get_default(), "notify::gtk-application-prefer-dark-theme", on_dark_preference, this));
  }
  WebKitWebView* view = window.view();
  handlers_.push_back(connect(view, "load-changed", on_load, this));
  handlers_.push_back(connect(view, "close", on_view_gone, this));
  handlers_.push_back(connect(view, "web-process-terminated", on_process_ended, this));
  if (window.entry().drag_drop_enabled) drops_ = std::make_unique<FileDrops>(window, view);
}

WindowEventWatch::~WindowEventWatch() = default;

gboolean WindowEventWatch::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* self = static_cast<WindowEventWatch*>(data);
  const int scale = scale_of(self->window_);
  const PhysicalSize size{static_cast<std::uint32_t>(std::max(event->width, 0) * scale),
                          static_cast<std::uint32_t>(std::max(event->height, 0) * scale)};
  const PhysicalPosition position{event->x * scale, event->y * scale};
  // The first report is where the window starts, not a change. Restacking
  // sends the same geometry again: only real changes are reported.
  const bool first = !self->size_;
  const bool resized = !first && size != *self->size_;
  const bool moved = !first && position != *self->position_;
  self->size_ = size;
  self->position_ = position;
  if (resized) sink(self->window_).report(self->window_.source(), events::resized(size));
  if (moved) sink(self->window_).report(self->window_.source(), events::moved(position));
  return FALSE;  // GTK's own handling goes on
}

void WindowEventWatch::on_active(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<WindowEventWatch*>(data);
  const bool active = gtk_window_is_active(self->window_.gtk_window());
  if (active == self->active_) return;
  self->active_ = active;
  sink(self->window_).report(self->window_.source(), active ? events::focused() : events::blurred());
}

void WindowEventWatch::on_scale(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<WindowEventWatch*>(data);
  const int scale = scale_of(self->window_);
  int width = 0, height = 0;
  gtk_window_get_size(self->window_.gtk_window(), &width, &height);
  const PhysicalSize size{static_cast<std::uint32_t>(width * scale), static_cast<std::uint32_t>(height * scale)};
  sink(self->window_).report(self->window_.source(), events::scale_changed(scale, size));
}

void WindowEventWatch::on_dark_preference(GObject*, GParamSpec*, gpointer data) {
  static_cast<WindowEventWatch*>(data)->report_theme();
}

void WindowEventWatch::report_theme() {
  // The setting is written again on every portal signal, changed or not.
  const Theme now = desktop_theme();
  if (now == theme_) return;
  theme_ = now;
  // The engine follows the GTK setting by itself: the page's colour scheme
  // has changed already.
  sink(window_).report(window_.source(), events::theme_changed(now));
}

gboolean WindowEventWatch::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<WindowEventWatch*>(data);
  // Asking again while a close is held closes the window: the page that held
  // it may have no way to close it (destroying a window is not granted to
  // pages), and a window must never become impossible to close.
  if (self->close_held_) return FALSE;
  const bool hold = sink(self->window_).report(self->window_.source(), events::close_requested());
  self->close_held_ = hold;
  if (hold) return TRUE;
  // The page's unload checks come next; the view's close then ends the window.
  WebKitWebView* view = self->window_.view();
  return view && close_after_unload_checks(view) ? TRUE : FALSE;
}

void WindowEventWatch::forget_listeners() {
  sink(window_).forget_view(window_.source());
  // A held close belongs to the page that held it.
  close_held_ = false;
}

void WindowEventWatch::on_load(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new document: the old page's listeners died with it.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<WindowEventWatch*>(data)->forget_listeners();
}

void WindowEventWatch::on_view_gone(WebKitWebView*, gpointer data) {
  static_cast<WindowEventWatch*>(data)->forget_listeners();
}

void WindowEventWatch::on_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  static_cast<WindowEventWatch*>(data)->forget_listeners();
}

}  // namespace sash::gtk
