// The application's ends of the direct channels of one view's pages: calls of
// the script-reply transport that come straight from the web process
// extension over a socket pair, handed to the same dispatcher as calls that
// come as messages (see bridge/script_reply_protocol.hpp).
//
// Nothing outside the engine's own connection to its web processes can reach
// a channel: it has no address, and its far end is handed over only in the
// reply to a request that the engine delivered on this view. A channel is
// therefore this view's page's, whatever its frames say; the calling
// document's address in them is read in the web process, from the document's
// own location, by the call function the extension makes before any script
// of the page runs (sash/js/reply_call.js).
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

namespace sash::gtk {

class DirectChannel;
struct ServedView;

class ViewDirectChannels {
 public:
  explicit ViewDirectChannels(const ServedView& served);  // which outlives this
  ~ViewDirectChannels();  // closes every channel; answers still to come are dropped
  ViewDirectChannels(const ViewDirectChannels&) = delete;
  ViewDirectChannels& operator=(const ViewDirectChannels&) = delete;

  // Answers a page's request for a channel, with the far end of a new one or
  // with none (the page then sends its calls as messages).
  void open(WebKitUserMessage* request);

 private:
  const ServedView& served_;
  std::vector<std::shared_ptr<DirectChannel>> channels_;
};

}  // namespace sash::gtk
