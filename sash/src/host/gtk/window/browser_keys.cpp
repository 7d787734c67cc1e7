#include "window/browser_keys.hpp"

#include "window/find_bar.hpp"

namespace sash::gtk {

KeyPress key_press(const GdkEventKey* key) {
  const guint state = key->state & gtk_accelerator_get_default_mod_mask();
  // Shift turns "r" into "R"; the table names keys in their unshifted form.
  const char* name = gdk_keyval_name(gdk_keyval_to_lower(key->keyval));
  // Meta is left out: X keymaps usually put it on the Alt key, so it comes with every Alt press.
  return {name ? name : "", (state & GDK_CONTROL_MASK) != 0, (state & GDK_SHIFT_MASK) != 0,
          (state & GDK_MOD1_MASK) != 0, (state & (GDK_SUPER_MASK | GDK_HYPER_MASK)) != 0};
}

namespace {

void print(GtkWindow* window, WebKitWebView* view) {
  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  webkit_print_operation_run_dialog(operation, window);
  g_object_unref(operation);
}

// Alt+Left and Alt+Right never come back from the engine: it counts every
// arrow key as handled by the page (it would scroll), prevented or not. So
// the window takes these two before the page does.
bool engine_claims(BrowserAction action) { return action == BrowserAction::back || action == BrowserAction::forward; }

gboolean act(GtkWidget* widget, BrowserAction action, FindBar* find) {
  WebKitWebView* view = find->view();
  if (!view) return FALSE;
  switch (action) {
    case BrowserAction::none:
      return FALSE;
    case BrowserAction::reload:
      webkit_web_view_reload(view);
      return TRUE;
    case BrowserAction::reload_bypassing_cache:
      webkit_web_view_reload_bypass_cache(view);
      return TRUE;
    case BrowserAction::back:
      if (!webkit_web_view_can_go_back(view)) return FALSE;
      webkit_web_view_go_back(view);
      return TRUE;
    case BrowserAction::forward:
      if (!webkit_web_view_can_go_forward(view)) return FALSE;
      webkit_web_view_go_forward(view);
      return TRUE;
    case BrowserAction::find:
      find->open();
      return TRUE;
    case BrowserAction::print:
      print(GTK_WINDOW(widget), view);
      return TRUE;
    case BrowserAction::stop:
      if (find->is_open()) {
        find->close();
        return TRUE;
      }
      if (!webkit_web_view_is_loading(view)) return FALSE;
      webkit_web_view_stop_loading(view);
      return TRUE;
  }
  return FALSE;
}

gboolean key_pressed_first(GtkWidget* widget, GdkEventKey* key, FindBar* find) {
  const auto action = browser_action(key_press(key));
  return engine_claims(action) ? act(widget, action, find) : FALSE;
}

// Connected after the window's own handler, which gives the focused widget
// the key first. The web view hands a key to the page and claims it; the
// engine sends it through the window again only when the page did not
// handle it, and only then does this handler see it.
gboolean key_pressed(GtkWidget* widget, GdkEventKey* key, FindBar* find) {
  const auto action = browser_action(key_press(key));
  return engine_claims(action) ? FALSE : act(widget, action, find);
}

}  // namespace

void attach_browser_keys(GtkWindow* window, GtkOverlay* overlay, WebKitWebView* view) {
  FindBar* find = FindBar::create(overlay, view);
  g_signal_connect(window, "key-press-event", G_CALLBACK(key_pressed_first), find);
  g_signal_connect_after(window, "key-press-event", G_CALLBACK(key_pressed), find);
}

}  // namespace sash::gtk
