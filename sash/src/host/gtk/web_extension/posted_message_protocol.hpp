// The message transport between the web process extension and the host.
//
// For each text the top document of an application page posts with
// window.ipc.postMessage, the extension sends the page's own view kPostMessage:
// the document's address, taken from the document itself, and the text (UTF-8,
// as bytes, read in place).
//
// For each reply, the host sends the page kReplyMessage: the callback's
// identifier and the value's JSON text (UTF-8, as bytes that end in a NUL,
// read in place). The extension hands both to the reply function of whatever
// document the page shows by then, as a reply script evaluated there would.
//
// Neither message wants a reply.
#pragma once

namespace sash::gtk::posted_messages {

inline constexpr const char* kPostMessage = "sash:post";
inline constexpr const char* kPostType = "(say)";

inline constexpr const char* kReplyMessage = "sash:reply";
inline constexpr const char* kReplyType = "(uay)";

}  // namespace sash::gtk::posted_messages
