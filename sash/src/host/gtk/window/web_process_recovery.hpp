// What a main web view does when its web process dies (killed, out of
// memory, a crash): the engine leaves the view blank until told to load
// again. The window says what happened and that what was typed and not yet
// saved on the page is lost, and reloads when the user asks (the button,
// F5, Ctrl+R), never behind their back: a page that cannot be held is not
// reloaded in a loop, and a page that stops again soon after says so.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace sash::gtk {

// `view` is `overlay`'s main child; the watch lives as long as the view.
void explain_web_process_death(GtkOverlay* overlay, WebKitWebView* view, const std::string& program_name);

}  // namespace sash::gtk
