// Posted messages' web process half: a function in the top frame of each
// application page that sends one text to the page's own view.
#pragma once

#include <webkit2/webkit-web-extension.h>

namespace sash::gtk::posted_messages {

// Puts the post function on the global object of `context`, the main world
// of `page`'s top frame, as the document starts and before any script of it
// runs.
void give_post_function(JSCContext* context, WebKitWebPage* page);

}  // namespace sash::gtk::posted_messages
