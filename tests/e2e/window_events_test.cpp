// Window events in the real engine, on the local page: what the window system
// does to the window (resize, move, focus, the desktop's colour scheme, close)
// reaches the page's listeners; a listening page holds a close; drag regions
// maximise. The hosted page may not listen at all.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <thread>

#include "harness/display.hpp"
#include "harness/fake_settings_portal.hpp"
#include "harness/page_server.hpp"
#include "harness/session_bus.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"
#include "harness/window_driver.hpp"

namespace e2e::window_events_test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

const std::string kPage = "sash://localhost/index.html";

// Listens, once the global API exists, for `names` on the current window and
// reports every delivery under "event"; then reports "ready". `extra` runs
// first, on load.
std::string probe(const PageServer& server, const std::vector<std::string>& names, const std::string& extra = "") {
  return server.report_function() + "\nif (location.protocol === 'sash:') {\n" +
         "  const token = String(Math.random()).slice(2);\n"
         "  const names = " + json(names).dump() + ";\n"
         "  window.addEventListener('load', () => {\n" + extra +
         "    const api = window.__SASH__;\n"
         "    Promise.all(names.map((name) => api.event.listen(name, (e) => report('event', {\n"
         "      event: e.event, payload: e.payload, id: e.id, token,\n"
         "      dark: matchMedia('(prefers-color-scheme: dark)').matches,\n"
         "    }), {target: {kind: 'Window', label: 'main'}})))\n"
         "      .then(() => report('ready', {token}), (e) => report('ready', {error: String(e)}));\n"
         "  });\n"
         "}\n";
}


std::optional<json> next_event(PageServer& server, const std::string& event,
                               const std::function<bool(const json&)>& wanted = [](const json&) { return true; }) {
  return server.next_report_where("event", [&](const json& r) { return r["event"] == event && wanted(r); });
}

// Where the window's client area is on the screen, as the X server says.
std::pair<int, int> client_origin(const Display& display, const std::string& id) {
  const std::string info = display.tool("xwininfo -id " + id);
  std::smatch x, y;
  static const std::regex ax(R"(Absolute upper-left X:\s+(-?\d+))"), ay(R"(Absolute upper-left Y:\s+(-?\d+))");
  if (!std::regex_search(info, x, ax) || !std::regex_search(info, y, ay)) return {-1, -1};
  return {std::stoi(x[1]), std::stoi(y[1])};
}

bool maximized(const Display& display, const std::string& id) {
  return display.tool("xprop -id " + id + " _NET_WM_STATE").find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos;
}

TEST(WindowEvents, ResizeMoveFocusAndBlurReachTheLocalPage) {
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  TempDir profile;
  ShellOptions options{kPage, profile.path()};
  options.probe_script = probe(server, {"sash://resize", "sash://move", "sash://focus", "sash://blur"});
  auto shell = start_shell(&display, options);
  auto ready = server.next_report("ready");
  ASSERT_TRUE(ready) << shell->stderr_text();
  ASSERT_FALSE(ready->contains("error")) << ready->dump();
  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window);
  const std::string& id = window->id();

  display.tool("timeout 30 xdotool windowsize --sync " + id + " 900 600");
  auto resized = next_event(server, "sash://resize", [](const json& r) { return r["payload"]["width"] == 900; });
  ASSERT_TRUE(resized) << shell->stderr_text();
  EXPECT_EQ(resized->at("payload"), json::parse(R"({"width": 900, "height": 600})"));
  EXPECT_EQ(resized->at("token"), ready->at("token"));

  const auto before = client_origin(display, id);
  display.tool("timeout 30 xdotool windowmove --sync " + id + " 140 120");
  std::pair<int, int> after;
  ASSERT_TRUE(eventually([&] { return (after = client_origin(display, id)) != before; }));
  // The last move reported is where the client area now is.
  auto moved = next_event(server, "sash://move", [&](const json& r) {
    return r["payload"] == json{{"x", after.first}, {"y", after.second}};
  });
  ASSERT_TRUE(moved) << "client area at " << after.first << "," << after.second;

  // The user puts the window away, then comes back to it.
  window->activate();
  display.tool("timeout 30 xdotool windowminimize --sync " + id);
  ASSERT_TRUE(next_event(server, "sash://blur")) << shell->stderr_text();
  window->activate();
  auto focused = next_event(server, "sash://focus");
  ASSERT_TRUE(focused);
  EXPECT_EQ(focused->at("payload"), nullptr);
  EXPECT_TRUE(shell->running());
}

