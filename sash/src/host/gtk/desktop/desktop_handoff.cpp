#include "desktop/desktop_handoff.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>

#include "base/question_dialog.hpp"
#include "sash/browser/desktop_scheme.hpp"
#include "sash/browser/question_pace.hpp"
#include "sash/browser/shortened_text.hpp"
#include "sash/browser/user_action.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "sash_scripts.hpp"
#include "engine/scheme_handlers.hpp"
#include "base/stderr_line.hpp"
#include "base/translation.hpp"

namespace sash::gtk {
namespace {

constexpr const char* kOpenQuestion = "sash-handoff-question";
constexpr const char* kPace = "sash-handoff-pace";
constexpr const char* kActionsWatched = "sash-user-actions-watched";
// The world the user-action record lives in, apart from the page's scripts.
constexpr const char* kActionsWorld = "sash-user-actions";
// A scheme is as long as a page makes it.
constexpr std::size_t kShownSchemeCharacters = 40;

struct Offer {
  GObjectPtr<WebKitWebView> view;
  GObjectPtr<GAppInfo> program;
  std::string address;
};

std::string shown_scheme(const std::string& scheme) { return shorten_in_middle(scheme, kShownSchemeCharacters); }

void not_offered(const std::string& scheme, const std::string& why) {
  stderr_line("[sash] a " + shown_scheme(scheme) + ": link was not offered to the desktop: " + why);
}

QuestionPace& pace_of(WebKitWebView* view) {
  if (auto* pace = static_cast<QuestionPace*>(g_object_get_data(G_OBJECT(view), kPace))) return *pace;
  auto* pace = new QuestionPace;
  g_object_set_data_full(G_OBJECT(view), kPace, pace, [](gpointer p) { delete static_cast<QuestionPace*>(p); });
  return *pace;
}

// Every document the view's scripts go to records when the user acts in it.
// Put in place when the view decides its first navigation, which is before
// its first document starts; a popup shares its opener's scripts.
void watch_user_actions(WebKitWebView* view) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  if (!content || g_object_get_data(G_OBJECT(content), kActionsWatched)) return;
  const std::string source(scripts::user_actions_js);
  WebKitUserScript* script =
      webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kActionsWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_object_set_data(G_OBJECT(content), kActionsWatched, GINT_TO_POINTER(1));
}

GtkWidget* tell(GtkWindow* parent, const std::string& text, const std::string& detail) {
  GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_INFO, GTK_BUTTONS_CLOSE, "%s", text.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), tr("Open link?"));
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
  return dialog;
}

// The view's one open question, forgotten when its window goes. Unless the
// user agreed to open the link, the page's pause starts then.
void mark_open(WebKitWebView* view, GtkWidget* dialog, const std::string& origin, std::shared_ptr<bool> agreed) {
  g_object_set_data(G_OBJECT(view), kOpenQuestion, dialog);
  struct Closing {
    GObjectPtr<WebKitWebView> view;
    std::string origin;
    std::shared_ptr<bool> agreed;
  };
  g_signal_connect_data(dialog, "destroy", G_CALLBACK(+[](Closing* c, GtkWidget*) {
    g_object_set_data(G_OBJECT(c->view.get()), kOpenQuestion, nullptr);
    if (!*c->agreed) pace_of(c->view.get()).closed(c->origin, QuestionPace::Clock::now());
  }), new Closing{retain(view), origin, std::move(agreed)},
                        +[](gpointer c, GClosure*) { delete static_cast<Closing*>(c); }, G_CONNECT_SWAPPED);
}

void open_with(const Offer& offer) {
  GdkAppLaunchContext* launch = gdk_display_get_app_launch_context(gtk_widget_get_display(GTK_WIDGET(offer.view.get())));
  GList* uris = g_list_append(nullptr, const_cast<char*>(offer.address.c_str()));
  GError* error = nullptr;
  const bool opened = g_app_info_launch_uris(offer.program.get(), uris, G_APP_LAUNCH_CONTEXT(launch), &error);
  g_list_free(uris);
  g_object_unref(launch);
  if (!opened)
    tell(window_of(offer.view.get()), tr("The link could not be opened."),
         std::string(g_app_info_get_display_name(offer.program.get())) + ": " + take_message(error));
}

