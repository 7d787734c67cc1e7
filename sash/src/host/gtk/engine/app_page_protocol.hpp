// What the host and its web process extension tell each other about which
// pages belong to application views. Pages are named by the engine's page
// number (webkit_web_view_get_page_id in the host, webkit_web_page_get_id in
// the web process): the same number on both sides.
#pragma once

namespace sash::gtk::app_pages {

// Initialisation data of each new web process: whether the application chose
// script replies (see bridge/script_reply_protocol.hpp), the process's own number
// (the host counts the processes it starts, so no two of one run share one),
// and the numbers of every application view made so far, GVariant type
// "(buat)".
inline constexpr const char* kInitialDataType = "(buat)";

// Message to every running web process when an application view is made:
// its number, GVariant type "t".
inline constexpr const char* kAddPageMessage = "sash:app-page";
inline constexpr const char* kAddPageType = "t";

}  // namespace sash::gtk::app_pages
