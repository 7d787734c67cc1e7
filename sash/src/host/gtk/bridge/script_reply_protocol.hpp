// What the host and its web process extension send each other for a call of
// the script-reply transport. The extension gives the top frame of each
// application page a function (kReplyCallFunction in sash/bridge/names.hpp)
// that sends each call to the page's own view as a message with reply; the
// frame's address comes from the frame itself, out of page script's reach.
#pragma once

namespace sash::gtk::script_replies {

// One call: the frame's address, the record text (UTF-8, as bytes, read in
// place) and the payload's bytes when the payload is bytes.
inline constexpr const char* kCallMessage = "sash:call";
inline constexpr const char* kCallType = "(saymay)";

// Its answer: the answer text of sash/bridge/script_reply.hpp as bytes (its
// first byte says what follows; bytes follow as they are), or no bytes at all
// when the host gave no answer.
inline constexpr const char* kAnswerType = "ay";

// A page's request for a direct channel (sash/bridge/channel_frames.hpp) of
// its own to the application, sent once when its first application document
// starts, with no parameters. The reply carries one end of a new socket pair
// in its descriptor list, or no list when the application has none to give;
// the page then sends its calls as above. The channel belongs to the view the
// request came through: whatever arrives on it is that view's page's.
inline constexpr const char* kOpenChannelMessage = "sash:open-channel";

}  // namespace sash::gtk::script_replies
