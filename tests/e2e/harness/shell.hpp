// Runs the program under test on a display, with a profile folder of its own.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "harness/display.hpp"
#include "harness/process.hpp"

namespace e2e {

struct ShellOptions {
  std::string url;                          // the first window's address
  std::filesystem::path data_home;          // XDG_DATA_HOME: where the profile folder goes
  std::vector<std::string> extra_args;      // e.g. {"--fail", "context"}
  std::string probe_script;                 // run in every top-level page, as a plugin's script
  bool record_opens = false;                // the link opener prints what it would open
  std::string binary = TEST_SHELL_PATH;
  std::string session_bus;                  // DBUS_SESSION_BUS_ADDRESS; empty: no session bus
  std::map<std::string, std::string> env;   // more environment (HOME, XDG_CONFIG_HOME, ...), over the above
};

std::unique_ptr<Process> start_shell(const Display* display, const ShellOptions& options);

}  // namespace e2e