// Asks over the view's window whether to open `address` with the desktop's
// program for `scheme`, and opens it when the user agrees; when no program
// handles the scheme, says so. One question per view at a time, and none
// from a page (`origin`) whose last one was refused moments before the
// engine decided the navigation (`asked_at`).
void offer_to_desktop(WebKitWebView* view, const std::string& address, const std::string& scheme,
                      const std::string& origin, QuestionPace::Clock::time_point asked_at) {
  if (g_object_get_data(G_OBJECT(view), kOpenQuestion)) return;
  if (!pace_of(view).may_ask(origin, asked_at))
    return not_offered(scheme, "its page asked again within " + std::to_string(QuestionPace::kPause.count()) +
                                   " s of its last question");
  GtkWindow* parent = window_of(view);
  const std::string shown = shorten_in_middle(address, kShownAddressCharacters);
  auto program = adopt(g_app_info_get_default_for_uri_scheme(scheme.c_str()));
  auto agreed = std::make_shared<bool>(false);
  if (!program) {
    mark_open(view, tell(parent, fill(tr("No program on this computer opens {scheme}: links."), {{"scheme", shown_scheme(scheme)}}), shown),
              origin, agreed);
    return;
  }
  // A page can lure a click that was meant for something else: Enter alone opens nothing.
  GtkWidget* dialog = ask_question(view, tr("Open link?"),
                                   fill(tr("Open this {scheme}: link with {program}?"),
                                        {{"scheme", shown_scheme(scheme)}, {"program", g_app_info_get_display_name(program.get())}}),
                                   shown, tr("_Cancel"), tr("_Open Link"));
  mark_open(view, dialog, origin, agreed);
  struct Answer {
    Offer offer;
    std::shared_ptr<bool> agreed;
  };
  g_signal_connect_data(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, Answer* a) {
    if (response == GTK_RESPONSE_ACCEPT) {
      *a->agreed = true;
      open_with(a->offer);
    }
    gtk_widget_destroy(GTK_WIDGET(d));
  }), new Answer{{retain(view), std::move(program), address}, std::move(agreed)},
                        +[](gpointer a, GClosure*) { delete static_cast<Answer*>(a); }, GConnectFlags(0));
}

// A navigation to `address` the engine decided at `decided_ms` (since the
// epoch, the clock pages read) and `decided_at`, waiting for the top document
// to say when the user last acted in it.
struct DecidedNavigation {
  GObjectPtr<WebKitWebView> view;
  std::string address;
  std::string scheme;
  double decided_ms;
  QuestionPace::Clock::time_point decided_at;
};

void top_document_answered(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<DecidedNavigation> navigation(static_cast<DecidedNavigation*>(data));
  GError* error = nullptr;
  const GObjectPtr<JSCValue> record =
      adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error));
  const GErrorPtr failed(error);
  double at = 0;
  std::string origin;
  if (record && jsc_value_is_object(record.get())) {
    const GObjectPtr<JSCValue> when = adopt(jsc_value_object_get_property(record.get(), "at"));
    const GObjectPtr<JSCValue> where = adopt(jsc_value_object_get_property(record.get(), "origin"));
    at = jsc_value_to_double(when.get());
    origin = GCharPtr(jsc_value_to_string(where.get())).get();
  }
  // No record (another document by now, or none the scripts went to) is no action either.
  if (!led_by_user_action(at, navigation->decided_ms))
    return not_offered(navigation->scheme, "the user did not act in the top document just before");
  offer_to_desktop(navigation->view.get(), navigation->address, navigation->scheme, origin, navigation->decided_at);
}

}  // namespace

bool hand_over_desktop_schemes(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  watch_user_actions(view);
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
  // Only a person's click or key leads to another program: the engine's
  // gesture rules out timers and scripts, the top document's own record
  // rules out frames (the engine lends a frame's click to the whole page).
  if (!webkit_navigation_action_is_user_gesture(action)) {
    not_offered(*scheme, "no user action led to it");
    return true;
  }
  static constexpr char kAsk[] = "__sashLastUserAction()";
  webkit_web_view_evaluate_javascript(view, kAsk, -1, kActionsWorld, nullptr, nullptr, top_document_answered,
                                      new DecidedNavigation{retain(view), uri, *scheme, g_get_real_time() / 1000.0,
                                                            QuestionPace::Clock::now()});
  return true;
}

}  // namespace sash::gtk
