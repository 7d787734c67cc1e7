// The script-reply transport's web process half: a function in the top frame
// of each application page that sends one call to the page's own view and
// settles it from the view's answer.
#pragma once

#include <webkit2/webkit-web-extension.h>

#include "web_extension/page_direct_channel.hpp"

namespace sash::gtk::script_replies {

// Puts the call function on the global object of `context`, the main world of
// `frame`, the top frame of `page`, as the document starts and before any
// script of it runs.
void give_call_function(JSCContext* context, WebKitWebPage* page, WebKitFrame* frame);

// Sends a call as a message to the page's view: the way of a page without
// its direct channel.
void send_by_message(WebKitWebPage* page, OutgoingCall call);

}  // namespace sash::gtk::script_replies
