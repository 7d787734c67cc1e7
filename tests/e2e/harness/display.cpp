/*
 * Brings up Xvfb for one test, optionally with openbox on it, and asks about its windows through X
 * command-line tools. The constructor blocks until Xvfb has reported its display number, and name_
 * is built from that number. The window manager, tool() and find_window() all reach the server by
 * that name.
 */
#include "harness/display.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>

#include "harness/shell_command.hpp"

namespace e2e {

Display::Display(bool with_window_manager, int panel_height) {
  // Xvfb picks a free display number itself and writes it to the given descriptor.
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  server_ = std::make_unique<Process>(std::vector<std::string>{
      "/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1200x24", "-nolisten", "tcp",
      "-noreset"});
  // The parent's copy of the write end must be closed before the read loop: if Xvfb exits without
  // writing, read then sees end of file instead of blocking forever.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start: " + server_->stderr_text());
  name_ = ":" + number;
  if (with_window_manager) {
    std::vector<std::string> argv{"/usr/bin/openbox", "--sm-disable"};
    // Without a panel openbox gets no --config-file option and reads its usual configuration.
    if (panel_height > 0) {
      // Openbox takes its margins out of the work area it publishes; what the file leaves out keeps its default.
      window_manager_config_ = std::make_unique<TempDir>();
      const auto rc = window_manager_config_->path() / "rc.xml";
      std::ofstream(rc) << "<?xml version=\"1.0\"?><openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
                        << "<margins><bottom>" << panel_height << "</bottom></margins></openbox_config>\n";
      argv.insert(argv.end(), {"--config-file", rc.string()});
    }
    window_manager_ = std::make_unique<Process>(argv, std::map<std::string, std::string>{{"DISPLAY", name_}});
    // Openbox owns the WM_S0 selection once it manages the screen.
    for (int i = 0; i < 500 && tool("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

Display::~Display() {
  // Clients go before what they use: the window manager first, then its configuration folder, then
  // the X server.
  window_manager_.reset();
  window_manager_config_.reset();
  server_.reset();
}

std::string Display::tool(const std::string& command) const {
  return shell_output("DISPLAY=" + name_ + " " + command + " 2>/dev/null");
}

std::optional<WindowGeometry> find_window(const Display& display, const std::string& title) {
  const std::string info = display.tool("xwininfo -name '" + title + "'");
  std::smatch w, h;
  static const std::regex width(R"(Width: (\d+))"), height(R"(Height: (\d+))");
  // A window that is missing or not yet mapped gives no such line, so both cases return nullopt
  // and a caller can simply ask again.
  if (info.find("Map State: IsViewable") == std::string::npos) return std::nullopt;
  if (!std::regex_search(info, w, width) || !std::regex_search(info, h, height)) return std::nullopt;
  // "Width: 800" and "Height: 600" give {800, 600}.
  return WindowGeometry{std::stoi(w[1]), std::stoi(h[1])};
}

}  // namespace e2e
