// A second launch hands over to the running copy, which comes forward and
// keeps its data; one copy runs per profile folder.
#include <gtest/gtest.h>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"
#include "harness/window_driver.hpp"

namespace e2e::second_launch_test {
namespace {

using namespace std::chrono_literals;

// The page reports what it finds stored, writes one value before a second
// launch and one when it gets the focus back, and reports focus and blur.
const char* kStoragePage = R"(<script>
  const stored = {before: localStorage.getItem('before'), after: localStorage.getItem('after')};
  localStorage.setItem('before', 'written before the second launch');
  addEventListener('focus', () => {
    localStorage.setItem('after', 'written after it');
    report('focus', true);
  });
  addEventListener('blur', () => report('blur', true));
  report('loaded', stored);
</script>)";

TEST(SecondLaunch, HandsOverToTheRunningCopyWhichComesForwardAndKeepsItsData) {
  SessionBus bus;
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + kStoragePage);
  TempDir data;
  ShellOptions options{server.url("/vornaset"), data.path()};
  options.session_bus = bus.address();
  auto first = start_shell(&display, options);
  auto loaded = server.next_report("loaded");
  ASSERT_TRUE(loaded) << first->stderr_text();
  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window);
  display.tool("timeout 30 xdotool windowminimize --sync " + window->id());
  ASSERT_TRUE(server.next_report("blur")) << first->stderr_text();

  auto second = start_shell(&display, options);
  EXPECT_EQ(second->wait(60s), 0) << second->stderr_text();
  EXPECT_NE(second->stderr_text().find("already running"), std::string::npos) << second->stderr_text();
  // The running copy came forward: its page has the focus, and it kept running.
  ASSERT_TRUE(server.next_report("focus")) << first->stderr_text();
  EXPECT_TRUE(first->running());

  display.tool("wmctrl -c Vornaset");
  ASSERT_EQ(first->wait(60s), 0) << first->stderr_text();
  auto again = start_shell(&display, options);
  loaded = server.next_report("loaded");
  ASSERT_TRUE(loaded) << again->stderr_text();
  EXPECT_EQ((*loaded)["before"], "written before the second launch");
  EXPECT_EQ((*loaded)["after"], "written after it");
}

TEST(SecondLaunch, WithoutASessionBusTheProfileFolderStillAllowsOneCopy) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() +
                               "<script>report('loaded', true)</script>");
  TempDir data;
  auto first = start_shell(&display, {server.url("/vornaset"), data.path()});
  ASSERT_TRUE(server.next_report("loaded")) << first->stderr_text();
  auto second = start_shell(&display, {server.url("/vornaset"), data.path()});
  EXPECT_EQ(second->wait(60s), 0) << second->stderr_text();
  EXPECT_NE(second->stderr_text().find("is already running with the profile folder " +
                                       (data.path() / "com.vornaset.app").string()),
            std::string::npos)
      << second->stderr_text();
  EXPECT_TRUE(first->running());
  // Another profile folder is another user's: it runs.
  TempDir other;
  auto third = start_shell(&display, {server.url("/vornaset"), other.path()});
  EXPECT_TRUE(server.next_report("loaded")) << third->stderr_text();
}

// Two profile folders are two users' data: on one session bus each runs a
// copy of its own, and a launch on either folder hands over to that folder's copy.
TEST(SecondLaunch, OnAnotherProfileFolderRunsBesideTheFirstOnOneBus) {
  SessionBus bus;
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() +
                               "<script>report('loaded ' + location.search.slice(1), true)</script>");
  TempDir data_a, data_b;
  const auto launch = [&](const TempDir& data, const char* name) {
    ShellOptions options{server.url("/vornaset?") + name, data.path()};
    options.session_bus = bus.address();
    return start_shell(&display, options);
  };
  auto first = launch(data_a, "a");
  ASSERT_TRUE(server.next_report("loaded a")) << first->stderr_text();
  auto beside = launch(data_b, "b");
  ASSERT_TRUE(server.next_report("loaded b")) << beside->stderr_text();
  EXPECT_TRUE(first->running());
  EXPECT_TRUE(beside->running()) << beside->stderr_text();

  for (const auto* data : {&data_a, &data_b}) {
    auto again = launch(*data, "again");
    EXPECT_EQ(again->wait(60s), 0) << again->stderr_text();
    EXPECT_NE(again->stderr_text().find("is already running; its window was brought to the front."),
              std::string::npos)
        << again->stderr_text();
  }
  EXPECT_TRUE(first->running());
  EXPECT_TRUE(beside->running());
}

}  // namespace
}  // namespace e2e::second_launch_test
