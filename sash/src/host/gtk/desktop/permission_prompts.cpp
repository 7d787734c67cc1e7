#include "desktop/permission_prompts.hpp"

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop_notifications.hpp"
#include "base/question_dialog.hpp"
#include "sash/browser/permission_answers.hpp"
#include "sash/browser/permission_questions.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "desktop/permission_state_protocol.hpp"
#include "base/translation.hpp"

namespace sash::gtk {
namespace {

constexpr const char* kAnswersFile = "permissions.json";

// Where a context keeps its answers: the profile folder's file, or memory
// alone for a profile that keeps nothing.
struct AnswerStore {
  std::optional<PermissionAnswerFile> file;
  PermissionAnswers in_memory;

  PermissionAnswers load() const { return file ? file->load() : in_memory; }
  void remember(const std::string& origin, PermissionKind kind, bool allowed) {
    if (file) {
      // A failed write leaves the answer for this time only: the page is asked again next run.
      if (auto saved = file->remember(origin, kind, allowed); !saved) g_warning("%s", saved.error().c_str());
    } else {
      in_memory.set(origin, kind, allowed);
    }
  }
};

AnswerStore& store_of(WebKitWebContext* context) {
  if (auto* store = static_cast<AnswerStore*>(g_object_get_data(G_OBJECT(context), "sash-permission-answers")))
    return *store;
  auto* store = new AnswerStore;
  WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(context);
  const char* folder = data && !webkit_website_data_manager_is_ephemeral(data)
                           ? webkit_website_data_manager_get_base_data_directory(data)
                           : nullptr;
  if (folder && *folder) store->file.emplace(std::filesystem::path(folder) / kAnswersFile);
  g_object_set_data_full(G_OBJECT(context), "sash-permission-answers", store,
                         [](gpointer s) { delete static_cast<AnswerStore*>(s); });
  return *store;
}

std::optional<std::string> origin_of_uri(const char* uri) {
  if (!uri) return std::nullopt;
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri);
  if (!origin) return std::nullopt;
  GCharPtr text(webkit_security_origin_to_string(origin));
  webkit_security_origin_unref(origin);
  if (!text || !*text) return std::nullopt;
  return std::string(text.get());
}

// The kinds of access a request asks for; empty for requests this host does not prompt for.
std::vector<PermissionKind> kinds_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return {PermissionKind::notifications};
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return {PermissionKind::geolocation};
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return {PermissionKind::clipboard_read};
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    std::vector<PermissionKind> kinds;
    if (webkit_user_media_permission_is_for_video_device(media)) kinds.push_back(PermissionKind::camera);
    if (webkit_user_media_permission_is_for_audio_device(media)) kinds.push_back(PermissionKind::microphone);
    return kinds;
  }
  return {};
}

// The whole question, one sentence a kind, so that each language can put
// the site where its grammar wants it.
const char* question_text(const std::vector<PermissionKind>& kinds) {
  if (kinds.size() == 2) return tr("Allow {origin} to use your camera and microphone?");
  switch (kinds.front()) {
    case PermissionKind::notifications: return tr("Allow {origin} to show notifications?");
    case PermissionKind::geolocation: return tr("Allow {origin} to know your location?");
    case PermissionKind::camera: return tr("Allow {origin} to use your camera?");
    case PermissionKind::microphone: return tr("Allow {origin} to use your microphone?");
    case PermissionKind::downloads: return tr("Allow {origin} to download several files?");
    case PermissionKind::clipboard_read: return tr("Allow {origin} to see what you copied to the clipboard?");
  }
  return "";
}

void grant(WebKitPermissionRequest* request, bool allowed) {
  allowed ? webkit_permission_request_allow(request) : webkit_permission_request_deny(request);
}

// Whoever asked hears the answer once: the engine's request, or another
// part of the host (downloads).
using Tell = std::function<void(bool)>;
using QuestionLine = PermissionQuestionLine<Tell>;

// The view's questions, shared with each open one: a question that closes as
// its window goes still settles the requests that waited for it.
std::shared_ptr<QuestionLine> line_of(WebKitWebView* view) {
  constexpr const char* kLine = "sash-permission-questions";
  if (auto* line = static_cast<std::shared_ptr<QuestionLine>*>(g_object_get_data(G_OBJECT(view), kLine)))
    return *line;
  auto* line = new std::shared_ptr<QuestionLine>(std::make_shared<QuestionLine>());
  g_object_set_data_full(G_OBJECT(view), kLine, line,
                         [](gpointer l) { delete static_cast<std::shared_ptr<QuestionLine>*>(l); });
  return *line;
}

