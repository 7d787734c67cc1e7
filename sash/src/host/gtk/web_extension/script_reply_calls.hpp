// The script-reply transport's web process half: a function in the top frame
// of each application page that sends one call to the page's own view and
// settles it from the view's answer.
#pragma once

#include <webkit2/webkit-web-extension.h>

namespace sash::gtk::reply_calls {

// Puts the call function on the global object of `context`, the main world of
// `frame`, the top frame of `page`, as the document starts and before any
// script of it runs.
void give_call_function(JSCContext* context, WebKitWebPage* page, WebKitFrame* frame);

}  // namespace sash::gtk::reply_calls