TEST(WindowEvents, ThemeChangesReachTheListenerAndThePageWithoutReload) {
  SessionBus bus;
  FakeSettingsPortal portal(bus.address(), /*light=*/2);
  Display display(/*with_window_manager=*/true);
  PageServer server;
  TempDir profile;
  ShellOptions options{kPage, profile.path()};
  // The page's own dark rules follow on their own; the probe reports when they do.
  options.probe_script = probe(server, {"sash://theme-changed"},
                               "    const scheme = matchMedia('(prefers-color-scheme: dark)');\n"
                               "    scheme.addEventListener('change', () => report('scheme', {token, dark: scheme.matches}));\n");
  options.session_bus = bus.address();
  auto shell = start_shell(&display, options);
  auto ready = server.next_report("ready");
  ASSERT_TRUE(ready) << shell->stderr_text();
  const json token = ready->at("token");

  portal.set_color_scheme(1);
  auto dark = next_event(server, "sash://theme-changed");
  ASSERT_TRUE(dark) << shell->stderr_text();
  EXPECT_EQ(dark->at("payload"), "dark");
  EXPECT_EQ(dark->at("token"), token);
  auto scheme = server.next_report("scheme");
  ASSERT_TRUE(scheme);
  EXPECT_EQ(scheme->at("dark"), true);
  EXPECT_EQ(scheme->at("token"), token);  // no reload

  // The same value again is no change; "no preference" is light.
  portal.set_color_scheme(1);
  portal.set_color_scheme(0);
  auto light = server.next_report("event");
  ASSERT_TRUE(light);
  EXPECT_EQ(light->at("event"), "sash://theme-changed");
  EXPECT_EQ(light->at("payload"), "light");
  EXPECT_EQ(light->at("token"), token);
}

TEST(WindowEvents, AListeningPageHoldsTheCloseUntilTheUserAsksAgain) {
  Display display(/*with_window_manager=*/true);
  PageServer server;
  TempDir profile;
  ShellOptions options{kPage, profile.path()};
  // On the close request the page also makes a call; its answer can only
  // come from a view the close did not take.
  options.probe_script = probe(server, {"sash://close-requested"}, R"(
    window.__SASH__.event.listen('sash://close-requested',
      () => window.__SASH__.core.invoke('greet', {name: 'after'}).then((v) => report('alive', v)),
      {target: {kind: 'Window', label: 'main'}});
)");
  auto shell = start_shell(&display, options);
  ASSERT_TRUE(server.next_report("ready")) << shell->stderr_text();
  ASSERT_TRUE(WindowDriver::find(display, "Vornaset"));

  display.tool("wmctrl -c Vornaset");
  auto requested = next_event(server, "sash://close-requested");
  ASSERT_TRUE(requested) << shell->stderr_text();
  EXPECT_EQ(requested->at("payload"), nullptr);
  // Held: the page still answers after the close was handled, and the window is there.
  auto alive = server.next_report("alive");
  ASSERT_TRUE(alive) << shell->stderr_text();
  EXPECT_EQ(*alive, "Hello, after! You've been greeted from C++!");
  EXPECT_TRUE(WindowDriver::find(display, "Vornaset", 5s));
  EXPECT_TRUE(shell->running());

  display.tool("wmctrl -c Vornaset");
  EXPECT_EQ(shell->wait(60s), 0) << shell->stderr_text();
}

