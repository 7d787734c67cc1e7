#include "popup_window.hpp"

namespace sash::gtk {
namespace {

// A popup that asks for no size gets the size a browser gives a new window.
constexpr int kDefaultWidth = 800, kDefaultHeight = 600;

void show_when_ready(WebKitWebView* view, gpointer window) {
  GdkRectangle asked{};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &asked);
  // The size a page asks for is the size of its content, which fills the window.
  gtk_window_set_default_size(GTK_WINDOW(window), asked.width > 0 ? asked.width : kDefaultWidth,
                              asked.height > 0 ? asked.height : kDefaultHeight);
  gtk_widget_show_all(GTK_WIDGET(window));
}

void follow_title(GObject* view, GParamSpec*, gpointer window) {
  const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view));
  gtk_window_set_title(GTK_WINDOW(window), title ? title : "");
}

// The page closed itself (or its opener closed it): the whole window goes.
void close_window(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

GtkWidget* open_nested(WebKitWebView* view, WebKitNavigationAction*, gpointer) { return open_popup_window(view); }

}  // namespace

GtkWidget* open_popup_window(WebKitWebView* opener) {
  // Shares the opener's web process, settings and page scripts; the scripts
  // stay inert in it, since the engine's page is not an application view's.
  GtkWidget* view = webkit_web_view_new_with_related_view(opener);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);  // GTK's toplevel list owns it until destroyed
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "ready-to-show", G_CALLBACK(show_when_ready), window);
  g_signal_connect(view, "notify::title", G_CALLBACK(follow_title), window);
  g_signal_connect(view, "close", G_CALLBACK(close_window), window);
  g_signal_connect(view, "create", G_CALLBACK(open_nested), nullptr);
  return view;
}

}  // namespace sash::gtk