// One open question, alive until its dialog is gone.
struct Question {
  Tell tell;
  GObjectPtr<WebKitWebView> view;
  std::shared_ptr<QuestionLine> line;
  std::string origin;
  std::vector<PermissionKind> kinds;
  bool answered = false;
};

void ask(Question* question);

// Asked now, or put behind the origin's open question (or, past the most
// that wait, refused).
void queue_question(WebKitWebView* view, Tell tell, const std::string& origin, std::vector<PermissionKind> kinds) {
  auto line = line_of(view);
  if (line->is_open(origin)) {
    // A refusal, when the line is full, comes back with the request: told here.
    if (auto refused = line->wait(origin, kinds, std::move(tell))) (*refused)(false);
    return;
  }
  line->open(origin, kinds);
  ask(new Question{std::move(tell), retain(view), std::move(line), origin, std::move(kinds)});
}

// Answered from memory, or asked.
void decide(WebKitWebView* view, Tell tell, const std::string& origin, std::vector<PermissionKind> kinds) {
  switch (permission_step(store_of(webkit_web_view_get_context(view)).load(), origin, kinds)) {
    case PermissionStep::allow: return tell(true);
    case PermissionStep::deny: return tell(false);
    case PermissionStep::ask: return queue_question(view, std::move(tell), origin, std::move(kinds));
  }
}

// `allowed` is nothing when the question was dismissed: refused this time,
// and no answer to keep. With `view_going`, what waited is refused too, since
// no window is left to ask over.
void answer(Question& q, std::optional<bool> allowed, bool view_going = false) {
  q.answered = true;
  // Kept before the page hears the answer: whatever the page does next (or the
  // program being ended right after) cannot lose it.
  if (allowed)
    for (auto kind : q.kinds) store_of(webkit_web_view_get_context(q.view.get())).remember(q.origin, kind, *allowed);
  q.tell(allowed.value_or(false));
  auto settled = q.line->close(q.origin);
  for (auto& tell : settled.answered) tell(allowed.value_or(false));
  for (auto& waiting : settled.undecided) {
    if (view_going)
      waiting.request(false);
    else
      decide(q.view.get(), std::move(waiting.request), q.origin, std::move(waiting.kinds));
  }
}

void ask(Question* question) {
  GtkWidget* dialog = ask_question(question->view.get(), tr("Permission request"),
                                   fill(question_text(question->kinds), {{"origin", question->origin}}),
                                   tr("Your answer is remembered for this site."), tr("_Deny"), tr("_Allow"));
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, Question* q) {
    if (response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT)
      answer(*q, response == GTK_RESPONSE_ACCEPT);
    else
      answer(*q, std::nullopt);
    gtk_widget_destroy(GTK_WIDGET(d));
  }), question);
  g_signal_connect_swapped(dialog, "destroy", G_CALLBACK(+[](Question* q) {
    // Gone with its window before an answer: the page is refused this time.
    if (!q->answered) answer(*q, std::nullopt, /*view_going=*/true);
    delete q;
  }), question);
}

constexpr const char* kShownOrigin = "sash-permission-origin";

// The origin of the document the view shows, set when a document commits. The
// view's address is no substitute: a redirect or an address loaded from outside
// changes it while the old document, the one asking, still runs.
std::optional<std::string> shown_origin(WebKitWebView* view) {
  const auto* origin = static_cast<const std::string*>(g_object_get_data(G_OBJECT(view), kShownOrigin));
  if (!origin) return std::nullopt;
  return *origin;
}

void document_committed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const auto origin = origin_of_uri(webkit_web_view_get_uri(view));
  g_object_set_data_full(G_OBJECT(view), kShownOrigin, origin ? new std::string(*origin) : nullptr,
                         [](gpointer s) { delete static_cast<std::string*>(s); });
}

// Requests name no origin; the engine charges a frame's request to the top
// document (its own state queries from such a frame name the top origin, and
// a frame of another origin can only ask when the top page delegated the
// feature to it), so the answer is kept for the top document's origin.
gboolean permission_requested(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  WebKitWebContext* context = webkit_web_view_get_context(view);
  const auto origin = shown_origin(view);
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    // Device names only for a site already allowed a camera or microphone.
    const auto answers = store_of(context).load();
    grant(request, origin && (answers.find(*origin, PermissionKind::camera) == true ||
                              answers.find(*origin, PermissionKind::microphone) == true));
    return TRUE;
  }
  auto kinds = kinds_of(request);
  if (kinds.empty()) return FALSE;  // the engine's own answer
  if (!origin) {
    webkit_permission_request_deny(request);
    return TRUE;
  }
  auto kept = std::shared_ptr<WebKitPermissionRequest>(retain(request).release(), GObjectUnref{});
  decide(view, [kept](bool allowed) { grant(kept.get(), allowed); }, *origin, std::move(kinds));
  return TRUE;
}

