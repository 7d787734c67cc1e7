#include "popup_window.hpp"

namespace sash::gtk {

GtkWidget* open_popup_window(WebKitWebView* opener) {
  // Same web process as the opener, but a content manager of its own: the
  // related-view shortcut would share the opener's page scripts.
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener, "web-context",
                                            webkit_web_view_get_context(opener), "user-content-manager", content,
                                            "settings", settings, nullptr));
  g_object_unref(content);
  g_object_unref(settings);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "ready-to-show", G_CALLBACK(+[](WebKitWebView*, gpointer w) {
    gtk_widget_show_all(GTK_WIDGET(w));
  }), window);
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer w) {
    gtk_widget_destroy(GTK_WIDGET(w));
  }), window);
  g_signal_connect(view, "notify::title", G_CALLBACK(+[](GObject* v, GParamSpec*, gpointer w) {
    const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(v));
    gtk_window_set_title(GTK_WINDOW(w), title ? title : "");
  }), window);
  return view;
}

}  // namespace sash::gtk
