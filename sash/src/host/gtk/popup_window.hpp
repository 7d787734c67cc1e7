// Windows the engine opens for a page (window.open, target="_blank" links the
// link opener leaves alone): plain windows with no page scripts, not
// application windows, so closing them never ends the program.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace sash::gtk {

GtkWidget* open_popup_window(WebKitWebView* opener);

}  // namespace sash::gtk
