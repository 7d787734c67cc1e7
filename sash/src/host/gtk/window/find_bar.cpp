/*
 * Runs a text search in a web view from a small GTK bar laid over it. create() only ties the
 * object to the overlay and the view; the first open() builds the widgets. From then on typing
 * leads to search(), Enter and the arrow buttons to step(), and the find controller answers later
 * through signals that end in show_count(). The controller belongs to the view, so view_ is
 * checked before it is used.
 */
#include "window/find_bar.hpp"
#include "base/translation.hpp"

#include <string>

namespace sash::gtk {
namespace {

// Wrapping lets a step past the last match go on from the first, and a step back from the first go
// to the last.
constexpr guint32 kFindOptions = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

GtkWidget* icon_button(const char* icon, const char* tooltip) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_MENU);
  gtk_widget_set_tooltip_text(button, tooltip);
  atk_object_set_name(gtk_widget_get_accessible(button), tooltip);  // a screen reader names it as the tooltip does
  gtk_widget_set_can_focus(button, FALSE);  // the keys stay in the field
  return button;
}

}  // namespace

// The caller gets a borrowed pointer: the overlay's "destroy" handler deletes the bar, so it must
// not be deleted or used after that.
FindBar* FindBar::create(GtkOverlay* overlay, WebKitWebView* view) {
  auto* self = new FindBar;
  self->view_ = view;
  self->overlay_ = overlay;
  // GObject sets view_ to null when the view goes. It keeps the address of the field itself, so
  // that address must be withdrawn before the bar is freed.
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&self->view_));
  g_signal_connect_swapped(overlay, "destroy", G_CALLBACK(+[](FindBar* bar) {
    if (bar->view_) {
      // The view can outlive the bar: without these two calls it would later write null into freed
      // memory, and its controller would call handlers with a deleted bar. If the bar was never
      // built, the disconnect simply matches nothing.
      g_object_remove_weak_pointer(G_OBJECT(bar->view_), reinterpret_cast<gpointer*>(&bar->view_));
      g_signal_handlers_disconnect_by_data(webkit_web_view_get_find_controller(bar->view_), bar);
    }
    delete bar;
  }), self);
  return self;
}

// Runs once, from open(), which has already made sure that view_ is set; the signal connections at
// the end need it.
void FindBar::build() {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
  gtk_container_set_border_width(GTK_CONTAINER(box), 6);
  entry_ = gtk_search_entry_new();
  gtk_entry_set_width_chars(GTK_ENTRY(entry_), 24);
  count_ = gtk_label_new("");
  gtk_widget_set_name(count_, "find-count");
  GtkWidget* previous = icon_button("go-up-symbolic", tr("Previous match (Shift+Enter)"));
  GtkWidget* next = icon_button("go-down-symbolic", tr("Next match (Enter)"));
  GtkWidget* close = icon_button("window-close-symbolic", tr("Close (Escape)"));
  gtk_box_pack_start(GTK_BOX(box), entry_, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(box), count_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), previous, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), next, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), close, FALSE, FALSE, 0);

  // A frame gives the bar the theme's background, so it reads over any page.
  bar_ = gtk_frame_new(nullptr);
  gtk_style_context_add_class(gtk_widget_get_style_context(bar_), "app-notification");
  gtk_container_add(GTK_CONTAINER(bar_), box);
  // An overlay child fills the whole overlay by default; these alignments shrink the bar to its
  // own size in the corner.
  gtk_widget_set_halign(bar_, GTK_ALIGN_END);
  gtk_widget_set_valign(bar_, GTK_ALIGN_START);
  gtk_widget_set_margin_end(bar_, 16);
  gtk_widget_set_margin_top(bar_, 8);
  // Only the contents are shown here, so open() and close() need to switch nothing but the frame.
  gtk_widget_show_all(box);
  gtk_widget_set_no_show_all(bar_, TRUE);  // a later show_all of the window leaves it hidden
  gtk_overlay_add_overlay(overlay_, bar_);

  // GTK sends this signal a short moment after the last keystroke, so the field can be ahead of
  // the controller; step() allows for that.
  g_signal_connect_swapped(entry_, "search-changed", G_CALLBACK(+[](FindBar* bar) { bar->search(); }), this);
  g_signal_connect(entry_, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* key, FindBar* bar) -> gboolean {
    // Drops Caps Lock and Num Lock from the state, so that Enter with Num Lock on still counts as
    // plain Enter.
    const auto mods = key->state & gtk_accelerator_get_default_mod_mask();
    if (key->keyval == GDK_KEY_Escape && !mods) {
      bar->close();
      return TRUE;
    }
    if (key->keyval == GDK_KEY_Return || key->keyval == GDK_KEY_KP_Enter || key->keyval == GDK_KEY_ISO_Enter) {
      if (mods == 0 || mods == GDK_SHIFT_MASK) {
        // Plain Enter gives true (forward), Shift+Enter false (back). With another modifier, such
        // as Ctrl, the key falls through to the field.
        bar->step(mods == 0);
        return TRUE;
      }
    }
    return FALSE;
  }), this);
  g_signal_connect_swapped(previous, "clicked", G_CALLBACK(+[](FindBar* bar) { bar->step(false); }), this);
  g_signal_connect_swapped(next, "clicked", G_CALLBACK(+[](FindBar* bar) { bar->step(true); }), this);
  g_signal_connect_swapped(close, "clicked", G_CALLBACK(+[](FindBar* bar) { bar->close(); }), this);

  WebKitFindController* finder = webkit_web_view_get_find_controller(view_);
  g_signal_connect(finder, "found-text", G_CALLBACK(+[](WebKitFindController*, guint matches, FindBar* bar) {
    bar->show_count(matches);
  }), this);
  g_signal_connect(finder, "failed-to-find-text", G_CALLBACK(+[](WebKitFindController*, FindBar* bar) {
    bar->show_count(0);
  }), this);
}

