// Posted messages' web process half: a function in the top frame of each
// application page that sends one text to the page's own view, and the
// delivery of the replies the host sends back.
#pragma once

#include <webkit2/webkit-web-extension.h>

namespace sash::gtk::posted_messages {

// As each document of `page`'s top frame starts, before any script of it
// runs: puts the post function on the global object of `context`, the main
// world of `frame`, and has the page's replies go to that frame from now on.
void serve_top_document(JSCContext* context, WebKitWebPage* page, WebKitFrame* frame);

// Hands each reply the host sends `page` to its top document's reply function.
void deliver_replies(WebKitWebPage* page);

// Numbers this process's documents under `process`, the number the host gave
// it; call once, before any page is served.
void number_documents(guint32 process);

}  // namespace sash::gtk::posted_messages
