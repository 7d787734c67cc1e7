// When a view's web process dies the engine leaves the view blank until it is
// told to load again. A crash is taken once: the page is reloaded and a line
// says so. A second death soon after means the page (or the machine) cannot
// hold it, so the view shows what happened instead of reloading in a loop.
#include "web_process_recovery.hpp"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "stderr_line.hpp"

namespace sash::gtk {
namespace {

using Clock = std::chrono::steady_clock;

// The error page's address: none of the application's own.
constexpr const char* kErrorPageAddress = "about:blank";

// A death this soon after the one before is not retried.
constexpr auto kRetryWindow = std::chrono::seconds(60);

struct Recovery {
  std::optional<Clock::time_point> last_death;
  bool showing_error = false;
};

const char* reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "went over its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "was ended by the program";
  }
  return "ended";
}

std::string escaped_html(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string error_page(const std::string& address, const char* reason) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>The page stopped</title><style>"
         "body{font:16px system-ui,sans-serif;margin:3em;color:#222;background:#fff}"
         "@media (prefers-color-scheme:dark){body{color:#eee;background:#1e1e1e}}</style></head><body>"
         "<h1>The page stopped</h1><p>The process that shows the page " +
         std::string(reason) + " twice in a short time, so it was not loaded again.</p><p>Address: " +
         escaped_html(address) + "</p><p>Close the window and start the program again.</p></body></html>";
}

void terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* recovery = static_cast<Recovery*>(data);
  // The program ended it on purpose; nothing to recover.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const char* uri = webkit_web_view_get_uri(view);
  const std::string address = uri ? uri : "";
  const auto now = Clock::now();
  const bool soon_again = recovery->last_death && now - *recovery->last_death < kRetryWindow;
  recovery->last_death = now;
  if (recovery->showing_error) {
    stderr_line("[sash] the web process " + std::string(reason_text(reason)) + " again while showing its error page");
    return;
  }
  if (soon_again) {
    recovery->showing_error = true;
    stderr_line("[sash] the web process " + std::string(reason_text(reason)) +
                " again within a minute; showing an error page instead of reloading " + address);
    const std::string html = error_page(address, reason_text(reason));
    // No base address: the error page must not pass for the application's origin.
    webkit_web_view_load_alternate_html(view, html.c_str(), kErrorPageAddress, nullptr);
    return;
  }
  stderr_line("[sash] the web process " + std::string(reason_text(reason)) + "; reloading " + address);
  webkit_web_view_reload(view);
}

// A page of the application's own loaded after the error page (the user
// reloaded, or followed a link): the next death is taken as a first one again.
void forget_error_on_new_page(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* recovery = static_cast<Recovery*>(data);
  if (event != WEBKIT_LOAD_COMMITTED || !recovery->showing_error) return;
  if (g_strcmp0(webkit_web_view_get_uri(view), kErrorPageAddress) != 0) recovery->showing_error = false;
}

}  // namespace

void recover_from_web_process_death(WebKitWebView* view) {
  auto* recovery = new Recovery;
  g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(terminated), recovery,
                        +[](gpointer data, GClosure*) { delete static_cast<Recovery*>(data); }, GConnectFlags(0));
  // The first handler owns the record; the view drops both handlers together.
  g_signal_connect(view, "load-changed", G_CALLBACK(forget_error_on_new_page), recovery);
}

}  // namespace sash::gtk
