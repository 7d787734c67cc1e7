// Notices for the user through the desktop's notification service
// (org.freedesktop.Notifications on the session bus).
#pragma once

#include <functional>
#include <string>

namespace sash::gtk {

struct DesktopNotice {
  std::string app_name;  // who speaks: the window's title
  std::string summary, body;
};

// Sends the notice without waiting. `clicked` runs on the main thread when
// the user activates it; `sent` runs once with whether a service took it
// (none may be running), so the caller can tell the user another way.
void notify_desktop(const DesktopNotice& notice, std::function<void()> clicked = {},
                    std::function<void(bool)> sent = {});

}  // namespace sash::gtk
