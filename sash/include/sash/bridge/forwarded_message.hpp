// What the isolated-world forwarder posts to the host on WebKitGTK: the text a
// frame passed to window.ipc.postMessage, with the frame's address and whether
// it is the top frame (the engine tells the handler neither), and the number of
// the view whose page posted it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sash/result.hpp"
#include "sash/util/url.hpp"

namespace sash::bridge {

struct ForwardedMessage {
  std::string message;  // the page's text, unread
  Url page;             // the posting frame's address
  bool top = false;     // posted by the top-level document
  std::uint64_t view = 0;  // the engine's number of the posting page's view
};

// Reads the forwarder's envelope
// {"message": text, "url": text, "top": bool, "view": unsigned integer}.
// Only our own forwarder posts here, so an error means a broken host set-up;
// the text says which part was wrong, for the log.
Result<ForwardedMessage> parse_forwarded_message(std::string_view envelope);

}  // namespace sash::bridge
