// A program's top-level window on a test display, used the way a person would:
// pointer and keys through the X server (xdotool), and pictures of what it
// shows (ImageMagick's import), so a test sees what the user sees.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "harness/display.hpp"

namespace e2e {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, three bytes a pixel
  Rgb at(int x, int y) const;
};

// Puts the pointer in the screen's corner, where no window is yet, so
// nothing a program shows later starts out under it.
void park_pointer(const Display& display);

class WindowDriver {
 public:
  // The window titled `title`, once it is viewable; nothing when it never is.
  static std::optional<WindowDriver> find(const Display& display, const std::string& title,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(60));

  // Makes it the window that receives the keys, and waits until it is.
  void activate() const;
  // Coordinates are the window's own (CSS pixels of a page that fills it).
  void move_pointer(int x, int y) const;
  void click(int x, int y) const;
  void press(int x, int y) const;
  void release() const;
  void pointer_away() const;  // to the screen's corner, outside the window
  void type(const std::string& text) const;
  void keys(const std::string& names) const;  // key names as xdotool knows them, space-separated

  // The X window id, for tools that act on the window itself (xdotool windowsize, xwininfo -id).
  const std::string& id() const { return id_; }

  // Writes the window's picture to `png` and returns its pixels.
  Picture capture(const std::filesystem::path& png) const;

 private:
  WindowDriver(const Display& display, std::string id, int width, int height)
      : display_(&display), id_(std::move(id)), width_(width), height_(height) {}
  void xdotool(const std::string& arguments) const;
  std::string move_to(int x, int y) const;

  const Display* display_;
  std::string id_;
  int width_, height_;
};

}  // namespace e2e
