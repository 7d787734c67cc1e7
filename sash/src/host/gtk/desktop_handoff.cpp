/*
 * Stops navigations to schemes meant for other programs and asks the user about them in a dialog.
 * The policy check ignores the navigation, the handler is looked up, and the launch waits for the
 * dialog's response. Between these steps the view carries a mark while a dialog is open, and the
 * dialog's destroy signal clears that mark and frees the offer.
 */
#include "desktop_handoff.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "question_dialog.hpp"
#include "sash/browser/desktop_scheme.hpp"
#include "sash/util/glib_ptr.hpp"
#include "scheme_handlers.hpp"

namespace sash::gtk {
namespace {

constexpr const char* kOpenQuestion = "sash-handoff-question";

// Holds its own references to the view and the program, since the answer arrives after
// offer_to_desktop has returned.
struct Offer {
  GObjectPtr<WebKitWebView> view;
  GObjectPtr<GAppInfo> program;
  std::string address;
};

GtkWidget* tell(GtkWindow* parent, const std::string& text, const std::string& detail) {
  // Both texts pass through "%s", so a percent sign in an address, as in %20, is shown as it is
  // and not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_INFO, GTK_BUTTONS_CLOSE, "%s", text.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), kHandoffTitle);
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
  return dialog;
}

// The view's one open question, forgotten when its window goes.
void mark_open(WebKitWebView* view, GtkWidget* dialog) {
  g_object_set_data(G_OBJECT(view), kOpenQuestion, dialog);
  // Swapped, the handler gets the view as its first argument. The extra reference keeps the view
  // valid until the handler is disconnected, even when its window is destroyed together with the
  // dialog.
  g_signal_connect_data(dialog, "destroy", G_CALLBACK(+[](gpointer v, GtkWidget*) {
    g_object_set_data(G_OBJECT(v), kOpenQuestion, nullptr);
  }), g_object_ref(view), +[](gpointer v, GClosure*) { g_object_unref(v); }, G_CONNECT_SWAPPED);
}

void open_with(const Offer& offer) {
  GdkAppLaunchContext* launch = gdk_display_get_app_launch_context(gtk_widget_get_display(GTK_WIDGET(offer.view.get())));
  // The list only borrows the address, so g_list_free below drops the nodes and not the text.
  GList* uris = g_list_append(nullptr, const_cast<char*>(offer.address.c_str()));
  GError* error = nullptr;
  const bool opened = g_app_info_launch_uris(offer.program.get(), uris, G_APP_LAUNCH_CONTEXT(launch), &error);
  g_list_free(uris);
  g_object_unref(launch);
  if (!opened)
    tell(window_of(offer.view.get()), "The link could not be opened.",
         std::string(g_app_info_get_display_name(offer.program.get())) + ": " + take_message(error));
}

}  // namespace

void offer_to_desktop(WebKitWebView* view, const std::string& address, const std::string& scheme) {
  if (g_object_get_data(G_OBJECT(view), kOpenQuestion)) return;
  GtkWindow* parent = window_of(view);
  auto program = adopt(g_app_info_get_default_for_uri_scheme(scheme.c_str()));
  if (!program) {
    mark_open(view, tell(parent, "No program on this computer opens " + scheme + ": links.", address));
    return;
  }
  // A page may send the user here without a click: Enter alone opens nothing.
  GtkWidget* dialog = ask_question(view, kHandoffTitle,
                                   "Open this " + scheme + ": link with " +
                                       g_app_info_get_display_name(program.get()) + "?",
                                   address, "_Cancel", "_Open Link");
  auto* offer = new Offer{retain(view), std::move(program), address};
  mark_open(view, dialog);
  // The launch comes before the destroy, because destroying the dialog deletes the offer. A
  // response other than accept only closes the dialog.
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, Offer* o) {
    if (response == GTK_RESPONSE_ACCEPT) open_with(*o);
    gtk_widget_destroy(GTK_WIDGET(d));
  }), offer);
  g_signal_connect_swapped(dialog, "destroy", G_CALLBACK(+[](Offer* o) { delete o; }), offer);
}

bool hand_over_desktop_schemes(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  // Only these two types carry a navigation decision; the cast below would be wrong for a response
  // decision.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return false;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  static constexpr std::string_view kServed[] = {kPrivateScheme, kEndpointScheme};
  const auto scheme = scheme_for_desktop(uri ? uri : "", kServed);
  if (!scheme) return false;
  // Left to the engine, the page would be replaced by "The URL can't be shown".
  webkit_policy_decision_ignore(decision);
  // With a question already open this call shows no new dialog, yet the navigation stays ignored
  // and the result is still true.
  offer_to_desktop(view, uri, *scheme);
  return true;
}

}  // namespace sash::gtk
