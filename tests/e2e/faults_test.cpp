// Faults from outside, in the real engine: the hosted application unreachable
// or going away, the web process dying, the program killed outright.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <thread>

#include "harness/accessibility.hpp"
#include "harness/display.hpp"
#include "harness/loopback_port.hpp"
#include "harness/page_server.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/tls_listener.hpp"
#include "harness/wait.hpp"
#include "harness/window_driver.hpp"

namespace e2e::faults_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(Faults, AnUnreachableServerAtStartKeepsTheWindowAReloadBringsTheAppAndClosingEndsWithZero) {
  Display display(/*with_window_manager=*/true);
  const int port = unused_port();
  TempDir profile;
  auto shell = start_shell(&display, {"http://127.0.0.1:" + std::to_string(port) + "/vornaset", profile.path()});
  // The window says what failed; the program does not end.
  ASSERT_TRUE(eventually([&] { return find_window(display, "Vornaset").has_value(); })) << shell->stderr_text();
  ASSERT_TRUE(eventually([&] { return !web_processes(shell->pid()).empty(); })) << shell->stderr_text();
  EXPECT_TRUE(shell->running());

  // Once the server is up, a reload (F5, as a person would) brings the application.
  PageServer hosted(port);
  hosted.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() +
                               "<script>window.__SASH__.core.invoke('greet', {name: 'up'}).then(v => report('up', v));"
                               "</script>");
  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window);
  window->activate();
  window->click(600, 400);
  window->keys("F5");
  auto up = hosted.next_report("up");
  ASSERT_TRUE(up) << shell->stderr_text();
  EXPECT_EQ(*up, "Hello, up! You've been greeted from C++!");

  display.tool("wmctrl -c Vornaset");
  const auto status = shell->wait(30s);
  ASSERT_TRUE(status) << "still running after the window was closed";
  EXPECT_EQ(*status, 0) << shell->stderr_text();
}

TEST(Faults, AnUnreachableServerAtStartShowsWhatFailedAndTheAppLoadsByItselfWhenTheServerAnswers) {
  Display display(/*with_window_manager=*/true);
  const int port = unused_port();
  const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/vornaset";
  TempDir profile;
  auto shell = start_shell(&display, {address, profile.path()});
  ASSERT_TRUE(eventually([&] { return shell->stderr_text().find("could not load " + address) != std::string::npos; }))
      << shell->stderr_text();
  EXPECT_TRUE(shell->running());
  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window);

  // The server comes up; nobody presses anything.
  PageServer server(port);
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    report('loaded', {bridge: typeof window.__SASH__.core.invoke});
  </script>)");
  auto loaded = server.next_report("loaded", 90s);
  ASSERT_TRUE(loaded) << shell->stderr_text();
  EXPECT_EQ((*loaded)["bridge"], "function");
}

TEST(Faults, TheServerGoingAwayAndComingBackLeavesTheBridgeWorkingAndTheAppReachable) {
  Display display;
  PageServer control;  // stays up: the page reports here
  auto hosted = std::make_unique<PageServer>();
  const std::string address = hosted->url("/vornaset");
  const int port = std::stoi(hosted->origin().substr(hosted->origin().rfind(':') + 1));
  // Polls its own server; reports the first failure and the first answer after it.
  const std::string page = "<!doctype html><script>" + control.report_function() + R"(
    const greet = name => window.__SASH__.core.invoke('greet', {name}).catch(e => 'failed: ' + e);
    let away = false;
    (async () => {
      report('loaded', await greet('loaded'));
      while (true) {
        // A request caught as the server goes or comes may never settle: bound each one.
        const answered = await fetch('/ping', {cache: 'no-store', signal: AbortSignal.timeout(10000)})
          .then(r => r.ok, () => false);
        if (!answered && !away) { away = true; report('away', await greet('away')); }
        // The report is awaited: a reload cancels the old page's requests still in flight.
        if (answered && away) { await report('back', await greet('back')); location.reload(); return; }
        await new Promise(resolve => setTimeout(resolve, 100));
      }
    })();
  </script>)";
  hosted->page("/vornaset", page);
  hosted->page("/ping", "pong", "text/plain");
  TempDir profile;
  auto shell = start_shell(&display, {address, profile.path()});
  auto loaded = control.next_report("loaded");
  ASSERT_TRUE(loaded) << shell->stderr_text();
  EXPECT_EQ(*loaded, "Hello, loaded! You've been greeted from C++!");

  hosted.reset();
  auto away = control.next_report("away");
  ASSERT_TRUE(away) << shell->stderr_text();
  // Native commands do not depend on the server.
  EXPECT_EQ(*away, "Hello, away! You've been greeted from C++!");

  hosted = std::make_unique<PageServer>(port);
  hosted->page("/vornaset", page);
  hosted->page("/ping", "pong", "text/plain");
  auto back = control.next_report("back");
  ASSERT_TRUE(back) << shell->stderr_text();
  EXPECT_EQ(*back, "Hello, back! You've been greeted from C++!");
  // The reload after the server came back brings the application again.
  auto again = control.next_report("loaded");
  ASSERT_TRUE(again) << shell->stderr_text();
  EXPECT_EQ(*again, "Hello, loaded! You've been greeted from C++!");
  EXPECT_TRUE(shell->running());
}

