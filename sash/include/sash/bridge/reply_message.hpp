// The script-reply transport: each call goes to the host as a script message
// whose reply settles the page's call, instead of as an endpoint request.
//
// Like posted messages, the call passes through a forwarder in the isolated
// world, which stamps the frame's address, whether it is the top document and
// the view's number (what forwarded_message.hpp holds, written in front of the
// record rather than wrapped around it); the call record is the same text a
// posted message carries, so it is read by the same reader.
//
// What the engine carries across a script message and its reply (WebKitGTK
// 2.50, measured): strings, numbers, booleans, null, arrays and plain objects,
// but objects lose their key order, a typed array arrives as an object with
// index keys and an array buffer as an empty object. So bytes travel as
// strings with one character per byte (U+0000-U+00FF, never base64), and a
// JSON result travels as its text, parsed once on the page, which keeps its
// key order exactly as the other transports do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sash/bytes.hpp"
#include "sash/call.hpp"
#include "sash/result.hpp"
#include "sash/util/url.hpp"

namespace sash::bridge {

// Names shared with the page scripts. The page's transport hands each call to
// the forwarder by a DOM event of the first name and hears the answer by one
// of the second; the host's handler exists in the isolated world only.
inline constexpr std::string_view kReplyMessageHandler = "sash_ipc_reply";
inline constexpr std::string_view kReplyCallEvent = "__sash_ipc_call__";
inline constexpr std::string_view kReplyAnswerEvent = "__sash_ipc_answer__";

// Bytes as a text of one character per byte, written as UTF-8 (what the
// engine's string interface takes), and back. A text with a character above
// U+00FF, or that is not UTF-8, is not bytes.
std::string bytes_as_text(const Bytes& bytes);
Result<Bytes> text_as_bytes(std::string_view utf8);

// The forwarder's text for one call: "<view>\n<top>\n<url>\n<record>", the
// number of the posting page's view, 1 when the top document posted it and 0
// otherwise, the frame's address (an address holds no line break) and the
// record as the page wrote it. One text, so the host reads one value and the
// record is neither escaped nor parsed on the way. Only our own forwarder
// writes it: an error means a broken set-up, and says which part was wrong.
struct StampedCall {
  std::uint64_t view = 0;
  bool top = false;
  Url page;
  std::string_view record;  // within the text read
};
Result<StampedCall> read_stamped_call(std::string_view text);

// Reads the record text of a call with its bytes: the same record a posted
// message holds (and the same "JSON error: ..." texts), with `bytes`, when
// given, as the payload; the record's own payload must then be null.
Result<CallRecord> read_reply_call(std::string_view record, std::optional<Bytes> bytes, const Url& page);

// The page's answer, one text whose first character says what follows:
//   'j' JSON text of a success, 'b' the bytes of a success (as above),
//   'e' JSON text of an error, 'c' a text for the page's console (the call
//   could not be read, so no callback is known).
std::string reply_answer(const Reply& reply);
std::string console_answer(std::string_view message);

}  // namespace sash::bridge
