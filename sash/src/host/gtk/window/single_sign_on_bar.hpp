// The bar above a view that says single sign-on did not happen: a listed
// host asked for the user's Kerberos ticket and the engine had none it would
// take. The server's own page stays in view (it may offer another way to
// sign in); the bar says why the user is not signed in, what to do, and
// tries again only when the user presses Try Again.
//
// It lives as long as its widget (the window's), and holds its handler on
// the view, which goes with it.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "base/signal_connection.hpp"

namespace sash::gtk {

class SingleSignOnBar {
 public:
  // Packs the bar at the end of `box`, as OriginBar::attach does; nothing
  // when no host is listed.
  static void attach(GtkBox* box, WebKitWebView* view, const std::vector<std::string>& hosts);

 private:
  SingleSignOnBar(WebKitWebView* view, std::vector<std::string> hosts) : view_(view), hosts_(std::move(hosts)) {}
  void build(GtkBox* box);
  void committed();

  WebKitWebView* view_;
  std::vector<std::string> hosts_;
  GtkWidget* bar_ = nullptr;  // owns this object
  GtkWidget* heading_ = nullptr;
  GtkWidget* advice_ = nullptr;
  SignalConnection load_handler_;
};

}  // namespace sash::gtk
