#include "window/window_actions.hpp"

#include <webkit2/webkit2.h>

#include "window/app_window.hpp"
#include "window/window_list.hpp"

namespace sash::gtk {
namespace {

Error not_found(std::string_view window) { return fail("window " + std::string(window) + " not found"); }

void script_finished(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(data));
  GError* error = nullptr;
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error))
    g_object_unref(value);
  g_clear_error(&error);  // a script that threw has still run
  (*done)();
}

}  // namespace

void GtkWindowActions::evaluate(std::string_view webview, std::string script, std::function<void()> done) {
  // Each window has one web view, labelled as the window.
  AppWindow* window = windows_.window(std::string(webview));
  WebKitWebView* view = window ? window->view() : nullptr;
  if (!view) {
    if (done) done();
    return;
  }
  if (!done) {
    window->evaluate(script);
    return;
  }
  webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, script_finished, new std::function<void()>(std::move(done)));
}

Result<void> GtkWindowActions::toggle_maximize(std::string_view label) {
  AppWindow* window = windows_.window(std::string(label));
  if (!window || !window->gtk_window()) return not_found(label);
  GtkWindow* gtk_window = window->gtk_window();
  // A window that may not be maximised is left as it is.
  if (!window->entry().maximizable || !gtk_window_get_resizable(gtk_window)) return {};
  if (gtk_window_is_maximized(gtk_window))
    gtk_window_unmaximize(gtk_window);
  else
    gtk_window_maximize(gtk_window);
  return {};
}

Result<void> GtkWindowActions::destroy(std::string_view label) {
  AppWindow* window = windows_.window(std::string(label));
  if (!window || !window->gtk_window()) return not_found(label);
  // Later, on the loop: the call that asked is still being answered by this
  // window's view.
  struct Later {
    WindowList* windows;
    std::string label;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* later = static_cast<Later*>(data);
        if (AppWindow* w = later->windows->window(later->label); w && w->gtk_window())
          gtk_widget_destroy(GTK_WIDGET(w->gtk_window()));
        return G_SOURCE_REMOVE;
      },
      new Later{&windows_, std::string(label)}, [](gpointer data) { delete static_cast<Later*>(data); });
  return {};
}

Result<void> GtkWindowActions::toggle_devtools(std::string_view label) {
  // Each window has one web view, labelled as the window.
  AppWindow* window = windows_.window(std::string(label));
  WebKitWebView* view = window ? window->view() : nullptr;
  if (!view) return fail("webview " + std::string(label) + " not found");
  // The view's settings follow its entry; should they ever disagree, the
  // engine would show nothing, so say so rather than answer as if it had.
  if (!webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view)))
    return fail("the developer tools of webview " + std::string(label) + " are disabled in its engine settings");
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  // The inspector has a view of its own exactly while it is open.
  if (webkit_web_inspector_get_web_view(inspector))
    webkit_web_inspector_close(inspector);
  else
    webkit_web_inspector_show(inspector);
  return {};
}

}  // namespace sash::gtk