// A page the user comes back to (Back after following a link) still holds the close.
TEST(WindowEvents, APageComeBackToStillHoldsTheClose) {
  Display display(/*with_window_manager=*/true);
  PageServer server;
  TempDir profile;
  ShellOptions options{kPage, profile.path()};
  // Listens, then leaves for another page once; that page goes back.
  options.probe_script = server.report_function() + R"(
if (location.protocol === 'sash:') {
  window.addEventListener('pageshow', (e) => report('shown', {persisted: e.persisted, search: location.search}));
  window.addEventListener('load', () => {
    window.__SASH__.event.listen('sash://close-requested', (e) => report('event', {event: e.event}),
                                 {target: {kind: 'Window', label: 'main'}})
      .then(() => report('ready', {search: location.search}))
      .then(() => {
        if (location.search === '?away') history.back();
        else if (!sessionStorage.getItem('left')) { sessionStorage.setItem('left', '1'); location.href = 'index.html?away'; }
      });
  });
}
)";
  auto shell = start_shell(&display, options);
  const auto at_start = [](const json& r) { return r.at("search") == ""; };
  ASSERT_TRUE(server.next_report_where("shown", at_start)) << shell->stderr_text();
  // The first visit's "ready" is taken here, so that the one awaited below is
  // the page's after it came back (reports wait in order under their names).
  ASSERT_TRUE(server.next_report_where("ready", at_start)) << shell->stderr_text();
  auto back = server.next_report_where("shown", at_start);
  ASSERT_TRUE(back) << shell->stderr_text();
  // Loaded anew, the page listens again before the user can close.
  if (back->at("persisted") == false) ASSERT_TRUE(server.next_report_where("ready", at_start)) << shell->stderr_text();

  display.tool("wmctrl -c Vornaset");
  ASSERT_TRUE(next_event(server, "sash://close-requested")) << shell->stderr_text();
  EXPECT_TRUE(WindowDriver::find(display, "Vornaset", 5s));
  EXPECT_TRUE(shell->running());
}

TEST(WindowEvents, WithoutAListenerTheFirstCloseEndsTheProgram) {
  Display display(/*with_window_manager=*/true);
  PageServer server;
  TempDir profile;
  ShellOptions options{kPage, profile.path()};
  options.probe_script = probe(server, {"sash://resize"});
  auto shell = start_shell(&display, options);
  ASSERT_TRUE(server.next_report("ready")) << shell->stderr_text();
  ASSERT_TRUE(WindowDriver::find(display, "Vornaset"));
  display.tool("wmctrl -c Vornaset");
  EXPECT_EQ(shell->wait(60s), 0) << shell->stderr_text();
}

TEST(WindowEvents, ADoublePressOnADragRegionMaximisesAndRestores) {
  Display display(/*with_window_manager=*/true);
  park_pointer(display);
  PageServer server;
  TempDir profile;
  ShellOptions options{kPage, profile.path()};
  options.probe_script = probe(server, {},
                               "    document.body.insertAdjacentHTML('beforeend', '<div data-sash-drag-region "
                               "style=\"position:fixed;left:0;top:0;width:300px;height:60px\"></div>');\n"
                               "    window.addEventListener('mousedown', (e) => report('press', {detail: e.detail}), true);\n"
                               "    window.addEventListener('unhandledrejection', (e) => report('rejected', {reason: String(e.reason)}));\n");
  auto shell = start_shell(&display, options);
  ASSERT_TRUE(server.next_report("ready")) << shell->stderr_text();
  auto window = WindowDriver::find(display, "Vornaset");
  ASSERT_TRUE(window);
  window->activate();
  const std::string& id = window->id();
  ASSERT_FALSE(maximized(display, id));

  const std::string double_press = "timeout 30 xdotool mousemove --window " + id + " 150 30 click --repeat 2 --delay 80 1";
  display.tool(double_press);
  EXPECT_TRUE(eventually([&] { return maximized(display, id); })) << shell->stderr_text() << server.next_report("press", 1s).value_or(json()).dump() << server.next_report("rejected", 1s).value_or(json()).dump() << display.tool("xprop -id " + id);
  // Elsewhere in the region: presses at the same spot soon after would count
  // as a third and fourth press, which are no double press.
  display.tool("timeout 30 xdotool mousemove --window " + id + " 40 20 click --repeat 2 --delay 80 1");
  EXPECT_TRUE(eventually([&] { return !maximized(display, id); })) << shell->stderr_text();
  EXPECT_TRUE(shell->running());
}

TEST(WindowEvents, TheHostedPageMayNotListen) {
  Display display;
  PageServer server;
  server.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    window.__SASH__.event.listen('sash://resize', () => {}).then(
      () => report('listen', {ok: true}),
      (error) => report('listen', {error, store: typeof window.__internal_unstable_listeners_object_id__}));
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, {server.url("/vornaset"), profile.path()});
  auto listen = server.next_report("listen");
  ASSERT_TRUE(listen) << shell->stderr_text();
  EXPECT_EQ(listen->at("error"), "Command plugin:event|listen not allowed by ACL");
  EXPECT_EQ(listen->at("store"), "undefined");
}

}  // namespace
}  // namespace e2e::window_events_test
