// Windows the engine opens for a page (window.open, target="_blank" links the
// link opener leaves alone): plain windows with no page scripts, not
// application windows, so closing them never ends the program.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace sash::gtk {

// Opens `uri` in a new plain window that shares the opener's profile. The
// engine is told no view was made (the page's window.open gives null): a view
// related to the opener would share its page scripts.
void open_popup_window(WebKitWebView* opener, const char* uri);

}  // namespace sash::gtk
