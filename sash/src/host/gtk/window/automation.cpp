#include "window/automation.hpp"

#ifndef SASH_AUTOMATION
#error "automation.cpp belongs only to hosts built with SASH_AUTOMATION"
#endif

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "window/app_window.hpp"
#include "window/window_list.hpp"
#include "sash/util/semver.hpp"

namespace sash::gtk {
namespace {

constexpr const char* kDrivenMark = "sash-automation-driven";

struct ApplicationInfoUnref {
  void operator()(WebKitApplicationInfo* info) const { webkit_application_info_unref(info); }
};

struct Automation {
  WindowList& windows;
  std::string name;
  SemVer version;
};

// One session: the windows whose views it drives.
struct Session {
  WindowList& windows;
  std::vector<std::string> driven;  // window labels
};

// Closes the windows named in `closing` on the loop's next turn, outside the
// signal or finalisation that asked for it. A program whose windows are all
// closed ends with status 0, as when the user closes them.
struct Closing {
  WindowList& windows;
  std::vector<std::string> labels;
};

void close_windows_later(Closing* closing) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* closing = static_cast<Closing*>(data);
        for (const auto& label : closing->labels)
          if (AppWindow* window = closing->windows.window(label)) gtk_widget_destroy(GTK_WIDGET(window->gtk_window()));
        return G_SOURCE_REMOVE;
      },
      closing, [](gpointer data) { delete static_cast<Closing*>(data); });
}

// The driver closed a browsing context (its Close Window command, or the end
// of the session it launched the program for). Closing took the view, as a
// page closing itself does; a driven window goes with its view, as a
// browser's window does, so the driver sees the program end by itself.
void driven_view_closed(WebKitWebView*, gpointer data) {
  auto* closing = static_cast<Closing*>(data);
  close_windows_later(new Closing{closing->windows, closing->labels});
}

// The session is over (the client deleted it, or the driver went away) while
// windows it drove may still be open: they close too.
void session_ended(gpointer data, GObject*) {
  std::unique_ptr<Session> session(static_cast<Session*>(data));
  close_windows_later(new Closing{session->windows, std::move(session->driven)});
}

// A session's browsing context: the first application window whose view no
// session has had yet. The program has no other windows to offer, so a
// request for one more is refused (the driver reports it as failed).
WebKitWebView* hand_out_view(WebKitAutomationSession*, gpointer data) {
  auto* session = static_cast<Session*>(data);
  WindowList& windows = session->windows;
  for (const auto& label : windows.labels()) {
    AppWindow* window = windows.window(label);
    WebKitWebView* view = window ? window->view() : nullptr;
    if (!view || !webkit_web_view_is_controlled_by_automation(view) || g_object_get_data(G_OBJECT(view), kDrivenMark))
      continue;
    g_object_set_data(G_OBJECT(view), kDrivenMark, GINT_TO_POINTER(1));
    session->driven.push_back(label);
    g_signal_connect_data(view, "close", G_CALLBACK(driven_view_closed), new Closing{windows, {label}},
                          [](gpointer data, GClosure*) { delete static_cast<Closing*>(data); }, G_CONNECT_AFTER);
    return view;
  }
  return nullptr;
}

void session_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* automation = static_cast<Automation*>(data);
  auto* state = new Session{automation->windows, {}};
  // The driver matches the client's browserName and browserVersion against these.
  std::unique_ptr<WebKitApplicationInfo, ApplicationInfoUnref> info(webkit_application_info_new());
  webkit_application_info_set_name(info.get(), automation->name.c_str());
  webkit_application_info_set_version(info.get(), automation->version.major, automation->version.minor,
                                      automation->version.patch);
  webkit_automation_session_set_application_info(session, info.get());
  g_signal_connect(session, "create-web-view", G_CALLBACK(hand_out_view), state);
  g_object_weak_ref(G_OBJECT(session), session_ended, state);
}

}  // namespace

bool started_by_webdriver() {
  // The program's own arguments stay uninterpreted; only this build looks
  // for the driver's flag, and reads it where the system keeps it.
  static const bool started = [] {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    bool program = true;
    while (std::getline(in, arg, '\0')) {
      if (!program && arg == "--automation") return true;
      program = false;
    }
    return false;
  }();
  return started;
}

void accept_automation(WebKitWebContext* context, WindowList& windows, const Config& config) {
  if (!started_by_webdriver()) return;
  auto version = SemVer::parse(config.version);
  // Lives as long as the context, which lives for the whole run.
  auto* automation = new Automation{windows, config.product_name, version ? *version : SemVer{}};
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect_data(context, "automation-started", G_CALLBACK(session_started), automation,
                        [](gpointer data, GClosure*) { delete static_cast<Automation*>(data); },
                        GConnectFlags{});
}

}  // namespace sash::gtk
