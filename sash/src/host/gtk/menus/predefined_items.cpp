/*
 * Carries out a predefined menu item on the window it was chosen in. run_predefined picks the
 * action by the item's kind: editing commands go to the page, window commands to the GtkWindow,
 * and About fills a dialog from the item's own data. Maximize and fullscreen are toggles that ask
 * GDK for the present state, so no state is kept here that could drift when the user or the
 * desktop changes the window.
 */
#include "menus/predefined_items.hpp"

#include "window/app_window.hpp"
#include "window/window_list.hpp"

namespace sash::gtk {
namespace {

void edit(AppWindow& window, const char* command) {
  // A window without a view ignores the command.
  if (WebKitWebView* view = window.view()) webkit_web_view_execute_editing_command(view, command);
}

bool has_state(GtkWindow* window, GdkWindowState state) {
  // A window not yet realized has no GdkWindow and counts as not in the state, so the toggles
  // below then ask for it to be set.
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  return surface && (gdk_window_get_state(surface) & state) != 0;
}

void show_about(const menu::AboutInfo& about, GtkWindow* parent) {
  GtkWidget* dialog = gtk_about_dialog_new();
  GtkAboutDialog* info = GTK_ABOUT_DIALOG(dialog);
  // Fields left empty are not set at all, which keeps GTK's own defaults for them.
  if (!about.name.empty()) gtk_about_dialog_set_program_name(info, about.name.c_str());
  if (!about.version.empty()) gtk_about_dialog_set_version(info, about.version.c_str());
  if (!about.comments.empty()) gtk_about_dialog_set_comments(info, about.comments.c_str());
  if (!about.copyright.empty()) gtk_about_dialog_set_copyright(info, about.copyright.c_str());
  if (!about.website.empty()) gtk_about_dialog_set_website(info, about.website.c_str());
  if (!about.license.empty()) gtk_about_dialog_set_license(info, about.license.c_str());
  std::vector<const char*> authors;
  for (const auto& author : about.authors) authors.push_back(author.c_str());
  // GTK reads the list up to a null pointer. One author makes size 2, while none leaves only the
  // null, size 1, and the call is skipped. GTK copies the strings, so these pointers need to last
  // only for the call.
  authors.push_back(nullptr);
  if (authors.size() > 1) gtk_about_dialog_set_authors(info, authors.data());
  gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  // The dialog closes itself; nothing else holds it.
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

}  // namespace

void run_predefined(const menu::Node& item, AppWindow& window) {
  GtkWindow* gtk_window = window.gtk_window();
  using menu::Predefined;
  switch (item.predefined) {
    case Predefined::copy: return edit(window, WEBKIT_EDITING_COMMAND_COPY);
    case Predefined::cut: return edit(window, WEBKIT_EDITING_COMMAND_CUT);
    case Predefined::paste: return edit(window, WEBKIT_EDITING_COMMAND_PASTE);
    case Predefined::select_all: return edit(window, WEBKIT_EDITING_COMMAND_SELECT_ALL);
    case Predefined::undo: return edit(window, WEBKIT_EDITING_COMMAND_UNDO);
    case Predefined::redo: return edit(window, WEBKIT_EDITING_COMMAND_REDO);
    case Predefined::minimize: return gtk_window_iconify(gtk_window);
    case Predefined::maximize:
      if (has_state(gtk_window, GDK_WINDOW_STATE_MAXIMIZED)) return gtk_window_unmaximize(gtk_window);
      return gtk_window_maximize(gtk_window);
    case Predefined::fullscreen:
      if (has_state(gtk_window, GDK_WINDOW_STATE_FULLSCREEN)) return gtk_window_unfullscreen(gtk_window);
      return gtk_window_fullscreen(gtk_window);
    // Through the window's own close, so its page may still hold it.
    case Predefined::close_window: return gtk_window_close(gtk_window);
    case Predefined::quit:
      // labels() returns a copy, so the loop is not disturbed as windows leave the host's list.
      // Results are ignored so that one failure does not keep the other windows open.
      for (const auto& label : window.windows().labels()) (void)window.windows().window_actions().destroy(label);
      return;
    case Predefined::about: return show_about(item.about, gtk_window);
    default: return;  // separators, and items of another desktop's application menu
  }
}

}  // namespace sash::gtk