void FindBar::open() {
  if (!view_) return;
  if (!bar_) build();
  gtk_widget_show(bar_);
  gtk_widget_grab_focus(entry_);
  // What the field holds is selected, ready to be typed over: focus alone
  // selects it only the first time.
  gtk_editable_select_region(GTK_EDITABLE(entry_), 0, -1);
  // close() ended the search but left the text in the field, so a reopened bar has to search again
  // to bring back the matches.
  if (gtk_entry_get_text_length(GTK_ENTRY(entry_)) > 0) search();
}

void FindBar::close() {
  if (!is_open()) return;
  // Hiding comes before the check of view_, so the bar disappears even when its view has gone.
  gtk_widget_hide(bar_);
  if (!view_) return;
  webkit_find_controller_search_finish(webkit_web_view_get_find_controller(view_));
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

bool FindBar::is_open() const { return bar_ && gtk_widget_get_visible(bar_); }

void FindBar::search() {
  if (!view_) return;
  const char* text = gtk_entry_get_text(GTK_ENTRY(entry_));
  WebKitFindController* finder = webkit_web_view_get_find_controller(view_);
  // An empty field ends the search instead of starting one, and clears the count here because no
  // result will arrive to replace it.
  if (!text || !*text) {
    webkit_find_controller_search_finish(finder);
    gtk_label_set_text(GTK_LABEL(count_), "");
    return;
  }
  // G_MAXUINT puts no practical cap on the matches counted. The count arrives later, by
  // "found-text" or "failed-to-find-text".
  webkit_find_controller_search(finder, text, kFindOptions, G_MAXUINT);
}

void FindBar::step(bool forward) {
  if (!view_ || gtk_entry_get_text_length(GTK_ENTRY(entry_)) == 0) return;
  WebKitFindController* finder = webkit_web_view_get_find_controller(view_);
  // The controller steps only within the search it ran last: start one when
  // the field changed since (or the page was reloaded).
  const char* current = webkit_find_controller_get_search_text(finder);
  // If the controller last searched "cat" and the field now says "cats", this starts a search for
  // "cats" and takes no further step, whichever direction was asked.
  if (!current || g_strcmp0(current, gtk_entry_get_text(GTK_ENTRY(entry_))) != 0) return search();
  if (forward)
    webkit_find_controller_search_next(finder);
  else
    webkit_find_controller_search_previous(finder);
}

// In English 0 gives "No matches", 1 "1 match" and 3 "3 matches"; trn() picks the form by number
// before fill() puts the number in.
void FindBar::show_count(unsigned matches) {
  const std::string text = matches == 0 ? std::string(tr("No matches"))
                                        : fill(trn("{count} match", "{count} matches", matches),
                                               {{"count", std::to_string(matches)}});
  gtk_label_set_text(GTK_LABEL(count_), text.c_str());
}

}  // namespace sash::gtk
