// Which proxy the system's settings (the environment, the desktop's settings,
// a PAC script) choose for an address, asked of GIO's resolver as the engine's
// network process asks it, so a failure page can name the proxy that failed.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <optional>
#include <string>

#include "sash/glib/glib_ptr.hpp"

namespace sash::gtk {

class SystemProxyLookup {
 public:
  SystemProxyLookup() = default;
  ~SystemProxyLookup() { cancel(); }
  SystemProxyLookup(const SystemProxyLookup&) = delete;
  SystemProxyLookup& operator=(const SystemProxyLookup&) = delete;

  // Answers "http://host:port" (the resolver's first choice), or nothing for
  // a direct connection or when the resolver cannot tell; never after
  // cancel() or the lookup's end. One lookup at a time: a new one cancels the last.
  void find(const std::string& address, std::function<void(std::optional<std::string>)> answer);
  void cancel();

 private:
  GObjectPtr<GCancellable> cancellable_;
};

}  // namespace sash::gtk
