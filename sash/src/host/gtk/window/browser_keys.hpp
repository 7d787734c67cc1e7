// The keys of a browser window: reload, back and forward, find, print and
// stop. The page sees a key first and the window acts only on keys the page
// left alone (did not prevent), so a hosted editor keeps its own Ctrl+F.
// Alt+Left and Alt+Right are the exception: the engine never hands those
// back, so the window takes them first.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "sash/browser/browser_keys.hpp"

namespace sash::gtk {

// A key press as the browser's key table reads it.
KeyPress key_press(const GdkEventKey* key);

// Answers the browser keys of `window` for `view`, with a find bar over it
// on `overlay` (whose main child `view` is). Both live as long as the overlay.
void attach_browser_keys(GtkWindow* window, GtkOverlay* overlay, WebKitWebView* view);

}  // namespace sash::gtk
