// What the host and its web process extension send each other for a call of
// the script-reply transport. The extension gives the top frame of each
// application page a function (kReplyCallFunction in sash/bridge/names.hpp)
// that sends each call to the page's own view as a message with reply; the
// frame's address comes from the frame itself, out of page script's reach.
#pragma once

namespace sash::gtk::reply_calls {

// One call: the frame's address, the record text (UTF-8, as bytes, read in
// place) and the payload's bytes when the payload is bytes.
inline constexpr const char* kCallMessage = "sash:call";
inline constexpr const char* kCallType = "(saymay)";

// Its answer: the answer text of sash/bridge/script_reply.hpp as bytes (its
// first byte says what follows; bytes follow as they are), or no bytes at all
// when the host gave no answer.
inline constexpr const char* kAnswerType = "ay";

}  // namespace sash::gtk::reply_calls
