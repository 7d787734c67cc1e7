#include "popup_window.hpp"

namespace sash::gtk {

void open_popup_window(WebKitWebView* opener, const char* uri) {
  // Same context (profile) as the opener but not a related view: a related
  // view always shares the opener's content manager, and with it the page
  // scripts and the message handler that only application windows may have.
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webkit_web_view_get_context(opener),
                                            "user-content-manager", content, "settings", settings, nullptr));
  g_object_unref(content);
  g_object_unref(settings);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer w) {
    gtk_widget_destroy(GTK_WIDGET(w));
  }), window);
  g_signal_connect(view, "notify::title", G_CALLBACK(+[](GObject* v, GParamSpec*, gpointer w) {
    const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(v));
    gtk_window_set_title(GTK_WINDOW(w), title ? title : "");
  }), window);
  // Popups of a popup open the same way.
  g_signal_connect(view, "create", G_CALLBACK(+[](WebKitWebView* v, WebKitNavigationAction* action, gpointer) -> GtkWidget* {
    const char* target = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (target && *target) open_popup_window(v, target);
    return nullptr;
  }), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
}

}  // namespace sash::gtk
