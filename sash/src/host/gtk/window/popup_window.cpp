#include "window/popup_window.hpp"

#include "desktop/desktop_handoff.hpp"
#include "window/monitors.hpp"
#include "window/origin_bar.hpp"
#include "sash/browser/popup_placement.hpp"
#include "window/unload_checks.hpp"

namespace sash::gtk {
namespace {

constexpr const char* kOpenerPlace = "sash-opener-place";
constexpr const char* kOriginBar = "sash-origin-bar";

// What a new window is placed by: the work area of the monitor its opener's
// window is on, and the frame the window manager put around the opener (the
// new window gets the same, but only once it is shown), in GTK's pixels.
struct OpenerPlace {
  PhysicalRect work_area;
  FrameExtents frame;
};

OpenerPlace opener_place(WebKitWebView* opener) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(opener));
  GdkWindow* where = gtk_widget_get_window(top);
  GdkDisplay* display = gtk_widget_get_display(top);
  GdkMonitor* monitor = where ? gdk_display_get_monitor_at_window(display, where) : nullptr;
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) return {};
  OpenerPlace place{*placement_geometry(monitor).work_area, {}};
  if (where && gdk_window_is_visible(where)) {
    GdkRectangle outer;
    int x = 0, y = 0;
    gdk_window_get_frame_extents(where, &outer);
    gdk_window_get_origin(where, &x, &y);
    const int width = gdk_window_get_width(where), height = gdk_window_get_height(where);
    place.frame = {x - outer.x, y - outer.y, outer.x + outer.width - x - width, outer.y + outer.height - y - height};
  }
  return place;
}

void show_when_ready(WebKitWebView* view, gpointer window) {
  GdkRectangle asked{};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &asked);
  const auto* opener = static_cast<OpenerPlace*>(g_object_get_data(G_OBJECT(window), kOpenerPlace));
  OpenerPlace place = opener ? *opener : OpenerPlace{};
  // The size a page asks for is the size of its content, which fills the
  // window below the bar that names its site: the bar is placed as part of the frame.
  int bar_height = 0;
  if (auto* bar = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(window), kOriginBar)))
    gtk_widget_get_preferred_height(bar, nullptr, &bar_height);
  place.frame.top += bar_height;
  auto placed = place_popup({asked.x, asked.y, asked.width, asked.height}, place.work_area, place.frame);
  placed.height += bar_height;
  gtk_window_set_default_size(GTK_WINDOW(window), static_cast<int>(placed.width), static_cast<int>(placed.height));
  // With the default gravity a move places the frame's top-left corner.
  if (placed.position)
    gtk_window_move(GTK_WINDOW(window), static_cast<int>(placed.position->x), static_cast<int>(placed.position->y));
  gtk_widget_show_all(GTK_WIDGET(window));
}

// The page closed itself (or its opener closed it): the whole window goes.
void close_window(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

// The user's close runs the page's unload checks first, as for an application window.
gboolean ask_page(GtkWidget*, GdkEvent*, gpointer view) {
  return close_after_unload_checks(WEBKIT_WEB_VIEW(view)) ? TRUE : FALSE;
}

gboolean decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  return hand_over_desktop_schemes(view, decision, type) ? TRUE : FALSE;
}

GtkWidget* open_nested(WebKitWebView* view, WebKitNavigationAction*, gpointer) { return open_popup_window(view); }

}  // namespace

GtkWidget* open_popup_window(WebKitWebView* opener) {
  // Shares the opener's web process, settings and page scripts; the scripts
  // stay inert in it, since the engine's page is not an application view's.
  GtkWidget* view = webkit_web_view_new_with_related_view(opener);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);  // GTK's toplevel list owns it until destroyed
  GtkWidget* layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), layout);
  gtk_box_pack_end(GTK_BOX(layout), view, TRUE, TRUE, 0);
  // A window a page opened is never the application's: it always names its
  // site, in the bar and first in its title (a sign-in page is typed into).
  GtkWidget* bar = OriginBar::attach(GTK_BOX(layout), WEBKIT_WEB_VIEW(view), {nullptr, "", nullptr, GTK_WINDOW(window)});
  g_object_set_data(G_OBJECT(window), kOriginBar, bar);
  g_object_set_data_full(G_OBJECT(window), kOpenerPlace, new OpenerPlace(opener_place(opener)),
                         [](gpointer place) { delete static_cast<OpenerPlace*>(place); });
  g_signal_connect(view, "ready-to-show", G_CALLBACK(show_when_ready), window);
  g_signal_connect(view, "close", G_CALLBACK(close_window), window);
  g_signal_connect(view, "create", G_CALLBACK(open_nested), nullptr);
  g_signal_connect(window, "delete-event", G_CALLBACK(ask_page), view);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
  ask_before_leaving(WEBKIT_WEB_VIEW(view));
  return view;
}

}  // namespace sash::gtk
