// The script-reply transport on WebKitGTK: the web process extension's call
// function sends each call to the application over its page's direct channel
// (bridge/view_direct_channels.hpp), or, where it has none, to its page's own
// view as a message with reply (see bridge/script_reply_protocol.hpp), with
// the document's address taken from the document itself. The reply is sent
// once the dispatcher has answered, on the main thread.
#pragma once

#include <memory>

#include "base/signal_connection.hpp"
#include "bridge/served_view.hpp"
#include "bridge/view_direct_channels.hpp"

namespace sash::gtk {

class ScriptReplyTransport {
 public:
  // Answers the calls of `served`'s view's pages, and their requests for a
  // direct channel, until this goes; its channels close with it.
  explicit ScriptReplyTransport(std::shared_ptr<ServedView> served);

 private:
  static gboolean message_received(WebKitWebView*, WebKitUserMessage* message, gpointer self);

  std::shared_ptr<ServedView> served_;
  ViewDirectChannels channels_;
  SignalConnection handler_;  // goes first: no request opens a channel while they close
};

}  // namespace sash::gtk
