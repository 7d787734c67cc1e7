// One application window and the web view that fills it.
//
// The window builds its widgets itself: the GTK window holds a box (bars at
// the top, then the view's overlay), the overlay holds the view and the pages
// that go over it. What a window has, and where each is:
//
// owned here, gone with the window (their handlers are SignalConnections):
//   - window events and the held close, with file drops (window_events.hpp)
//   - the view's signals: navigation checks, load reports, popups, the page
//     closing its view (view_signals.hpp)
//   - the bridge's posted messages (bridge/posted_message_transport.hpp) and,
//     when the application chose them, script replies with their direct
//     channels (bridge/script_reply_transport.hpp)
// living as long as their widget, attached here (see base/signal_connection.hpp):
//   - browser keys and the find bar, on the overlay (browser_keys.hpp)
//   - the origin bar and the single sign-on bar, in the box (origin_bar.hpp,
//     single_sign_on_bar.hpp)
//   - the load-failure page and the stopped page, on the overlay
//     (load_failure.hpp, web_process_recovery.hpp)
//   - the questions a page may cause: permissions, leaving typed text,
//     client certificates (desktop/permission_prompts.hpp, unload_checks.hpp,
//     network/client_certificates.hpp)
//   - the menu bar, which the menus put in the box (menus/gtk_menus.hpp)
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "base/signal_connection.hpp"
#include "bridge/posted_message_transport.hpp"
#include "bridge/script_reply_transport.hpp"
#include "bridge/served_view.hpp"
#include "sash/call.hpp"
#include "sash/config/config.hpp"
#include "sash/host/web_view_services.hpp"
#include "sash/result.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "window/view_signals.hpp"
#include "window/window_events.hpp"

namespace sash::gtk {

class WebEngine;
class WindowList;

class AppWindow {
 public:
  // `windows` is told when the window goes; `services` answers its view.
  static Result<std::unique_ptr<AppWindow>> create(WindowList& windows, WebViewServices& services,
                                                   const Config& config, WebEngine& engine,
                                                   const WindowConfig& entry, IconView default_icon);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  const std::string& label() const { return entry_.label; }
  const WindowConfig& entry() const { return entry_; }
  CallSource source() const { return {entry_.label, entry_.label}; }
  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* view() const { return view_; }  // null once the page closed it
  void evaluate(const std::string& script);
  WindowList& windows() const { return windows_; }
  WebViewServices& services() const { return services_; }
  // The page closed the view (the window stays, without one), or the window
  // is going: nothing finds the window through the view from now on.
  void view_closed();
  // Puts `bar` (a GtkMenuBar, or none) above the view, in place of the one there.
  void set_menu_bar(GtkWidget* bar);
  // The window's accelerators: menu items' shortcuts work while it is active.
  GtkAccelGroup* accelerators();

 private:
  AppWindow(WindowList& windows, WebViewServices& services, const Config& config, const WindowConfig& entry)
      : windows_(windows), services_(services), config_(config), entry_(entry) {}
  Result<void> build_window(IconView default_icon);
  Result<void> build_view(WebEngine& engine);
  void attach_features(WebEngine& engine);

  WindowList& windows_;
  WebViewServices& services_;
  const Config& config_;
  WindowConfig entry_;
  std::string first_address_;  // the application's address in this window
  std::string window_origin_;
  GtkWindow* window_ = nullptr;     // owned by GTK's toplevel list until destroyed
  GtkWidget* layout_ = nullptr;     // the box, owned by window_
  GtkOverlay* overlay_ = nullptr;   // owned by layout_
  WebKitWebView* view_ = nullptr;   // owned by overlay_ while it is its child
  GtkWidget* menu_bar_ = nullptr;   // owned by layout_
  GObjectPtr<GtkAccelGroup> accelerators_;
  GObjectPtr<WebKitUserContentManager> content_;
  std::shared_ptr<ServedView> served_;  // what the transports answer; its view goes with view_

  std::unique_ptr<WindowEventWatch> events_;
  std::unique_ptr<ViewSignals> view_signals_;
  std::unique_ptr<PostedMessageTransport> posted_messages_;
  std::unique_ptr<ScriptReplyTransport> script_replies_;  // when the application chose them
  SignalConnection first_key_handler_;
  SignalConnection destroy_handler_;
};

}  // namespace sash::gtk
