// The message transport: calls that pages post as JSON text through
// window.ipc.postMessage.
#pragma once

#include <cstdint>
#include <optional>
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

// What is known of a call whose record could not be read, so that its promise
// is rejected instead of waiting for ever: the error callback the record
// names, when it names one that reads, and the text the call is rejected with.
// For a payload that does not parse that is the endpoint's text for the same
// payload (located within it); otherwise the console text.
struct RefusedCall {
  std::optional<std::uint32_t> error;
  std::string reason;
};

// Reads a posted message record {cmd, callback, error, payload, options?,
// invokeKey}; unknown fields are ignored, a missing or null `options` means no
// headers and a false flag. `page` is the address of the page that posted it.
// The payload may nest as deep as an endpoint body (the record's own level
// is not counted against it). The error is the whole text for the page's
// console, "JSON error: ..."; `refused`, when given, is then filled in.
// Header names in the record are lower case, as on the endpoint.
Result<PostedMessage> read_posted_message(std::string_view text, const Url& page, RefusedCall* refused = nullptr);

// What a page gets for a message that could not be read: `text` on its
// console, as an error.
struct ConsoleError {
  std::string text;
};

// A script that writes `message` to the page's console as an error.
std::string console_error_script(std::string_view message);

}  // namespace sash::bridge
