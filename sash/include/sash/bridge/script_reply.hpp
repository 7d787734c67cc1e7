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

#include "sash/bytes.hpp"
#include "sash/call.hpp"
#include "sash/result.hpp"
#include "sash/util/url.hpp"

namespace sash::bridge {

// Reads the record text of a call with its bytes: the same record a posted
// message holds (and the same "JSON error: ..." texts), with `bytes`, when
// given, as the payload; the record's own payload must then be null.
Result<CallRecord> read_reply_call(std::string_view record, std::optional<Bytes> bytes, const Url& page);

// The page's answer, whose first byte says what follows:
//   'j' JSON text of a success, 'b' the bytes of a success as they are,
//   'e' JSON text of an error, 'c' a text for the page's console (the call
//   could not be read, so no callback is known).
std::string reply_answer(const Reply& reply);
std::string console_answer(std::string_view message);

}  // namespace sash::bridge
