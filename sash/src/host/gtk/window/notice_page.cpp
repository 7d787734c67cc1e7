/*
 * Builds a notice out of GTK widgets and lays it over the overlay's main child. Nothing is updated
 * in place: show() first calls hide(), then makes a new widget tree from the text. The button and
 * the reload keys both end in act_, and page_ keeps hold of the outermost widget so that hide()
 * can take the whole tree down.
 */
#include "window/notice_page.hpp"

#include "window/browser_keys.hpp"

namespace sash::gtk {
namespace {

// The text is set as plain text, so an address with an ampersand in it appears as it is.
GtkWidget* label(const std::string& text, const char* style_class = nullptr) {
  GtkWidget* widget = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(widget), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(widget), 60);
  gtk_label_set_justify(GTK_LABEL(widget), GTK_JUSTIFY_CENTER);
  if (style_class) gtk_style_context_add_class(gtk_widget_get_style_context(widget), style_class);
  return widget;
}

}  // namespace

// The old page is destroyed first, along with its `extra`, so each call needs a new widget there,
// one without a parent.
void NoticePage::show(const NoticeText& text, GtkWidget* extra) {
  hide();
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_halign(column, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(column, GTK_ALIGN_CENTER);
  GtkWidget* icon = gtk_image_new_from_icon_name(text.icon, GTK_ICON_SIZE_DIALOG);
  gtk_image_set_pixel_size(GTK_IMAGE(icon), 64);
  gtk_style_context_add_class(gtk_widget_get_style_context(icon), "dim-label");
  GtkWidget* heading = label(text.heading);
  // The heading is escaped as it goes into the markup; an ampersand or angle bracket in it would
  // otherwise break the parsing.
  GCharPtr markup(g_markup_printf_escaped("<span size=\"x-large\" weight=\"bold\">%s</span>", text.heading.c_str()));
  gtk_label_set_markup(GTK_LABEL(heading), markup.get());
  gtk_box_pack_start(GTK_BOX(column), icon, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), heading, FALSE, FALSE, 0);
  for (const auto& paragraph : text.paragraphs) gtk_box_pack_start(GTK_BOX(column), label(paragraph), FALSE, FALSE, 0);
  for (const auto& detail : text.details)
    if (!detail.empty()) gtk_box_pack_start(GTK_BOX(column), label(detail, "dim-label"), FALSE, FALSE, 0);
  if (extra) gtk_box_pack_start(GTK_BOX(column), extra, FALSE, FALSE, 0);
  GtkWidget* button = gtk_button_new_with_mnemonic(text.button.c_str());
  gtk_style_context_add_class(gtk_widget_get_style_context(button), "suggested-action");
  gtk_widget_set_halign(button, GTK_ALIGN_CENTER);
  g_signal_connect_swapped(button, "clicked", G_CALLBACK(+[](NoticePage* self) { self->act_(); }), this);
  gtk_box_pack_start(GTK_BOX(column), button, FALSE, FALSE, 12);

  // An event box with the theme's background hides the view under it; a
  // scrolled window keeps a long text reachable in a small window.
  GtkWidget* page = gtk_event_box_new();
  gtk_widget_set_name(page, "notice-page");
  gtk_style_context_add_class(gtk_widget_get_style_context(page), "background");
  GtkWidget* scroll = gtk_scrolled_window_new(nullptr, nullptr);
  // With no sideways scrolling the labels wrap to the width of the window, and only the height can
  // overflow.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroll), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(scroll), column);
  gtk_container_add(GTK_CONTAINER(page), scroll);
  g_signal_connect(page, "key-press-event", G_CALLBACK(on_key), this);
  page_ = retain(page);
  gtk_overlay_add_overlay(overlay_, page);
  gtk_widget_show_all(page);
  // Keys the button doesn't use travel up from it to on_key on the page. Without the focus here
  // they could still go to the view underneath.
  gtk_widget_grab_focus(button);
}

// Does nothing when no page is shown, which show() and the destructor rely on.
void NoticePage::hide() {
  if (!page_) return;
  // This removes only the key handler, which sits on the outer widget; the button's handler goes
  // when the button is destroyed with the page.
  g_signal_handlers_disconnect_by_data(page_.get(), this);
  gtk_widget_destroy(page_.get());
  page_ = {};
}

// The reload keys mean the button here: the view under the page has nothing to reload.
gboolean NoticePage::on_key(GtkWidget*, GdkEventKey* key, gpointer data) {
  const auto action = browser_action(key_press(key));
  // Other keys are passed on, so the button and the window can still act on them.
  if (action != BrowserAction::reload && action != BrowserAction::reload_bypassing_cache) return FALSE;
  static_cast<NoticePage*>(data)->act_();
  return TRUE;
}

}  // namespace sash::gtk
