// When a view's main document cannot be loaded (the server is down, the
// network is not up yet), the window shows a page of the program's own over
// the view instead of the engine's one-line message: what failed in words a
// user understands, the address, and Try again. The address is loaded again by
// itself when the network comes back, and otherwise at a growing interval, so
// a program started before its network ends up in the application unaided.
//
// The page is made of GTK widgets, not a web document: it runs no script and
// gets no page script and no bridge, and the document under it (the one the
// user had, if any) is kept as it was.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace sash::gtk {

// `view` must be the main child of a GtkOverlay; the page lives as long as the view.
void show_load_failures(WebKitWebView* view, const std::string& program_name);

}  // namespace sash::gtk
