// The script-reply transport: each call goes to the host as a message whose
// reply settles the page's call, instead of as an endpoint request.
//
// The host's web process extension gives the top document of each application
// page a function that sends the call record (the same text a posted message
// carries, read by the same reader) with the document's own address, and the
// payload's bytes as they are when the payload is bytes. The page's transport
// takes that function before any page script runs. The answer comes back as
// bytes too, so neither way holds base64 or one character per byte; a JSON
// result comes as its text, parsed once on the page, which keeps its key order
// exactly as the other transports do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sash/bridge/posted_message.hpp"
#include "sash/call.hpp"
#include "sash/result.hpp"
#include "sash/util/url.hpp"

namespace sash::bridge {

// Reads the record text of a call: the same record a posted message holds
// (and the same "JSON error: ..." texts, with `refused` filled in as there).
// When the payload is bytes (`with_bytes`), the record's own payload must be
// null, and the call's payload is left as no bytes for the caller to fill.
Result<CallRecord> read_reply_call(std::string_view record, bool with_bytes, const Url& page,
                                   RefusedCall* refused = nullptr);

// The page's answer, whose first byte says what follows:
//   'j' JSON text of a success, 'b' the bytes of a success as they are,
//   'e' JSON text of an error, 'c' the JSON array of a text for the page's
//   console and the text the call is rejected with (its record could not be
//   read; see RefusedCall).
// The web process extension answers 'l' itself, with the text, when a call is
// lost on its way (its channel closed, the application gave no answer).
std::string reply_answer(const Reply& reply);
std::string refused_answer(std::string_view console, std::string_view reason);

}  // namespace sash::bridge
