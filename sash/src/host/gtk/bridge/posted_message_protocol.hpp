// The message transport between the web process extension and the host.
//
// For each text the top document of an application page posts with
// window.ipc.postMessage, the extension sends the page's own view kPostMessage:
// the document's address, taken from the document itself, the text (UTF-8,
// as bytes, read in place), and the document's number: the process's own
// number (see engine/app_page_protocol.hpp) in the high 32 bits and the count of the
// documents it has started in the low, so no two documents of one run share
// a number, whichever process shows them.
//
// For each reply, the host sends the page kReplyMessage: the number of the
// document that posted the call, the callback's identifier and the value's
// JSON text (UTF-8, as bytes that end in a NUL, read in place). The extension
// hands both to that document's reply function; when the page shows another
// document by then, the reply is dropped, so no other document (perhaps of
// another origin) ever sees it.
//
// Neither message wants a reply.
#pragma once

namespace sash::gtk::posted_messages {

inline constexpr const char* kPostMessage = "sash:post";
inline constexpr const char* kPostType = "(sayt)";

inline constexpr const char* kReplyMessage = "sash:reply";
inline constexpr const char* kReplyType = "(tuay)";

}  // namespace sash::gtk::posted_messages
