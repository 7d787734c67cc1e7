// What a main web view does when its web process dies: reload once, and show
// an error page rather than reload again when it dies twice in a short time.
#pragma once

#include <webkit2/webkit2.h>

namespace sash::gtk {

void recover_from_web_process_death(WebKitWebView* view);

}  // namespace sash::gtk
