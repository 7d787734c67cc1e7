// A private X server (and, when a test needs one, a window manager) for one test.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "harness/process.hpp"

namespace e2e {

class Display {
 public:
  // `panel_height`: a strip at the screen's bottom that the window manager
  // keeps out of the work area, as a desktop's panel does.
  explicit Display(bool with_window_manager = false, int panel_height = 0);
  ~Display();
  const std::string& name() const { return name_; }  // ":N"
  // Runs an X client tool against this display and returns its output.
  std::string tool(const std::string& command) const;

 private:
  std::string name_;
  std::unique_ptr<Process> server_;
  std::unique_ptr<TempDir> window_manager_config_;
  std::unique_ptr<Process> window_manager_;
};

struct WindowGeometry {
  int width = 0, height = 0;
};

// The geometry of the top-level window titled `title`, once it is mapped.
std::optional<WindowGeometry> find_window(const Display& display, const std::string& title);

}  // namespace e2e
