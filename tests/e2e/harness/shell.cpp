/*
 * Turns ShellOptions into a command line and an environment and starts the program, returning
 * without waiting for a window.
 */
#include "harness/shell.hpp"

#include <fstream>

namespace e2e {

std::unique_ptr<Process> start_shell(const Display* display, const ShellOptions& options) {
  std::vector<std::string> argv{options.binary};
  if (!options.url.empty()) {
    argv.push_back("--url");
    argv.push_back(options.url);
  }
  argv.insert(argv.end(), options.extra_args.begin(), options.extra_args.end());
  if (options.record_opens) argv.insert(argv.end(), {"--record-opens", "yes"});
  if (!options.probe_script.empty()) {
    // The probe travels as a file, written and closed before the program starts.
    const auto file = options.data_home / "probe.js";
    std::filesystem::create_directories(options.data_home);
    std::ofstream(file) << options.probe_script;
    argv.insert(argv.end(), {"--probe", file.string()});
  }
  // Process unsets variables with an empty value, so a null display or an empty session_bus
  // removes the variable instead of passing it on.
  std::map<std::string, std::string> env{
      {"DISPLAY", display ? display->name() : ""},
      {"WAYLAND_DISPLAY", ""},
      {"DBUS_SESSION_BUS_ADDRESS", options.session_bus},
      {"XDG_DATA_HOME", options.data_home.string()},
      {"XDG_CACHE_HOME", (options.data_home / "cache").string()},
      {"GDK_BACKEND", "x11"},
      {"LIBGL_ALWAYS_SOFTWARE", "1"},
  };
  // Applied last, so the caller's values win; an empty one unsets a default.
  for (const auto& [name, value] : options.env) env[name] = value;
  return std::make_unique<Process>(argv, env);
}

}  // namespace e2e
