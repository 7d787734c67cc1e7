// The main window and its web view in the real engine: size, title, page
// scripts, profile persistence and what closing does.
#include <gtest/gtest.h>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"

namespace e2e::window_test {
namespace {

using namespace std::chrono_literals;

// What a page can see of the scripts the view gave it before its own first script.
const char* kProbe = R"(<script>
  const b = window.__SASH_BRIDGE__;
  const marker = Object.getOwnPropertyDescriptor(window, 'isSash');
  report('probe', {
    isSash: window.isSash,
    markerWritable: marker ? !!marker.writable || !!marker.set : null,
    windowLabel: b && b.metadata.currentWindow.label,
    webviewLabel: b && b.metadata.currentWebview.label,
    pathSep: b && b.plugins.path && b.plugins.path.sep,
    pathDelimiter: b && b.plugins.path && b.plugins.path.delimiter,
    bridge: b ? ['invoke', 'transformCallback', 'convertFileSrc', 'ipc', 'postMessage'].filter(m => typeof b[m] === 'function') : [],
    api: typeof window.__SASH__ === 'object' && typeof window.__SASH__.core.invoke === 'function',
    opener: !!(window.__SASH__ && window.__SASH__.opener),
    ipc: typeof window.ipc === 'object' && Object.isFrozen(window.ipc),
  });
</script>)";

TEST(MainWindow, OpensAtItsSizeWithTheScriptsBeforeThePagesOwn) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html><title>Hosted title</title>") + PageServer::report_script() + kProbe);
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});

  auto probe = server.next_report("probe");
  ASSERT_TRUE(probe) << shell->stderr_text();
  EXPECT_EQ((*probe)["isSash"], true);
  EXPECT_EQ((*probe)["markerWritable"], false);
  EXPECT_EQ((*probe)["windowLabel"], "main");
  EXPECT_EQ((*probe)["webviewLabel"], "main");
  EXPECT_EQ((*probe)["pathSep"], "/");
  EXPECT_EQ((*probe)["pathDelimiter"], ":");
  EXPECT_EQ((*probe)["bridge"].size(), 5u) << probe->dump();
  EXPECT_EQ((*probe)["api"], true);
  EXPECT_EQ((*probe)["opener"], true);
  EXPECT_EQ((*probe)["ipc"], true);

  // The page's own title never replaces the window's.
  std::optional<WindowGeometry> window;
  eventually([&] { return (window = find_window(display, "Vornaset")).has_value(); }, 10s);
  ASSERT_TRUE(window) << display.tool("xwininfo -root -tree");
  EXPECT_EQ(window->width, 1200);
  EXPECT_EQ(window->height, 800);
  EXPECT_TRUE(shell->running());
}

TEST(MainWindow, ScriptsRunForEachNewDocumentButNotForAFragmentChange) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    const loads = Number(sessionStorage.getItem('loads') || '0') + 1;
    sessionStorage.setItem('loads', String(loads));
    window.__SASH_BRIDGE__.pageMark = loads;
    if (loads === 1) {
      window.addEventListener('hashchange', () => {
        // Scripts that ran again would have replaced the bridge object's state.
        report('after-hash', {mark: window.__SASH_BRIDGE__.pageMark, isSash: window.isSash})
          .then(() => location.reload());
      });
      location.hash = '#elsewhere';
    } else {
      report('after-reload', {loads, isSash: window.isSash, label: window.__SASH_BRIDGE__.metadata.currentWindow.label});
    }
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});

  auto after_hash = server.next_report("after-hash");
  ASSERT_TRUE(after_hash) << shell->stderr_text();
  EXPECT_EQ((*after_hash)["mark"], 1);
  EXPECT_EQ((*after_hash)["isSash"], true);
  auto after_reload = server.next_report("after-reload");
  ASSERT_TRUE(after_reload) << shell->stderr_text();
  EXPECT_EQ((*after_reload)["loads"], 2);
  EXPECT_EQ((*after_reload)["isSash"], true);
  EXPECT_EQ((*after_reload)["label"], "main");
}

