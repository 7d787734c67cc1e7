#include "desktop/downloads.hpp"

#include <gtk/gtk.h>
#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "desktop/desktop_notifications.hpp"
#include "desktop/download_admission.hpp"
#include "sash/browser/download_file.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "base/translation.hpp"

namespace sash::gtk {
namespace {

// What one download knows about the place it was given.
struct Saving {
  std::optional<DownloadPlace> place;  // none until a name was chosen
  std::string error;                   // set when it failed
  bool refused = false;                // never went ahead
  bool over = false;                   // finished, or failed and finished
  std::string app_name;
  GtkWindow* window = nullptr;  // weak: the window the page is in, for a notice when no service runs
};

Saving* saving_of(WebKitDownload* download) {
  return static_cast<Saving*>(g_object_get_data(G_OBJECT(download), "sash-saving"));
}

GtkWindow* window_of(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkWidget* top = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  return top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

// In the window, when the desktop has no notification service.
void show_in_window(GtkWindow* window, const std::string& summary, const std::string& body) {
  if (!window) return;
  GtkWidget* dialog = gtk_message_dialog_new(window, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO,
                                             GTK_BUTTONS_CLOSE, "%s", summary.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", body.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), summary.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

void tell_user(Saving* saving, const std::string& summary, const std::string& body, std::string folder_to_open) {
  GtkWindow* window = saving->window;
  GObjectPtr<GtkWindow> kept = retain(window);
  std::function<void()> clicked;
  if (!folder_to_open.empty())
    clicked = [folder = std::move(folder_to_open)] {
      GCharPtr uri(g_filename_to_uri(folder.c_str(), nullptr, nullptr));
      if (uri) g_app_info_launch_default_for_uri(uri.get(), nullptr, nullptr);
    };
  notify_desktop({saving->app_name, summary, body}, std::move(clicked),
                 [kept = std::shared_ptr<GtkWindow>(kept.release(), GObjectUnref{}), summary, body](bool sent) {
                   // A window already closed is not shown a notice.
                   if (!sent && kept && gtk_widget_get_visible(GTK_WIDGET(kept.get())))
                     show_in_window(kept.get(), summary, body);
                 });
}

// Saved under a free name of the download folder, `name` or an alternative.
void save_under(WebKitDownload* download, const std::string& name) {
  Saving* saving = saving_of(download);
  const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  const auto folder = download_folder(configured ? std::optional<std::filesystem::path>(configured) : std::nullopt,
                                      g_get_home_dir());
  auto place = prepare_download(folder, name);
  if (!place) {
    saving->error = place.error();
    webkit_download_cancel(download);
    return;
  }
  saving->place = std::move(*place);
  // The private folder is new and empty: a file there was not made for this
  // download, and the engine must not write over it.
  webkit_download_set_allow_overwrite(download, FALSE);
  GCharPtr uri(g_filename_to_uri(saving->place->engine_file().c_str(), nullptr, nullptr));
  webkit_download_set_destination(download, uri.get());
}

gboolean decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  auto kept = std::shared_ptr<WebKitDownload>(retain(download).release(), GObjectUnref{});
  admit_download(download, [kept, name = safe_download_name(suggested ? suggested : "")](bool allowed) {
    // The engine may have given up on a download while the user was asked.
    if (saving_of(kept.get())->over) return;
    if (allowed) return save_under(kept.get(), name);
    // A page's download the user did not allow: cancelled without a notice, so
    // a page cannot fill the notices either.
    saving_of(kept.get())->refused = true;
    webkit_download_cancel(kept.get());
  });
  return TRUE;  // decided now or when the user answers
}

void download_failed(WebKitDownload*, GError* error, gpointer data) {
  auto* saving = static_cast<Saving*>(data);
  if (saving->error.empty()) saving->error = error && error->message ? error->message : tr("unknown error");
}

// The engine calls a download finished when its connection ended, also before
// the bytes the server announced had come.
std::optional<std::string> missing_bytes(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  if (!response) return std::nullopt;
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  const char* coding = headers ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
  return incomplete_download(webkit_download_get_received_data_length(download),
                             webkit_uri_response_get_content_length(response),
                             coding && g_ascii_strcasecmp(coding, "identity") != 0);
}

void download_finished(WebKitDownload* download, gpointer data) {
  auto* saving = static_cast<Saving*>(data);
  saving->over = true;
  if (saving->refused) return;
  if (saving->error.empty())
    if (auto missing = missing_bytes(download)) saving->error = std::move(*missing);
  std::optional<std::filesystem::path> saved;
  if (saving->place && saving->error.empty()) {
    auto finished = finish_download(*saving->place);
    if (finished)
      saved = std::move(*finished);
    else
      saving->error = finished.error();
  } else if (saving->place) {
    abandon_download(*saving->place);
  }
  if (!saved) {
    const std::string name = saving->place ? saving->place->reserved.filename().string() : std::string();
    tell_user(saving, tr("Download failed"), (name.empty() ? "" : name + ": ") + saving->error, {});
    return;
  }
  tell_user(saving, tr("Download finished"), fill(tr("Saved to {path}"), {{"path", saved->string()}}),
            saved->parent_path().string());
}

void download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  auto* saving = new Saving;
  saving->window = window_of(download);
  const char* title = saving->window ? gtk_window_get_title(saving->window) : nullptr;
  saving->app_name = title && *title ? title : (g_get_application_name() ? g_get_application_name() : "");
  if (saving->window) g_object_add_weak_pointer(G_OBJECT(saving->window), reinterpret_cast<gpointer*>(&saving->window));
  g_object_set_data_full(G_OBJECT(download), "sash-saving", saving, [](gpointer data) {
    auto* s = static_cast<Saving*>(data);
    if (s->window) g_object_remove_weak_pointer(G_OBJECT(s->window), reinterpret_cast<gpointer*>(&s->window));
    delete s;
  });
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(download_failed), saving);
  g_signal_connect(download, "finished", G_CALLBACK(download_finished), saving);
}

}  // namespace

void save_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(download_started), nullptr);
}

gboolean download_what_cannot_be_shown(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  // Only the main document: a sub-resource the page cannot use is its own affair.
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
  if (webkit_response_policy_decision_is_mime_type_supported(response)) return FALSE;
  webkit_policy_decision_download(decision);
  return TRUE;
}

}  // namespace sash::gtk
