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
};

class WindowQueries {
 public:
  virtual ~WindowQueries() = default;
  virtual std::vector<std::string> window_labels() const = 0;  // in creation order
  virtual std::optional<WindowState> window(std::string_view label) const = 0;
  virtual std::vector<WebviewState> webviews() const = 0;       // in creation order
  virtual std::optional<WebviewState> webview(std::string_view label) const = 0;
};

}  // namespace sash
