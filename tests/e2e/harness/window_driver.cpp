/*
 * Finds a window by title, sends it pointer and keyboard input through xdotool and reads its
 * pixels back through ImageMagick. All of it goes through command lines run by Display::tool, so
 * text that may hold spaces or quotes passes through quoted first.
 */
#include "harness/window_driver.hpp"

#include <regex>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

// A single quote closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

void park_pointer(const Display& display) { display.tool("timeout 30 xdotool mousemove 0 0"); }

Rgb Picture::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("pixel outside the picture");
  // Three bytes per pixel, row by row: in a picture 4 wide, (1, 2) starts at (2 * 4 + 1) * 3 = 27.
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

std::optional<WindowDriver> WindowDriver::find(const Display& display, const std::string& title,
                                               std::chrono::milliseconds timeout) {
  static const std::regex id_line(R"(Window id: (0x[0-9a-fA-F]+))");
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (auto geometry = find_window(display, title)) {
      std::smatch id;
      const std::string info = display.tool("xwininfo -name " + quoted(title));
      // The size comes from find_window and the id from xwininfo; if the window vanishes between
      // the two, no id matches and the loop tries again.
      if (std::regex_search(info, id, id_line)) return WindowDriver(display, id[1], geometry->width, geometry->height);
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string WindowDriver::move_to(int x, int y) const {
  // --window makes the coordinates relative to the window's corner, not the screen's.
  return "mousemove --window " + id_ + " " + std::to_string(x) + " " + std::to_string(y);
}

// Every call is bounded: xdotool's --sync waits have no limit of their own.
void WindowDriver::xdotool(const std::string& arguments) const {
  display_->tool("timeout 30 xdotool " + arguments);
}

void WindowDriver::activate() const { xdotool("windowactivate --sync " + id_); }

// One xdotool run per gesture: its steps reach the server in order on one
// connection. Its --sync would wait on a pointer that is already in place.
void WindowDriver::move_pointer(int x, int y) const { xdotool(move_to(x, y)); }

void WindowDriver::click(int x, int y) const { xdotool(move_to(x, y) + " click 1"); }

// Leaves the button down until release(), so calls to move_pointer in between make a drag.
void WindowDriver::press(int x, int y) const { xdotool(move_to(x, y) + " mousedown 1"); }

void WindowDriver::release() const { xdotool("mouseup 1"); }

void WindowDriver::pointer_away() const { park_pointer(*display_); }

// "--" ends the options, so text that begins with a dash is typed.
void WindowDriver::type(const std::string& text) const { xdotool("type --delay 30 -- " + quoted(text)); }

// Not quoted, so names separated by spaces become separate key presses.
void WindowDriver::keys(const std::string& names) const { xdotool("key --delay 30 " + names); }

Picture WindowDriver::capture(const std::filesystem::path& png) const {
  std::filesystem::create_directories(png.parent_path());
  // The "png:" prefix fixes the format whatever the file's extension.
  display_->tool("/usr/bin/import -window " + id_ + " " + quoted("png:" + png.string()));
  Picture picture{width_, height_, {}};
  // rgb:- writes bare samples with no header, so only the byte count can confirm the size.
  const std::string raw = display_->tool("/usr/bin/convert " + quoted(png.string()) + " -depth 8 rgb:-");
  // 800 by 600 needs 1,440,000 bytes. A window resized since find(), or a failed capture, throws
  // here, so Picture::at never indexes a buffer of the wrong size.
  if (raw.size() != static_cast<std::size_t>(width_) * height_ * 3)
    throw std::runtime_error("the picture of the window is not " + std::to_string(width_) + " by " +
                             std::to_string(height_) + " pixels: " + png.string());
  picture.rgb.assign(raw.begin(), raw.end());
  return picture;
}

}  // namespace e2e