// The window says the page stopped and that unsaved typing is lost, and
// loads nothing until the user asks: with the Reload button the first time,
// with F5 after a second death within a minute, which the notice names.
TEST(Faults, AKilledWebProcessShowsWhatHappenedAndReloadsOnlyWhenTheUserAsks) {
  Display display(/*with_window_manager=*/true);
  SessionBus bus;
  AccessibilityBus accessibility(bus);
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    window.__SASH__.core.invoke('greet', {name: 'page'}).then(v => report('loaded', v));
  </script>)");
  TempDir profile;
  ShellOptions options{server.url("/vornaset"), profile.path()};
  options.session_bus = bus.address();
  auto shell = start_shell(&display, options);
  const AccessibleTree tree(bus, shell->pid());
  ASSERT_TRUE(server.next_report("loaded")) << shell->stderr_text();
  ASSERT_TRUE(server.next_report("request /vornaset"));

  const auto notice_shown = [&] {
    return eventually([&] { return tree.shows("label", "The page stopped unexpectedly"); }, 30s);
  };
  kill_web_processes(shell->pid());
  ASSERT_TRUE(notice_shown()) << "labels: " << testing::PrintToString(tree.names("label")) << shell->stderr_text();
  EXPECT_TRUE(tree.shows("label", "Anything typed on the page and not yet saved is lost."));
  EXPECT_TRUE(tree.shows("label", server.url("/vornaset")));
  EXPECT_NE(shell->stderr_text().find("[sash] the web process crashed while showing " + server.url("/vornaset") +
                                      "; it is reloaded when the user asks"),
            std::string::npos)
      << shell->stderr_text();

  ASSERT_TRUE(tree.press("Reload"));
  auto reloaded = server.next_report("loaded");
  ASSERT_TRUE(reloaded) << shell->stderr_text();
  EXPECT_EQ(*reloaded, "Hello, page! You've been greeted from C++!");
  // Exactly one request since the death: the user's. A reload of the
  // program's own would have come first, before the notice.
  ASSERT_TRUE(server.next_report("request /vornaset"));
  EXPECT_FALSE(server.next_report("request /vornaset", 0ms)) << "the page was loaded behind the user's back";
  EXPECT_TRUE(eventually([&] { return !tree.shows("label", "The page stopped unexpectedly"); }, 30s));

  kill_web_processes(shell->pid());
  ASSERT_TRUE(notice_shown()) << shell->stderr_text();
  EXPECT_TRUE(tree.shows("label", "It stopped again within a minute of loading. If it keeps stopping, close other "
                                  "programs and reload."));
  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window);
  window->activate();
  window->keys("F5");
  auto again = server.next_report("loaded");
  ASSERT_TRUE(again) << shell->stderr_text();
  EXPECT_EQ(*again, "Hello, page! You've been greeted from C++!");
  ASSERT_TRUE(server.next_report("request /vornaset"));
  EXPECT_FALSE(server.next_report("request /vornaset", 0ms)) << "the page was loaded behind the user's back";
  EXPECT_TRUE(shell->running());
}

