/*
 * Answers the signals of an application window's main view. ViewSignals connects the handlers,
 * most with the AppWindow as their data; they ask its services about navigations, report page
 * loads to them, and on close end either the whole window or just the view. Popups go to
 * open_popup_window, and the zoom level is pinned when the entry turns zoom hotkeys off.
 */
#include "window/view_signals.hpp"

#include <libsoup/soup.h>

#include "window/app_window.hpp"
#include "network/client_certificates.hpp"
#include "desktop/desktop_handoff.hpp"
#include "desktop/downloads.hpp"
#include "desktop/permission_prompts.hpp"
#include "window/popup_window.hpp"
#include "sash/util/url.hpp"
#include "window/unload_checks.hpp"

namespace sash::gtk {
namespace {

gboolean decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       gpointer data) {
  auto* self = static_cast<AppWindow*>(data);
  // Only navigation actions are put to allow_navigation; other decisions go straight to the steps
  // below. Returning TRUE tells WebKit the decision was handled here.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!self->services().allow_navigation(self->source(), uri ? uri : "")) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
  }
  if (hand_over_desktop_schemes(view, decision, type)) return TRUE;
  return download_what_cannot_be_shown(decision, type);  // or the engine's default: go ahead
}

void load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<AppWindow*>(data);
  if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_FINISHED) return;
  // An address that does not parse is not reported. The last argument is false at the start and
  // true at the finish, which WebKit also signals after a failed load.
  const char* uri = webkit_web_view_get_uri(view);
  if (auto url = Url::parse(uri ? uri : ""))
    self->services().page_load(self->source(), *url, event == WEBKIT_LOAD_FINISHED);
}

// The page let the user's close go ahead: the window goes. Or the page asked
// to close its window: only the view goes, the window stays.
void close_view(WebKitWebView* view, gpointer data) {
  auto* self = static_cast<AppWindow*>(data);
  if (closing_for_user(view)) {
    gtk_widget_destroy(GTK_WIDGET(self->gtk_window()));  // deletes self
    return;
  }
  self->view_closed();
  gtk_widget_destroy(GTK_WIDGET(view));
}

GtkWidget* create_popup(WebKitWebView* view, WebKitNavigationAction*, gpointer) { return open_popup_window(view); }

void keep_zoom(GObject* view, GParamSpec*, gpointer) {
  // Setting the level raises this signal again, and the check ends the loop: a zoom to 1.1 is set
  // back to 1.0, and the second call finds 1.0 and does nothing.
  if (webkit_web_view_get_zoom_level(WEBKIT_WEB_VIEW(view)) != 1.0)
    webkit_web_view_set_zoom_level(WEBKIT_WEB_VIEW(view), 1.0);
}

}  // namespace

ViewSignals::ViewSignals(AppWindow& window) {
  WebKitWebView* view = window.view();
  handlers_.push_back(connect(view, "decide-policy", decide_policy, &window));
  handlers_.push_back(connect(view, "load-changed", load_changed, &window));
  handlers_.push_back(connect(view, "close", close_view, &window));
  handlers_.push_back(connect(view, "create", create_popup, &window));
  // keep_zoom uses no window data, so it can stay connected as long as the view lives and is not
  // held in handlers_.
  if (!window.entry().zoom_hotkeys_enabled) g_signal_connect(view, "notify::zoom-level", G_CALLBACK(keep_zoom), nullptr);
}

}  // namespace sash::gtk
