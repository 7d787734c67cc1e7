// An application that is not Vornaset, built the way its own team would:
// Sash installed into a prefix, examples/notes configured and built out of
// the tree against that package, installed into the same prefix, then run.
// Its local page calls both of its commands and the one built-in command its
// capability grants; its hosted page reaches its commands but no built-in one.
#include <gtest/gtest.h>

#include <chrono>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/process.hpp"
#include "harness/shell_command.hpp"
#include "harness/wait.hpp"

namespace e2e::package_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The log shows each command before what it wrote.
int run_command(const std::string& command, std::string& output) {
  output += "$ " + command + "\n";
  return run_shell(command, output);
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The shared board as the hosted service would serve it: it tries the
// built-in command the local page is granted, and one of the application's own.
const char* kBoardPage = R"(<script>
  const { invoke } = window.__SASH__.core;
  invoke('plugin:window|title', { label: 'board' })
    .then(() => report('builtin', 'allowed'), (e) => report('builtin', String(e)));
  invoke('save_note', { text: 'from the board' })
    .then((r) => report('own', r), (e) => report('own', String(e)));
</script>)";

TEST(SashPackage, AnApplicationBuiltOutOfTreeRunsOnTheInstalledPackage) {
  TempDir prefix, build, data;
  PageServer server;
  server.page("/board", std::string("<!doctype html><title>Board</title>") + PageServer::report_script() + kBoardPage);

  std::string log;
  ASSERT_EQ(run_command(quoted(CMAKE_COMMAND_PATH) + " --install " + quoted(BINARY_ROOT) + " --prefix " +
                            quoted(prefix.path().string()),
                        log),
            0)
      << log;
  std::string configure = quoted(CMAKE_COMMAND_PATH) + " -S " + quoted(std::string(SOURCE_ROOT) + "/examples/notes") +
                          " -B " + quoted(build.path().string()) + " -G Ninja -DCMAKE_BUILD_TYPE=" + quoted(BUILD_TYPE) +
                          " -DCMAKE_CXX_FLAGS=" + quoted(CXX_FLAGS) + " -DCMAKE_EXE_LINKER_FLAGS=" +
                          quoted(EXE_LINKER_FLAGS) +
                          " -DCMAKE_MAKE_PROGRAM=" + quoted(MAKE_PROGRAM) + " -DCMAKE_CXX_COMPILER=" +
                          quoted(CXX_COMPILER) + " -DCMAKE_PREFIX_PATH=" + quoted(prefix.path().string()) +
                          " -DNOTES_BOARD_URL=" + quoted(server.url("/board"));
  if (!std::string(CXX_COMPILER_LAUNCHER).empty())
    configure += " -DCMAKE_CXX_COMPILER_LAUNCHER=" + quoted(CXX_COMPILER_LAUNCHER);
  ASSERT_EQ(run_command(configure, log), 0) << log;
  ASSERT_EQ(run_command(quoted(CMAKE_COMMAND_PATH) + " --build " + quoted(build.path().string()), log), 0) << log;
  // Into the prefix that holds Sash and Vornaset: each application keeps its
  // own copy of the web process extension, in the folder its identifier names
  // (the build tree has the same layout).
  ASSERT_EQ(run_command(quoted(CMAKE_COMMAND_PATH) + " --install " + quoted(build.path().string()) + " --prefix " +
                            quoted(prefix.path().string()),
                        log),
            0)
      << log;
  const std::string module = "web-extensions/libsash-web-extension.so";
  EXPECT_TRUE(fs::is_regular_file(build.path() / "lib/sash/org.example.notes" / module)) << log;
  for (const char* identifier : {"com.vornaset.app", "org.example.notes"})
    EXPECT_TRUE(fs::is_regular_file(prefix.path() / "lib/sash" / identifier / module)) << identifier << "\n" << log;

  Display display(/*with_window_manager=*/true);
  Process notes({(prefix.path() / "bin" / "notes").string()}, {{"DISPLAY", display.name()},
                                                       {"WAYLAND_DISPLAY", ""},
                                                       {"DBUS_SESSION_BUS_ADDRESS", ""},
                                                       {"XDG_DATA_HOME", data.path().string()},
                                                       {"XDG_CACHE_HOME", (data.path() / "cache").string()},
                                                       {"GDK_BACKEND", "x11"},
                                                       {"LIBGL_ALWAYS_SOFTWARE", "1"}});

  // The local page counted the words on the task pool, had the bytes summed
  // (Adler-32 of the note's 33 bytes), read its window's title with the
  // granted built-in command and had the line written to the program's output.
  const std::string expected = "notes: Notes: 7 words, 33 characters, sum c6920bd7\n";
  eventually([&] { return notes.stdout_text().find(expected) != std::string::npos || !notes.running(); }, 120s);
  EXPECT_NE(notes.stdout_text().find(expected), std::string::npos) << notes.stdout_text() << notes.stderr_text();

  const auto builtin = server.next_report("builtin", 120s);
  ASSERT_TRUE(builtin) << notes.stderr_text();
  EXPECT_EQ(*builtin, "Command plugin:window|title not allowed by ACL");
  const auto own = server.next_report("own", 60s);
  ASSERT_TRUE(own) << notes.stderr_text();
  EXPECT_EQ(*own, (json{{"words", 3}, {"characters", 14}}));
  EXPECT_TRUE(find_window(display, "Notes board"));
}

}  // namespace
}  // namespace e2e::package_test