// The engine's own query, for what it does not know itself. It turns a
// refusal into "prompt" until the page asks for the feature in that
// document; the page's query then asks below (state_asked).
gboolean permission_queried(WebKitWebView* view, WebKitPermissionStateQuery* query, gpointer) {
  const char* name = webkit_permission_state_query_get_name(query);
  WebKitSecurityOrigin* origin = webkit_permission_state_query_get_security_origin(query);
  GCharPtr text(origin ? webkit_security_origin_to_string(origin) : nullptr);
  if (!name || !permission_kind(name) || !text) return FALSE;
  const auto state = permission_state(store_of(webkit_web_view_get_context(view)).load(), text.get(), name);
  webkit_permission_state_query_finish(query, state == "granted"  ? WEBKIT_PERMISSION_STATE_GRANTED
                                              : state == "denied" ? WEBKIT_PERMISSION_STATE_DENIED
                                                                  : WEBKIT_PERMISSION_STATE_PROMPT);
  return TRUE;
}

// What a document of the view hears from its query when the engine said
// "prompt": the answer remembered for the site the view shows, the site its
// requests are charged to.
gboolean state_asked(WebKitWebView* view, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), permission_states::kStateMessage) != 0) return FALSE;
  GVariant* parameters = webkit_user_message_get_parameters(message);
  const auto origin = shown_origin(view);
  std::string_view state = "prompt";
  if (origin && parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(permission_states::kStateType)))
    state = permission_state(store_of(webkit_web_view_get_context(view)).load(), *origin,
                             g_variant_get_string(parameters, nullptr));
  webkit_user_message_send_reply(
      message, webkit_user_message_new(permission_states::kStateMessage, g_variant_new_string(std::string(state).c_str())));
  return TRUE;
}

gboolean show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  const char* title = GTK_IS_WINDOW(top) ? gtk_window_get_title(GTK_WINDOW(top)) : nullptr;
  const char* summary = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  auto kept = std::shared_ptr<WebKitNotification>(WEBKIT_NOTIFICATION(g_object_ref(notification)), GObjectUnref{});
  auto window = std::shared_ptr<GtkWidget>(GTK_IS_WINDOW(top) ? GTK_WIDGET(g_object_ref(top)) : nullptr, GObjectUnref{});
  notify_desktop({title ? title : "", summary ? summary : "", body ? body : ""}, [kept, window] {
    // The page hears the click, and its window comes forward.
    webkit_notification_clicked(kept.get());
    if (window && gtk_widget_get_realized(window.get())) gtk_window_present(GTK_WINDOW(window.get()));
  });
  return TRUE;
}

GList* origin_list(const std::vector<std::string>& origins) {
  GList* list = nullptr;
  for (const auto& origin : origins)
    if (WebKitSecurityOrigin* o = webkit_security_origin_new_for_uri(origin.c_str())) list = g_list_prepend(list, o);
  return g_list_reverse(list);
}

}  // namespace

void ask_before_granting(WebKitWebView* view) {
  g_signal_connect(view, "load-changed", G_CALLBACK(document_committed), nullptr);
  g_signal_connect(view, "permission-request", G_CALLBACK(permission_requested), nullptr);
  g_signal_connect(view, "query-permission-state", G_CALLBACK(permission_queried), nullptr);
  g_signal_connect(view, "user-message-received", G_CALLBACK(state_asked), nullptr);
  g_signal_connect(view, "show-notification", G_CALLBACK(show_notification), nullptr);
}

void remember_notification_answers(WebKitWebContext* context) {
  g_signal_connect(context, "initialize-notification-permissions", G_CALLBACK(+[](WebKitWebContext* c, gpointer) {
    const auto answers = store_of(c).load();
    GList* allowed = origin_list(answers.origins(PermissionKind::notifications, true));
    GList* denied = origin_list(answers.origins(PermissionKind::notifications, false));
    webkit_web_context_initialize_notification_permissions(c, allowed, denied);
    g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
    g_list_free_full(denied, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  }), nullptr);
}

std::optional<std::string> page_origin(WebKitWebView* view) {
  if (auto shown = shown_origin(view)) return shown;
  return origin_of_uri(webkit_web_view_get_uri(view));
}

std::optional<bool> remembered_answer(WebKitWebContext* context, const std::string& origin, PermissionKind kind) {
  return store_of(context).load().find(origin, kind);
}

void ask_permission(WebKitWebView* view, const std::string& origin, PermissionKind kind,
                    std::function<void(bool)> decided) {
  queue_question(view, std::move(decided), origin, {kind});
}

}  // namespace sash::gtk
