// What the web process extension asks a page's view when the engine tells a
// document "prompt" for a feature (see sash/js/permission_query.js): the
// feature's name, as navigator.permissions.query has it. The reply names the
// state the user's remembered answer gives it for the site the view shows:
// "granted", "denied" or "prompt".
#pragma once

namespace sash::gtk::permission_states {

inline constexpr const char* kStateMessage = "sash:permission-state";
inline constexpr const char* kStateType = "s";  // the question's and the reply's

}  // namespace sash::gtk::permission_states