TEST(MainWindow, CookiesAndStorageSurviveARestart) {
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    const m = document.cookie.match(/(?:^|; )visits=(\d+)/);
    const cookie = (m ? Number(m[1]) : 0) + 1;
    document.cookie = 'visits=' + cookie + '; max-age=86400; path=/';
    const stored = Number(localStorage.getItem('visits') || '0') + 1;
    localStorage.setItem('visits', String(stored));
    report('visit', {cookie, stored});
  </script>)");
  TempDir data_home;
  for (int run = 1; run <= 2; ++run) {
    Display display(/*with_window_manager=*/true);
    auto shell = start_shell(&display, {server.url("/vornaset"), data_home.path()});
    auto visit = server.next_report("visit");
    ASSERT_TRUE(visit) << shell->stderr_text();
    EXPECT_EQ((*visit)["cookie"], run);
    EXPECT_EQ((*visit)["stored"], run);
    // Closed as a user closes it, so the engine writes out what it holds.
    display.tool("wmctrl -c Vornaset");
    ASSERT_EQ(shell->wait(30s), 0) << shell->stderr_text();
  }
  EXPECT_TRUE(std::filesystem::is_directory(data_home.path() / "com.vornaset.app"));
}

// The entry's proxy carries the engine's requests: an address that no name
// server knows is reached through a loopback server that plays the proxy.
TEST(MainWindow, TheEntrysProxyCarriesThePagesRequests) {
  Display display;
  PageServer proxy;  // serves by path whatever host a request names
  proxy.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() +
                              "<script>report('loaded', location.href)</script>");
  TempDir profile;
  ShellOptions options{"http://vornaset.invalid/vornaset", profile.path()};
  options.extra_args = {"--proxy", proxy.origin()};
  auto shell = start_shell(&display, options);
  auto loaded = proxy.next_report("loaded");
  ASSERT_TRUE(loaded) << shell->stderr_text();
  EXPECT_EQ(*loaded, "http://vornaset.invalid/vornaset");
}

TEST(MainWindow, PageCloseRemovesTheViewAndClosingTheWindowEndsWithZero) {
  Display display(/*with_window_manager=*/true);
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    report('loaded', true).then(() => window.close());
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  ASSERT_TRUE(server.next_report("loaded")) << shell->stderr_text();

  // The page's close removed its view (the engine ends the view's web process
  // once the view is gone); the window stays until the user closes it.
  ASSERT_TRUE(eventually([&] { return web_processes(shell->pid()).empty(); })) << shell->stderr_text();
  EXPECT_TRUE(find_window(display, "Vornaset"));
  EXPECT_TRUE(shell->running());

  display.tool("wmctrl -c Vornaset");
  auto status = shell->wait(30s);
  ASSERT_TRUE(status) << "still running after the window was closed";
  EXPECT_EQ(*status, 0) << shell->stderr_text();
  EXPECT_EQ(shell->stderr_text(), "");
}

}  // namespace
}  // namespace e2e::window_test

namespace e2e::window_test {
namespace {

using namespace std::chrono_literals;

TEST(MainWindow, APageOpensAPlainEngineWindowWhoseClosingKeepsTheProgram) {
  Display display(/*with_window_manager=*/true);
  PageServer server;
  server.page("/popup", std::string("<!doctype html><title>Popup</title>") + PageServer::report_script() + R"(<script>
    report('popup', {bridge: typeof window.__SASH_BRIDGE__, api: typeof window.__SASH__, ipc: typeof window.ipc})
      .then(() => window.close());
  </script>)");
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    const popup = window.open('/popup');
    report('opened', typeof popup);
    const wait = setInterval(() => {
      if (!popup.closed) return;
      clearInterval(wait);
      report('popup-closed', true);
    }, 50);
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  auto popup = server.next_report("popup");
  ASSERT_TRUE(popup) << shell->stderr_text();
  // Not an application window: none of the page scripts.
  EXPECT_EQ(*popup, json({{"bridge", "undefined"}, {"api", "undefined"}, {"ipc", "undefined"}}));

  // The page got the popup's window object.
  auto opened = server.next_report("opened");
  ASSERT_TRUE(opened) << shell->stderr_text();
  EXPECT_EQ(*opened, "object");

  // The popup closed itself; the program goes on until its own window is closed.
  ASSERT_TRUE(server.next_report("popup-closed")) << shell->stderr_text();
  EXPECT_TRUE(eventually([&] { return !find_window(display, server.origin().substr(7) + " – Popup"); }));
  EXPECT_TRUE(shell->running());
  display.tool("wmctrl -c Vornaset");
  EXPECT_EQ(shell->wait(30s), 0) << shell->stderr_text();
}

}  // namespace
}  // namespace e2e::window_test
