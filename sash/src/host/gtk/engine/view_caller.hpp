// Who a view's requests to the custom schemes come from, as the scheme
// handlers read it off the view: the window that made the view marks it, and
// takes the mark away when it lets go of the view. Views the program did not
// make (the windows pages open) have none.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "sash/call.hpp"

namespace sash::gtk {

struct ViewCaller {
  CallSource source;
  std::string window_origin;
};

void mark_view_caller(WebKitWebView* view, ViewCaller caller);
void forget_view_caller(WebKitWebView* view);
const ViewCaller* view_caller(WebKitWebView* view);  // none when unmarked

}  // namespace sash::gtk
