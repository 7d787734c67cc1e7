// The find bar: a search field over the top right of the page that drives
// the engine's find controller. Enter steps to the next match, Shift+Enter
// to the previous one, Escape closes the bar and gives the page the keys back.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace sash::gtk {

class FindBar {
 public:
  // The bar of `view`, an overlay child of `overlay` from the first time it
  // opens: most runs never open it, and its widgets cost start-up several
  // milliseconds. It lives as long as the overlay.
  static FindBar* create(GtkOverlay* overlay, WebKitWebView* view);

  void open();   // shows the bar (made now, the first time) and puts the keys in its field
  void close();  // hides the bar, clears the matches, focuses the page
  bool is_open() const;
  WebKitWebView* view() const { return view_; }  // null once the page closed its view

 private:
  FindBar() = default;
  void build();
  void search();
  void step(bool forward);
  void show_count(unsigned matches);

  WebKitWebView* view_ = nullptr;  // weak
  GtkOverlay* overlay_ = nullptr;  // owns this bar
  GtkWidget* bar_ = nullptr;       // null until the bar first opens
  GtkWidget* entry_ = nullptr;
  GtkWidget* count_ = nullptr;
};

}  // namespace sash::gtk
