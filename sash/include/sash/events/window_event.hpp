// What the host reports about a window, as the events pages receive.
#pragma once

#include <string>
#include <vector>

#include "sash/call.hpp"
#include "sash/config/config.hpp"
#include "sash/events/event_target.hpp"
#include "sash/host/window_queries.hpp"

namespace sash::events {

struct WindowEvent {
  std::string name;  // with the prefix: "sash://resize"
  Json payload;      // null when the event carries nothing
  bool about_view = false;  // file drags concern the web view as well as its window
};

WindowEvent resized(PhysicalSize size);
WindowEvent moved(PhysicalPosition position);
WindowEvent close_requested();
WindowEvent destroyed();
WindowEvent focused();
WindowEvent blurred();
WindowEvent scale_changed(double scale_factor, PhysicalSize size);
WindowEvent theme_changed(Theme theme);
// File drags: positions are in the view's own coordinates.
WindowEvent drag_entered(const std::vector<std::string>& paths, PhysicalPosition position);
WindowEvent drag_moved(PhysicalPosition position);
WindowEvent dropped(const std::vector<std::string>& paths, PhysicalPosition position);
WindowEvent drag_left();

// The targets a window event is sent to: the window as a window and as a
// window with a web view, plus the web view itself for file drags.
std::vector<EventTarget> window_event_targets(const CallSource& source, const WindowEvent& event);

}  // namespace sash::events
