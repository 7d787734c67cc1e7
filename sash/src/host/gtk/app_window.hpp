// One application window and the web view that fills it.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "sash/util/glib_ptr.hpp"
#include "sash/call.hpp"
#include "sash/config/config.hpp"
#include "sash/result.hpp"
#include "view_direct_channels.hpp"
#include "signal_connection.hpp"
#include "window_events.hpp"

namespace sash::gtk {

class GtkHost;
class WebEngine;

class AppWindow {
 public:
  static Result<std::unique_ptr<AppWindow>> create(GtkHost& host, WebEngine& engine, const WindowConfig& entry,
                                                   IconView default_icon);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  const std::string& label() const { return entry_.label; }
  const WindowConfig& entry() const { return entry_; }
  const std::string& window_origin() const { return window_origin_; }
  CallSource source() const { return {entry_.label, entry_.label}; }
  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* view() const { return view_; }  // null once the page closed it
  void evaluate(const std::string& script);
  GtkHost* host() const { return &host_; }
  void view_closed() { view_ = nullptr; }
  // Puts `bar` (a GtkMenuBar, or none) above the view, in place of the one there.
  void set_menu_bar(GtkWidget* bar);
  // The window's accelerators: menu items' shortcuts work while it is active.
  GtkAccelGroup* accelerators();
  // The direct channels of script replies (made with the reply transport).
  ViewDirectChannels& direct_channels();

 private:
  AppWindow(GtkHost& host, const WindowConfig& entry) : host_(host), entry_(entry) {}
  Result<void> build_window(IconView default_icon);
  Result<void> build_view(WebEngine& engine);
  void connect_view_signals();
  void connect_message_transport();  // posted_message_transport.cpp
  void connect_reply_transport();    // script_reply_transport.cpp

  GtkHost& host_;
  WindowConfig entry_;
  std::string first_address_;  // the application's address in this window
  std::string window_origin_;
  GtkWindow* window_ = nullptr;         // owned by GTK's toplevel list until destroyed
  WebKitWebView* view_ = nullptr;       // owned by window_ while it is its child
  GtkWidget* layout_ = nullptr;         // the box that holds the menu bar and the view, owned by window_
  GtkWidget* menu_bar_ = nullptr;       // owned by layout_
  GObjectPtr<GtkAccelGroup> accelerators_;
  GObjectPtr<WebKitUserContentManager> content_;
  std::unique_ptr<WindowEventWatch> events_;  // window events and the held close
  std::vector<SignalConnection> view_handlers_;  // the view's signals this window answers
  std::unique_ptr<ViewDirectChannels> direct_channels_;  // script replies' direct channels, when chosen
  SignalConnection destroy_handler_;
};

}  // namespace sash::gtk
