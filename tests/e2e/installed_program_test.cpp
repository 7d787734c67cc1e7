// The program as `cmake --install` lays it out finds its web process
// extension beside itself, wherever the prefix is, and refuses to start
// without it (its pages would get no bridge, and nothing would say why).
#include <gtest/gtest.h>

#include "harness/display.hpp"
#include "harness/process.hpp"
#include "harness/shell_command.hpp"
#include "harness/wait.hpp"

namespace e2e::installed_program_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::unique_ptr<Process> start_installed(const fs::path& program, const Display& display, const fs::path& data) {
  return std::make_unique<Process>(std::vector<std::string>{program.string()},
                                   std::map<std::string, std::string>{{"DISPLAY", display.name()},
                                                                      {"WAYLAND_DISPLAY", ""},
                                                                      {"DBUS_SESSION_BUS_ADDRESS", ""},
                                                                      {"XDG_DATA_HOME", data.string()},
                                                                      {"XDG_CACHE_HOME", (data / "cache").string()},
                                                                      {"GDK_BACKEND", "x11"},
                                                                      {"LIBGL_ALWAYS_SOFTWARE", "1"}});
}

TEST(InstalledProgram, FindsItsWebProcessExtensionBesideItself) {
  TempDir prefix, data;
  std::string log;
  ASSERT_EQ(run_shell(std::string("'") + CMAKE_COMMAND_PATH + "' --install '" + BINARY_ROOT + "' --prefix '" +
                          prefix.path().string() + "' --component runtime",
                      log),
            0)
      << log;
  const fs::path program = prefix.path() / "bin" / "vornaset";
  std::vector<fs::path> modules;
  for (const auto& entry : fs::recursive_directory_iterator(prefix.path()))
    if (entry.path().filename() == "libsash-web-extension.so") modules.push_back(entry.path());
  // One copy, in the application's own folder under Sash's (named after its
  // identifier), where no other application's install can claim the file.
  const fs::path module = prefix.path() / "lib/sash/com.vornaset.app/web-extensions/libsash-web-extension.so";
  ASSERT_EQ(modules, std::vector<fs::path>{module}) << log;

  Display display(/*with_window_manager=*/true);
  {
    auto installed = start_installed(program, display, data.path());
    std::optional<WindowGeometry> window;
    eventually([&] { return (window = find_window(display, "Vornaset")) || !installed->running(); }, 30s);
    ASSERT_TRUE(window) << installed->stderr_text();
    display.tool("wmctrl -c Vornaset");
    EXPECT_EQ(installed->wait(30s), 0) << installed->stderr_text();
  }

  // Without it the program stops at once and says what is missing.
  fs::remove(module);
  auto broken = start_installed(program, display, data.path());
  EXPECT_EQ(broken->wait(60s), 101);
  EXPECT_NE(broken->stderr_text().find("Failed to setup app: the web process extension " + module.string() +
                                       " is missing"),
            std::string::npos)
      << broken->stderr_text();
}

}  // namespace
}  // namespace e2e::installed_program_test
