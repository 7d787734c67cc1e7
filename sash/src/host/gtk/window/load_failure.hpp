// When a view's main document cannot be loaded (the server is down, the
// network is not up yet, the server's certificate is refused), the window
// shows a page of the program's own over the view instead of the engine's
// one-line message: what failed in words a user understands, the address,
// and Try again. The application's own addresses are loaded again by
// themselves (when the network comes back, and otherwise at a growing
// interval), so a program started before its network ends up in the
// application unaided; another site's address, which a page may have sent
// the window to, and a certificate the engine refused, which does not mend
// itself, wait for the user.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "sash/util/url.hpp"

namespace sash::gtk {

struct LoadFailureOptions {
  std::string program_name;                       // "Vornaset could not open its page."
  std::function<bool(const Url&)> is_app_page;    // whose addresses are retried by themselves
  std::optional<std::string> proxy;               // the entry's proxy ("http://host:port"), named when unreachable
};

// `view` is `overlay`'s main child; the watch lives as long as the view.
void watch_load_failures(GtkOverlay* overlay, WebKitWebView* view, LoadFailureOptions options);

}  // namespace sash::gtk
