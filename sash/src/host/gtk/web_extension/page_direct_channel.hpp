// A page's direct channel to the application, for the calls of the
// script-reply transport: asked of the page's view when its first application
// document starts (see bridge/script_reply_protocol.hpp), then used for every call
// of the page's top documents. Calls made while it opens wait for it, so calls
// keep their order; a page that gets none, or whose channel fails, sends its
// calls as messages instead.
#pragma once

#include <webkit2/webkit-web-extension.h>

#include <memory>
#include <optional>
#include <string>

#include "web_extension/call_settlement.hpp"
#include "sash/glib/glib_ptr.hpp"

namespace sash::gtk::script_replies {

struct OutgoingCall {
  GCharPtr address;                  // the calling document's own
  GBytesPtr record;                  // the record text
  std::optional<std::string> bytes;  // the payload, when it is bytes
  std::unique_ptr<PendingCall> pending;
};

// Asks for the page's channel, once in the page's life.
void open_channel(WebKitWebPage* page);
// Sends a call the best way the page has.
void send_call(WebKitWebPage* page, OutgoingCall call);

}  // namespace sash::gtk::script_replies
