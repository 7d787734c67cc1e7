// What the built-in window and web view areas ask about live windows. The
// host implements it; the areas never see the window system themselves.
// Every call is made on the thread that runs the event loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sash/config/config.hpp"

namespace sash {

// Physical pixels: logical size times scale factor.
struct PhysicalSize {
  std::uint32_t width = 0, height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalPosition {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

// A window as it is now.
struct WindowState {
  std::string title;
  PhysicalPosition inner_position, outer_position;
  PhysicalSize inner_size, outer_size;
  double scale_factor = 1.0;
  bool fullscreen = false, minimized = false, maximized = false, focused = false;
  bool decorated = true, resizable = true, maximizable = true, minimizable = true, closable = true;
  bool visible = true, enabled = true, always_on_top = false;
  Theme theme = Theme::light;
};

// A web view as it is now; position and size are within its window.
struct WebviewState {
  std::string label;
  std::string window_label;
  PhysicalPosition position;
  PhysicalSize size;
  bool devtools = false;  // its window's entry allows the engine's developer tools
};

// A rectangle in the window system's own (logical) pixels, as it reports them.
struct LogicalRect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const LogicalRect&, const LogicalRect&) = default;
};

// A monitor in the window system's pixels; the areas turn it into physical
// pixels with its own scale factor, so the host does no arithmetic.
struct MonitorState {
  std::optional<std::string> name;  // absent when the system gives none
  LogicalRect bounds;
  LogicalRect work_area;            // the bounds less panels and docks
  double scale_factor = 1.0;
};

// The pointer in the window system's pixels (fractions where the system has
// more pixels than it reports), and the scale factor of the monitor it is on.
struct CursorState {
  double x = 0, y = 0;
  double scale_factor = 1.0;
};

class WindowQueries {
 public:
  virtual ~WindowQueries() = default;
  virtual std::vector<std::string> window_labels() const = 0;  // in creation order
  virtual std::optional<WindowState> window(std::string_view label) const = 0;
  virtual std::vector<WebviewState> webviews() const = 0;       // in creation order
  virtual std::optional<WebviewState> webview(std::string_view label) const = 0;
  virtual std::vector<MonitorState> monitors() const = 0;  // in the window system's order
  virtual std::optional<MonitorState> primary_monitor() const = 0;
  // The monitor most of the window is on; absent for an unknown window or one
  // on no monitor.
  virtual std::optional<MonitorState> window_monitor(std::string_view label) const = 0;
  virtual std::optional<CursorState> cursor() const = 0;  // absent without a pointer
};

}  // namespace sash
