// The message transport on WebKitGTK. Texts the view's top document posts
// come from the web process extension with the document's address (see
// bridge/posted_message_protocol.hpp). Replies go back to the extension,
// which hands each to the page's reply function with the value parsed as
// JSON: an evaluated reply script would be compiled anew for every call.
#pragma once

#include <memory>

#include "base/signal_connection.hpp"
#include "bridge/served_view.hpp"

namespace sash::gtk {

class PostedMessageTransport {
 public:
  // Answers the messages of `served`'s view until this goes.
  explicit PostedMessageTransport(std::shared_ptr<ServedView> served);

 private:
  std::shared_ptr<ServedView> served_;
  SignalConnection handler_;
};

}  // namespace sash::gtk
