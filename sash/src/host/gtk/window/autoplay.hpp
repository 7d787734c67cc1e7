// Whether a window's pages may start media by themselves, sound included.
#pragma once

#include <webkit2/webkit2.h>

#include "sash/config/config.hpp"
#include "sash/glib/glib_ptr.hpp"

namespace sash::gtk {

// What the entry's browser argument string says of autoplay, in the two
// places the engine keeps it: the settings' gesture rule, and the website
// policy that a view is made with (it cannot change afterwards).
struct Autoplay {
  bool needs_gesture = true;
  GObjectPtr<WebKitWebsitePolicies> policies;
};

Autoplay autoplay_for(const WindowConfig& entry);

}  // namespace sash::gtk
