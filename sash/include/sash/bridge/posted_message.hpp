// The message transport: calls that pages post as JSON text through
// window.ipc.postMessage.
#pragma once

#include <string>
#include <string_view>

#include "sash/call.hpp"
#include "sash/result.hpp"

namespace sash::bridge {

struct PostedMessage {
  CallRecord call;
  // The page's fallback flag. False means the page can still reach the
  // endpoint, so large results could be left there for it to fetch.
  bool custom_protocol_ipc_blocked = false;
};

// Reads a posted message record {cmd, callback, error, payload, options?,
// invokeKey}; unknown fields are ignored, a missing or null `options` means no
// headers and a false flag. `page` is the address of the page that posted it.
// The error is the whole text for the page's console, "JSON error: ...".
// Header names in the record are lower case, as on the endpoint.
Result<PostedMessage> read_posted_message(std::string_view text, const Url& page);

// What a page gets for a message that could not be read: `text` on its
// console, as an error.
struct ConsoleError {
  std::string text;
};

// A script that writes `message` to the page's console as an error.
std::string console_error_script(std::string_view message);

}  // namespace sash::bridge
