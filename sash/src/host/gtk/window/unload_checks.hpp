// Closing a window the way a browser closes a tab: the page's beforeunload
// handler runs first, and when it objects the user is asked ("leave this
// page?") in a dialog window of the program's own. The same dialog answers
// the question for a reload or a navigation.
#pragma once

#include <webkit2/webkit2.h>

namespace sash::gtk {

// Answers the view's before-unload questions with a dialog over its window;
// every other script dialog stays the engine's.
void ask_before_leaving(WebKitWebView* view);

// The user asked to close the view's window. Runs the page's unload checks;
// the view emits "close" once the page lets go (at once when it has no
// handler), and closing_for_user() tells that close from the page's own
// window.close(). Returns false when the window should close now without
// asking: an earlier request got no answer at all (the page is stuck), so a
// window can always be closed. While the question is on screen, it is shown
// again instead.
bool close_after_unload_checks(WebKitWebView* view);

// Whether the view's "close" comes from close_after_unload_checks.
bool closing_for_user(WebKitWebView* view);

}  // namespace sash::gtk
