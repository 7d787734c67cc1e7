#include "desktop/download_admission.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/permission_prompts.hpp"
#include "sash/browser/download_gate.hpp"
#include "sash/glib/glib_ptr.hpp"

namespace sash::gtk {
namespace {

constexpr const char* kViewDownloads = "sash-view-downloads";

// One view's gate, and the downloads that wait for the user's answer, by origin.
struct ViewDownloads {
  DownloadGate gate;
  std::map<std::string, std::vector<std::function<void(bool)>>> waiting;
};

ViewDownloads* find_downloads(gpointer view) {
  return static_cast<ViewDownloads*>(g_object_get_data(G_OBJECT(view), kViewDownloads));
}

gboolean user_acted(GtkWidget* view, GdkEvent*, gpointer) {
  if (auto* downloads = find_downloads(view)) downloads->gate.user_acted(DownloadGate::Clock::now());
  return FALSE;  // the page has the event as before
}

// Made with the view's first download: until then any download is its site's
// first, which goes ahead anyway, so earlier clicks and keys need no watching.
ViewDownloads& downloads_of(WebKitWebView* view) {
  if (auto* downloads = find_downloads(view)) return *downloads;
  auto* downloads = new ViewDownloads;
  g_object_set_data_full(G_OBJECT(view), kViewDownloads, downloads,
                         [](gpointer d) { delete static_cast<ViewDownloads*>(d); });
  // Handlers on the view itself, with no data: they go with it.
  g_signal_connect(view, "button-press-event", G_CALLBACK(user_acted), nullptr);
  g_signal_connect(view, "key-press-event", G_CALLBACK(user_acted), nullptr);
  return *downloads;
}

// The downloads of `origin` that waited for the answer go ahead, or not, together.
void answered(WebKitWebView* view, const std::string& origin, bool allowed) {
  auto* downloads = find_downloads(view);
  if (!downloads) return;
  const auto waiting = downloads->waiting.extract(origin);
  if (waiting.empty()) return;
  for (const auto& decided : waiting.mapped()) decided(allowed);
}

}  // namespace

void admit_download(WebKitDownload* download, std::function<void(bool)> decided) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  if (!view) return decided(true);  // the program's own, no page's
  ViewDownloads& downloads = downloads_of(view);
  // A page without an origin to name (about:blank, data:) cannot be asked
  // about: past its first download it has only those the user starts.
  const auto origin = page_origin(view);
  const std::string key = origin.value_or("");
  const auto remembered =
      origin ? remembered_answer(webkit_web_view_get_context(view), *origin, PermissionKind::downloads) : std::nullopt;
  switch (downloads.gate.decide(key, DownloadGate::Clock::now(), remembered)) {
    case DownloadGate::Decision::go_ahead: return decided(true);
    case DownloadGate::Decision::refuse: return decided(false);
    case DownloadGate::Decision::ask: break;
  }
  if (!origin) return decided(false);
  auto& waiting = downloads.waiting[*origin];
  waiting.push_back(std::move(decided));
  if (waiting.size() > 1) return;  // the question is open already
  auto kept = std::shared_ptr<WebKitWebView>(retain(view).release(), GObjectUnref{});
  ask_permission(view, *origin, PermissionKind::downloads,
                 [kept, origin = *origin](bool allowed) { answered(kept.get(), origin, allowed); });
}

}  // namespace sash::gtk
