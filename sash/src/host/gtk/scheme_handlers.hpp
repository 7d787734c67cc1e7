// The private origin ("sash") and the bridge endpoint ("ipc") as custom URI
// schemes of the web context.
#pragma once

#include <webkit2/webkit2.h>

namespace sash::gtk {

class GtkHost;

inline constexpr const char* kPrivateScheme = "sash";
inline constexpr const char* kEndpointScheme = "ipc";

void register_scheme_handlers(WebKitWebContext* context, GtkHost& host);

}  // namespace sash::gtk
