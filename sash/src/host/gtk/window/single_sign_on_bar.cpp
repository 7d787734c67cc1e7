/*
 * Watches a view's committed loads for a response that shows single sign-on failed, and explains
 * it in a bar. attach builds the bar, ties the object's life to it and connects to load-changed.
 * committed takes the address, status and WWW-Authenticate headers of the main resource, lets
 * single_sign_on_failed judge them against hosts_, and shows or hides the bar. The button only
 * reloads the page; the commit that follows decides whether the bar stays.
 */
#include "window/single_sign_on_bar.hpp"

#include <libsoup/soup.h>

#include "sash/browser/single_sign_on.hpp"
#include "sash/util/url.hpp"
#include "base/stderr_line.hpp"
#include "base/translation.hpp"
#include "window/view_bar.hpp"

namespace sash::gtk {

void SingleSignOnBar::attach(GtkBox* box, WebKitWebView* view, const std::vector<std::string>& hosts) {
  if (hosts.empty()) return;
  auto* self = new SingleSignOnBar(view, hosts);
  self->build(box);
  g_signal_connect_swapped(self->bar_, "destroy", G_CALLBACK(+[](SingleSignOnBar* bar) { delete bar; }), self);
  self->load_handler_ = connect(view, "load-changed", +[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<SingleSignOnBar*>(data)->committed();
  }, self);
}

void SingleSignOnBar::build(GtkBox* box) {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_container_set_border_width(GTK_CONTAINER(row), 6);
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-password-symbolic", GTK_ICON_SIZE_MENU);
  GtkWidget* words = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
  heading_ = gtk_label_new("");
  advice_ = gtk_label_new("");
  for (GtkWidget* label : {heading_, advice_}) {
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_box_pack_start(GTK_BOX(words), label, FALSE, FALSE, 0);
  }
  gtk_style_context_add_class(gtk_widget_get_style_context(heading_), "heading");
  GtkWidget* again = gtk_button_new_with_mnemonic(tr("_Try Again"));
  g_signal_connect_swapped(again, "clicked", G_CALLBACK(+[](SingleSignOnBar* self) {
    webkit_web_view_reload(self->view_);
  }), this);
  gtk_box_pack_start(GTK_BOX(row), icon, FALSE, FALSE, 0);
  // The words take the spare width, so long advice wraps between the icon and the button.
  gtk_box_pack_start(GTK_BOX(row), words, TRUE, TRUE, 0);
  gtk_box_pack_end(GTK_BOX(row), again, FALSE, FALSE, 0);
  bar_ = pack_view_bar(box, row, "single-sign-on-bar");  // shown only when sign-on did not happen
}

void SingleSignOnBar::committed() {
  // There may be no resource or no response yet; missing headers are then treated as an empty
  // challenge.
  WebKitWebResource* resource = webkit_web_view_get_main_resource(view_);
  WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
  auto page = Url::parse(response ? webkit_uri_response_get_uri(response) : "");
  SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
  // A server may send several WWW-Authenticate headers. The list call joins them with commas, so a
  // scheme offered in the second one is not lost.
  const char* challenges = headers ? soup_message_headers_get_list(headers, "WWW-Authenticate") : nullptr;
  // page has to be tested first, since the other arguments read page->host().
  if (!page || !single_sign_on_failed(static_cast<int>(webkit_uri_response_get_status_code(response)),
                                      challenges ? challenges : "", page->host(), hosts_)) {
    // An earlier notice goes away here once a commit is not a sign-on failure, whether after a
    // reload or on another page.
    gtk_widget_hide(bar_);
    return;
  }
  const std::string host(page->host());
  gtk_label_set_text(GTK_LABEL(heading_), tr("You are not signed in with your company account"));
  gtk_label_set_text(GTK_LABEL(advice_),
                     fill(tr("{host} signs you in with your company account's Kerberos ticket, and this computer has "
                             "no ticket it accepts. Sign in to your company account on this computer again (for "
                             "instance with kinit), then press Try Again."),
                          {{"host", host}})
                         .c_str());
  stderr_line("[sash] " + host + " asked for a Kerberos ticket and got none (single sign-on)");
  gtk_widget_show(bar_);
}

}  // namespace sash::gtk