// The application's address redirects to an https page whose certificate
// its server signed itself: the window says so in words and shows the
// certificate on request, and does not try again by itself (a certificate
// does not mend), though the user still can.
TEST(Faults, AnUntrustedCertificateIsExplainedAndNotRetriedByItself) {
  Display display;
  SessionBus bus;
  AccessibilityBus accessibility(bus);
  TempDir keys;
  TlsListener secure(make_self_signed_certificate(keys));
  PageServer server;
  server.page("/vornaset", "", "text/html", {{"Location", secure.origin() + "/vornaset"}});
  TempDir profile;
  ShellOptions options{server.url("/vornaset"), profile.path()};
  options.session_bus = bus.address();
  const auto started = Clock::now();
  auto shell = start_shell(&display, options);
  const AccessibleTree tree(bus, shell->pid());
  ASSERT_TRUE(eventually([&] { return tree.shows("label", "The certificate of 127.0.0.1 is not trusted"); }, 30s))
      << "labels: " << testing::PrintToString(tree.names("label")) << shell->stderr_text();
  EXPECT_TRUE(tree.shows("label", "It was issued by an authority this computer does not trust, or the server "
                                  "signed it itself."));
  EXPECT_TRUE(tree.shows("label", secure.origin() + "/vornaset"));
  ASSERT_TRUE(tree.press("Show Certificate"));
  std::vector<std::string> labels;
  ASSERT_TRUE(eventually([&] {
    labels = tree.names("label");
    return std::any_of(labels.begin(), labels.end(), [](const std::string& l) { return l.starts_with("SHA-256"); });
  }, 30s)) << testing::PrintToString(labels);
  EXPECT_TRUE(tree.shows("label", "Issued to: CN=127.0.0.1"));
  EXPECT_TRUE(tree.shows("label", "Issued by: CN=127.0.0.1"));

  // Nothing more in ten seconds from the start: a retry would come after 2, 4 and 8.
  const int first = secure.connections();
  EXPECT_GE(first, 1);
  std::this_thread::sleep_until(started + 10s);
  EXPECT_EQ(secure.connections(), first) << shell->stderr_text();
  EXPECT_EQ(shell->stderr_text().find("trying again"), std::string::npos) << shell->stderr_text();

  ASSERT_TRUE(tree.press("Try Again"));
  EXPECT_TRUE(eventually([&] { return secure.connections() > first; }, 30s));
}

// A page sent the window to an address nothing answers: that is not the
// application's, so it is not loaded again by itself (a hostile page must
// not make the program knock on a dead host for ever).
TEST(Faults, ADeadAddressOfAnotherSiteIsNotRetriedByItself) {
  Display display;
  PageServer server;
  const std::string dead = "http://127.0.0.1:" + std::to_string(unused_port()) + "/gone";
  server.page("/vornaset", "<!doctype html><script>location.href = '" + dead + "';</script>");
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  const std::string line = "[sash] could not load " + dead + " (Could not connect to 127.0.0.1: Connection refused)\n";
  ASSERT_TRUE(eventually([&] { return shell->stderr_text().find(line) != std::string::npos; }))
      << shell->stderr_text();
  // The application's own address would be tried again after 2 s.
  std::this_thread::sleep_for(4s);
  EXPECT_EQ(shell->stderr_text(), line);
}

TEST(Faults, WhatThePageStoredASecondBeforeTheProgramWasKilledIsThereOnTheNextRun) {
  PageServer server;
  // Writes a counter to a cookie and to localStorage every 50 ms and reports
  // each value; on load it reports what it found.
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    const m = document.cookie.match(/(?:^|; )counter=(\d+)/);
    report('found', {cookie: m ? Number(m[1]) : 0, stored: Number(localStorage.getItem('counter') || '0')});
    let counter = 0;
    setInterval(() => {
      counter++;
      document.cookie = 'counter=' + counter + '; max-age=86400; path=/';
      localStorage.setItem('counter', String(counter));
      if (counter % 10 === 0) report('wrote', counter);
    }, 50);
  </script>)");
  TempDir data_home;
  int written_a_second_before = 0;
  {
    Display display;
    auto shell = start_shell(&display, {server.url("/vornaset"), data_home.path()});
    auto found = server.next_report("found");
    ASSERT_TRUE(found) << shell->stderr_text();
    EXPECT_EQ((*found)["cookie"], 0);
    auto wrote = server.next_report("wrote");
    ASSERT_TRUE(wrote) << shell->stderr_text();
    written_a_second_before = *wrote;
    // Let the page keep writing for a second (seen as its own reports), then kill.
    const auto after = Clock::now() + 1s;
    while (Clock::now() < after) ASSERT_TRUE(server.next_report("wrote")) << shell->stderr_text();
    ::kill(shell->pid(), SIGKILL);
    ASSERT_EQ(shell->wait(30s), 128 + SIGKILL);
    // The engine's processes notice their parent is gone; wait for them before the next run.
    ASSERT_TRUE(eventually([&] { return ::kill(-shell->pid(), 0) != 0 && errno == ESRCH; }))
        << "the engine's processes outlived the program";
  }
  Display display;
  auto shell = start_shell(&display, {server.url("/vornaset"), data_home.path()});
  std::optional<json> found;
  // Reports of the first run may still be queued; take the next run's "found".
  found = server.next_report("found");
  ASSERT_TRUE(found) << shell->stderr_text();
  EXPECT_GE((*found)["cookie"], written_a_second_before) << *found;
  EXPECT_GE((*found)["stored"], written_a_second_before) << *found;
}

}  // namespace
}  // namespace e2e::faults_test
