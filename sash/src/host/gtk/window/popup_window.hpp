// Windows the engine opens for a page (window.open, a form or a link with a
// new-window target that the link opener leaves alone): real engine windows
// related to their opener, so the page gets a window object, `opener` and
// postMessage both ways, and a POST keeps its body. They are not application
// windows: their pages get none of the page scripts (see engine/page_guard.hpp), no
// message of theirs is dispatched, and closing them never ends the program.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace sash::gtk {

// Makes the view the engine asked for, related to `opener`, in a window of
// its own that is shown at the size the page asked for once the engine says
// the view is ready. Returns the view, for the engine's "create" signal.
GtkWidget* open_popup_window(WebKitWebView* opener);

}  // namespace sash::gtk
