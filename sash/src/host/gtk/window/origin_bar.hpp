// The bar above a view that names the site of its top document while that
// is not the application's own, as a browser does for an installed web
// application that left its scope: the site as the user reads it, whether
// the connection is secure, and, in an application window, a button back to
// the application. It is a GTK widget outside the page, so no page script
// can change or hide it; the application's own pages never see it and keep
// the whole window.
//
// It lives as long as its widget (the window's), and holds its handlers on
// the view, which go with it.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "sash/util/url.hpp"
#include "base/signal_connection.hpp"

namespace sash::gtk {

struct OriginBarOptions {
  // Whether a top document is the application's: the bar stays hidden there.
  // None: the bar is always shown (a window a page opened).
  std::function<bool(const Url&)> is_app_page;
  // The button's label and what it does; no button when the label is empty.
  std::string back_label;
  std::function<void()> back;
  // A window whose title names the site before the page's own title.
  GtkWindow* titled = nullptr;
};

class OriginBar {
 public:
  // Packs the bar at the end of `box`, which must hold `view` (packed at its
  // end before): the bar sits right above the view.
  static GtkWidget* attach(GtkBox* box, WebKitWebView* view, OriginBarOptions options);

 private:
  OriginBar(WebKitWebView* view, OriginBarOptions options) : view_(view), options_(std::move(options)) {}
  void build(GtkBox* box);
  void committed();
  void show_site(const Url& page);
  void retitle();

  WebKitWebView* view_;
  OriginBarOptions options_;
  std::string site_;           // the committed top document's, as shown
  GtkWidget* bar_ = nullptr;   // owns this object
  GtkWidget* site_label_ = nullptr;
  GtkWidget* security_label_ = nullptr;
  GtkWidget* security_icon_ = nullptr;
  SignalConnection load_handler_, title_handler_;
};

}  // namespace sash::gtk
