// Turns what GTK and the engine report about one application window into the
// window events pages listen to, and holds a close while the window's page
// listens for close requests.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <vector>

#include "sash/config/config.hpp"
#include "window/file_drops.hpp"
#include "base/signal_connection.hpp"
#include "sash/host/window_queries.hpp"

namespace sash::gtk {

class AppWindow;

class WindowEventWatch {
 public:
  // Connects to the window and its view; both must exist.
  explicit WindowEventWatch(AppWindow& window);
  ~WindowEventWatch();
  WindowEventWatch(const WindowEventWatch&) = delete;
  WindowEventWatch& operator=(const WindowEventWatch&) = delete;

 private:
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static void on_active(GObject*, GParamSpec*, gpointer self);
  static void on_scale(GObject*, GParamSpec*, gpointer self);
  static void on_dark_preference(GObject*, GParamSpec*, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_view_gone(WebKitWebView*, gpointer self);
  static void on_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);

  void report_theme();
  void forget_listeners();

  AppWindow& window_;
  std::optional<PhysicalSize> size_;
  std::optional<PhysicalPosition> position_;
  bool active_ = false;
  Theme theme_ = Theme::light;
  bool close_held_ = false;
  std::unique_ptr<FileDrops> drops_;  // when the entry lets the host take file drops
  std::vector<SignalConnection> handlers_;
};

// The desktop's light/dark preference as GTK holds it now.
Theme desktop_theme();

}  // namespace sash::gtk
