// What the web process extension sends the host for each text the top
// document of an application page posts with window.ipc.postMessage: the
// document's address, taken from the document itself, and the text (UTF-8, as
// bytes, read in place). The message goes to the page's own view and wants no
// reply.
#pragma once

namespace sash::gtk::posted_messages {

inline constexpr const char* kPostMessage = "sash:post";
inline constexpr const char* kPostType = "(say)";

}  // namespace sash::gtk::posted_messages
