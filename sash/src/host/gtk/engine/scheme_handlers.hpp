// The private origin ("sash") and the bridge endpoint ("ipc") as custom URI
// schemes of the web context.
#pragma once

#include <webkit2/webkit2.h>

#include "sash/host/web_view_services.hpp"

namespace sash::gtk {

inline constexpr const char* kPrivateScheme = "sash";
inline constexpr const char* kEndpointScheme = "ipc";

// Requests are answered by `services`, as coming from the window marked on
// their view (engine/view_caller.hpp).
void register_scheme_handlers(WebKitWebContext* context, WebViewServices& services);

}  // namespace sash::gtk
