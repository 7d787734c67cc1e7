/*
 * Names the site of the view's top document in a bar above it and, if asked, in the window title.
 * attach builds the bar and ties the object's life to it; from then on each committed load runs
 * committed, which stores the site, refreshes the title, and then hides or fills the bar. Later
 * title changes reuse the stored site, so committed sets site_ before it calls retitle.
 */
#include "window/origin_bar.hpp"

#include "sash/browser/site_label.hpp"
#include "base/translation.hpp"
#include "window/view_bar.hpp"

namespace sash::gtk {
namespace {

// Whether the committed document came over a connection the engine trusts.
bool secure_connection(WebKitWebView* view, const Url& page) {
  if (page.scheme() != "https") return false;
  GTlsCertificate* certificate = nullptr;
  GTlsCertificateFlags errors{};
  // All three must hold: the view reports TLS, there is a certificate, and no error flag is set.
  // An https page with an expired certificate therefore counts as not secure.
  return webkit_web_view_get_tls_info(view, &certificate, &errors) && certificate && errors == 0;
}

}  // namespace

GtkWidget* OriginBar::attach(GtkBox* box, WebKitWebView* view, OriginBarOptions options) {
  auto* self = new OriginBar(view, std::move(options));
  // build comes first because it creates bar_, whose destroy signal then deletes the object.
  self->build(box);
  g_signal_connect_swapped(self->bar_, "destroy", G_CALLBACK(+[](OriginBar* bar) { delete bar; }), self);
  self->load_handler_ = connect(view, "load-changed", +[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<OriginBar*>(data)->committed();
  }, self);
  if (self->options_.titled)
    self->title_handler_ = connect(view, "notify::title", +[](GObject*, GParamSpec*, gpointer data) {
      static_cast<OriginBar*>(data)->retitle();
    }, self);
  // Without an is_app_page test the bar is on screen before the first commit, with an empty site
  // and the "Not secure" wording.
  if (!self->options_.is_app_page) self->show_site(Url());
  return self->bar_;
}

void OriginBar::build(GtkBox* box) {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(row), 4);
  security_icon_ = gtk_image_new_from_icon_name("channel-insecure-symbolic", GTK_ICON_SIZE_MENU);
  site_label_ = gtk_label_new("");
  gtk_label_set_selectable(GTK_LABEL(site_label_), TRUE);  // so the user can copy it
  gtk_label_set_ellipsize(GTK_LABEL(site_label_), PANGO_ELLIPSIZE_START);  // the end names the site
  security_label_ = gtk_label_new("");
  gtk_style_context_add_class(gtk_widget_get_style_context(security_label_), "dim-label");
  gtk_box_pack_start(GTK_BOX(row), security_icon_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), site_label_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), security_label_, FALSE, FALSE, 0);
  if (!options_.back_label.empty()) {
    GtkWidget* back = gtk_button_new_with_label(options_.back_label.c_str());
    gtk_button_set_relief(GTK_BUTTON(back), GTK_RELIEF_NONE);
    g_signal_connect_swapped(back, "clicked", G_CALLBACK(+[](OriginBar* self) {
      // A label may come without an action, and calling an empty std::function would throw.
      if (self->options_.back) self->options_.back();
    }), this);
    gtk_box_pack_end(GTK_BOX(row), back, FALSE, FALSE, 0);
  }
  bar_ = pack_view_bar(box, row, "origin-bar");  // shown only for another site's page
}

void OriginBar::committed() {
  const char* uri = webkit_web_view_get_uri(view_);
  auto page = Url::parse(uri ? uri : "");
  const Url url = page ? *page : Url();
  site_ = site_label(url);
  // The title is refreshed for the application's own pages too, so this comes before the early
  // return below.
  retitle();
  if (options_.is_app_page && options_.is_app_page(url)) {
    gtk_widget_hide(bar_);
    return;
  }
  show_site(url);
}

void OriginBar::show_site(const Url& page) {
  const bool secure = secure_connection(view_, page);
  gtk_label_set_text(GTK_LABEL(site_label_), site_.c_str());
  gtk_label_set_text(GTK_LABEL(security_label_), secure ? tr("Secure connection") : tr("Not secure"));
  gtk_image_set_from_icon_name(GTK_IMAGE(security_icon_), secure ? "channel-secure-symbolic" : "channel-insecure-symbolic",
                               GTK_ICON_SIZE_MENU);
  gtk_widget_show(bar_);
}

void OriginBar::retitle() {
  if (!options_.titled) return;
  const char* title = webkit_web_view_get_title(view_);
  gtk_window_set_title(options_.titled, title_with_site(site_, title ? title : "").c_str());
}

}  // namespace sash::gtk
