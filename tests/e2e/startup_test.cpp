// Start-up as the user's shell sees it: the context thread, and every fatal
// path ending with its report on standard error and status 101.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"

namespace e2e::startup_test {
namespace {

using namespace std::chrono_literals;

TEST(Startup, BuildsTheContextOnANamedThreadWithAnEightMebibyteStack) {
  TempDir profile;
  // No display: start-up ends after the context is built, which is all this needs.
  auto shell = start_shell(nullptr, {"http://127.0.0.1:9/vornaset", profile.path(), {"--show-context-thread", "yes"}});
  ASSERT_TRUE(shell->wait(60s));
  EXPECT_NE(shell->stdout_text().find("context thread: comm=generated sash  name=generated sash context creation "
                                      "stack=8388608\n"),
            std::string::npos)
      << shell->stdout_text();
}

struct FatalCase {
  const char* name;
  std::vector<std::string> args;
  bool display;
  std::string data_home_suffix;  // appended to a temp dir for XDG_DATA_HOME
  std::vector<std::string> expected_lines;
  bool creates_window_first = false;
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class FatalPaths : public testing::TestWithParam<FatalCase> {};

TEST_P(FatalPaths, EndWithTheirReportAndStatus101) {
  const FatalCase& c = GetParam();
  std::unique_ptr<Display> display;
  if (c.display) display = std::make_unique<Display>();
  PageServer server;
  server.page("/vornaset", "<!doctype html><p>hosted</p>");
  TempDir data_home;
  if (!c.data_home_suffix.empty()) {
    // A file where the profile's parent folder should be: the folder cannot be made.
    std::ofstream(data_home.path() / "blocked") << "x";
  }
  auto shell = start_shell(display.get(), {server.url("/vornaset"), data_home.path() / c.data_home_suffix, c.args});
  const auto status = shell->wait(60s);
  ASSERT_TRUE(status) << c.name << " did not end";
  EXPECT_EQ(*status, 101) << shell->stderr_text();
  const std::string err = shell->stderr_text();
  for (const auto& line : c.expected_lines) EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(shell->stdout_text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Startup, FatalPaths,
    testing::Values(
        FatalCase{"random", {"--fail", "random"}, false, "",
                  {"thread 'main' panicked at ", "Resource temporarily unavailable (os error 11)"}},
        FatalCase{"thread", {"--fail", "thread"}, false, "",
                  {"thread 'main' panicked at ",
                   "unable to create thread with 8MiB stack: Resource temporarily unavailable (os error 11)\n"}},
        FatalCase{"context", {"--fail", "context"}, false, "",
                  {"thread 'generated sash context creation' panicked at ",
                   "the configuration could not be read\n",
                   "\nthe generated Sash `Context` panicked during creation\n"}},
        FatalCase{"no_display", {}, false, "",
                  {"thread 'main' panicked at ", "error while running sash application: cannot open a display"}},
        FatalCase{"profile", {}, true, "blocked/data",
                  {"thread 'main' panicked at ", "Failed to setup app: Not a directory"}}),
    [](const testing::TestParamInfo<FatalCase>& info) { return info.param.name; });

TEST(Startup, TheProgramIgnoresItsArguments) {
  // GTK would take --display from the command line; the program gives it none.
  Display display;
  TempDir profile;
  ShellOptions options{"", profile.path(), {"--display=" + display.name(), "--help"}};
  options.binary = VORNASET_BIN;
  auto shell = start_shell(nullptr, options);
  ASSERT_EQ(shell->wait(60s), 101);
  EXPECT_NE(shell->stderr_text().find("error while running sash application: cannot open a display"),
            std::string::npos)
      << shell->stderr_text();
  // The report names the source file by its place in the source tree.
  EXPECT_TRUE(shell->stderr_text().starts_with("thread 'main' panicked at sash/src/app/startup.cpp:"))
      << shell->stderr_text();
}

// Built here or anywhere else, the program names neither its source files nor
// its build folder by a path of the machine that built it: not in its fatal
// reports, not in its debug information, not in where it looks for its web
// process extension. The sanitizer build is left out: GCC 12 writes each
// instrumented file's path into its checks as the compiler was given it, past
// the prefix maps, and that build is never shipped.
#if !defined(__SANITIZE_ADDRESS__)
TEST(Startup, TheProgramNamesItsSourcesByNoPathOfTheMachineThatBuiltIt) {
  std::ifstream in(VORNASET_BIN, std::ios::binary);
  ASSERT_TRUE(in) << VORNASET_BIN;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 100000u);
  for (const std::string path : {std::string(SOURCE_ROOT) + "/sash/", std::string(SOURCE_ROOT) + "/native/",
                                  std::string(SOURCE_ROOT) + "/src/", std::string(SOURCE_ROOT) + "/tests/",
                                  std::string(BINARY_ROOT)}) {
    const auto at = bytes.find(path);
    EXPECT_EQ(at, std::string::npos) << "found at offset " << at << ": "
                                     << bytes.substr(at, bytes.find('\0', at) - at);
  }
}
#endif

}  // namespace
}  // namespace e2e::startup_test
