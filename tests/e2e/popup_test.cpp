// Windows the engine opens for a page: real windows of their opener (a window
// object, `opener` and postMessage both ways, a POST that keeps its body, the
// size asked for), which are not application windows: none of the page
// scripts, no way to the bridge, and their closing never ends the program.
#include <gtest/gtest.h>

#include <regex>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"

namespace e2e::popup_test {
namespace {

using namespace std::chrono_literals;

std::optional<WindowGeometry> wait_for_window(const Display& display, const std::string& title) {
  std::optional<WindowGeometry> window;
  eventually([&] { return (window = find_window(display, title)).has_value(); });
  return window;
}

bool wait_until_gone(const Display& display, const std::string& title) {
  return eventually([&] { return !find_window(display, title); });
}

// A sign-in popup on another origin hands its result to the opener, which
// thanks it; the popup then closes itself. A print preview is opened empty and
// given its address afterwards, and stays open when the main window closes.
TEST(Popup, PostsItsResultBackToItsOpenerAndClosesItself) {
  Display display(/*with_window_manager=*/true);
  PageServer app, provider;  // two ports: two origins
  provider.page("/signin", std::string("<!doctype html><title>Sign in</title>") + PageServer::report_script() +
                               R"(<script>
    window.addEventListener('message', (e) => {
      if (e.source !== window.opener) return;
      report('thanked', {data: e.data, origin: e.origin}).then(() => window.close());
    });
    report('signin', {opener: !!window.opener, width: innerWidth, height: innerHeight})
      .then(() => window.opener.postMessage({token: 'tok-123'}, ')" + app.origin() + R"('));
  </script>)");
  provider.page("/preview", std::string("<!doctype html><title>Print preview</title>") +
                                PageServer::report_script() + R"(<script>
    report('preview', {opener: !!window.opener, width: innerWidth, height: innerHeight, href: location.href});
  </script>)");
  app.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    let signin = null;
    window.addEventListener('message', (e) => {
      if (e.source !== signin) return;
      report('result', {data: e.data, origin: e.origin});
      e.source.postMessage('thanks', e.origin);
      const wait = setInterval(() => {
        if (!signin.closed) return;
        clearInterval(wait);
        report('signin-closed', true);
        const preview = window.open('', 'preview', 'width=300,height=200');
        report('empty', {type: typeof preview, href: preview && preview.location.href});
        preview.location.href = ')" + provider.url("/preview") + R"(';
      }, 50);
    });
    signin = window.open(')" + provider.url("/signin") + R"(', 'signin', 'width=420,height=310');
    report('opened', {type: typeof signin, closed: signin && signin.closed});
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, {app.url("/vornaset"), profile.path()});

  auto opened = app.next_report("opened");
  ASSERT_TRUE(opened) << shell->stderr_text();
  EXPECT_EQ(*opened, json({{"type", "object"}, {"closed", false}}));
  auto signin = provider.next_report("signin");
  ASSERT_TRUE(signin) << shell->stderr_text();
  // Its page fills the window, at the size asked for (the window itself is
  // measured below with the preview, which stays open).
  EXPECT_EQ(*signin, json({{"opener", true}, {"width", 420}, {"height", 310}}));

  auto result = app.next_report("result");
  ASSERT_TRUE(result) << shell->stderr_text();
  EXPECT_EQ(*result, json({{"data", {{"token", "tok-123"}}}, {"origin", provider.origin()}}));
  auto thanked = provider.next_report("thanked");
  ASSERT_TRUE(thanked) << shell->stderr_text();
  EXPECT_EQ(*thanked, json({{"data", "thanks"}, {"origin", app.origin()}}));
  ASSERT_TRUE(app.next_report("signin-closed")) << shell->stderr_text();
  const std::string provider_site = provider.origin().substr(std::string("http://").size());
  EXPECT_TRUE(wait_until_gone(display, provider_site + " – Sign in"));
  EXPECT_TRUE(shell->running()) << "a popup's closing must not end the program";

  auto empty = app.next_report("empty");
  ASSERT_TRUE(empty) << shell->stderr_text();
  EXPECT_EQ(*empty, json({{"type", "object"}, {"href", "about:blank"}}));
  auto preview = provider.next_report("preview");
  ASSERT_TRUE(preview) << shell->stderr_text();
  EXPECT_EQ(*preview, json({{"opener", true}, {"width", 300}, {"height", 200}, {"href", provider.url("/preview")}}));
  // Its title names its site first; the window holds the bar that names it
  // too above the page's 300 by 200.
  auto preview_window = wait_for_window(display, provider_site + " – Print preview");
  ASSERT_TRUE(preview_window) << display.tool("xwininfo -root -tree");
  EXPECT_EQ(preview_window->width, 300);
  EXPECT_GT(preview_window->height, 200);
  EXPECT_LT(preview_window->height, 260);

  // The main window is the application: closing it ends the program, with
  // the preview still open.
  display.tool("wmctrl -c Vornaset");
  auto status = shell->wait(30s);
  ASSERT_TRUE(status) << "still running after the main window was closed";
  EXPECT_EQ(*status, 0) << shell->stderr_text();
}

TEST(Popup, AFormWithANewWindowTargetPostsItsBody) {
  Display display(/*with_window_manager=*/true);
  PageServer app;
  app.page("/submitted", std::string("<!doctype html><title>Submitted</title>") + PageServer::report_script() +
                             R"(<script>
    report('submitted', {opener: !!window.opener, bridge: typeof window.__SASH_BRIDGE__});
  </script>)");
  app.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(
    <form id="order" method="post" action="/submitted" target="_blank">
      <input name="name" value="Ada Lovelace"><input name="note" value="a&amp;b=c ü">
    </form>
    <script>window.addEventListener('load', () => document.getElementById('order').submit());</script>)");
  TempDir profile;
  auto shell = start_shell(&display, {app.url("/vornaset"), profile.path()});

  auto request = app.next_report("request /submitted");
  ASSERT_TRUE(request) << shell->stderr_text();
  EXPECT_EQ(*request, json({{"method", "POST"},
                            {"type", "application/x-www-form-urlencoded"},
                            {"body", "name=Ada+Lovelace&note=a%26b%3Dc+%C3%BC"}}));
  auto submitted = app.next_report("submitted");
  ASSERT_TRUE(submitted) << shell->stderr_text();
  // A new-window target implies "noopener" for forms and links, as in any browser.
  EXPECT_EQ(*submitted, json({{"opener", false}, {"bridge", "undefined"}}));
  // The form asked for no size: the window gets a browser's, not the engine's floor of 100 by 100.
  const auto window = wait_for_window(display, app.origin().substr(std::string("http://").size()) + " – Submitted");
  ASSERT_TRUE(window);
  EXPECT_GE(window->width, 400);
  EXPECT_GE(window->height, 300);
}

// A window's whole rectangle on the screen, the window manager's frame
// included, as the X server has it (the title names the page's site first).
struct Outer {
  int x = 0, y = 0, width = 0, height = 0;
};

std::optional<Outer> outer_rect(const Display& display, const std::string& title) {
  const std::string info = display.tool("xwininfo -name '" + title + "'");
  static const std::regex id(R"(Window id: (0x[0-9a-f]+))"), x(R"(Absolute upper-left X: +(-?\d+))"),
      y(R"(Absolute upper-left Y: +(-?\d+))"), width(R"(Width: (\d+))"), height(R"(Height: (\d+))"),
      frame(R"(= (\d+), (\d+), (\d+), (\d+))");
  std::smatch mi, mx, my, mw, mh, mf;
  if (!std::regex_search(info, mi, id)) return std::nullopt;
  const std::string extents = display.tool("xprop -id " + mi[1].str() + " _NET_FRAME_EXTENTS");
  if (info.find("Map State: IsViewable") == std::string::npos || !std::regex_search(info, mx, x) ||
      !std::regex_search(info, my, y) || !std::regex_search(info, mw, width) || !std::regex_search(info, mh, height) ||
      !std::regex_search(extents, mf, frame))
    return std::nullopt;
  const int left = std::stoi(mf[1]), right = std::stoi(mf[2]), top = std::stoi(mf[3]), bottom = std::stoi(mf[4]);
  return Outer{std::stoi(mx[1]) - left, std::stoi(my[1]) - top, std::stoi(mw[1]) + left + right,
               std::stoi(mh[1]) + top + bottom};
}

// A chooser that asks to open low on the screen (below its opener, say), on
// a desktop with a panel below: it opens where asked, as low as it can with
// all of its frame above the panel.
TEST(Popup, AskedForBelowTheWorkAreaOpensWhereAskedInsideIt) {
  constexpr int kPanel = 150;  // the work area is 1920 by 1050
  Display display(/*with_window_manager=*/true, kPanel);
  PageServer app;
  app.page("/chooser", std::string("<!doctype html><title>Chooser</title>") + PageServer::report_script() +
                           "<script>report('chooser', {width: innerWidth, height: innerHeight})</script>");
  app.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    window.open('/chooser', 'chooser', 'width=500,height=600,left=400,top=1000');
  </script>)");
  TempDir profile;
  auto shell = start_shell(&display, {app.url("/vornaset"), profile.path()});
  auto chooser = app.next_report("chooser");
  ASSERT_TRUE(chooser) << shell->stderr_text();
  EXPECT_EQ(*chooser, json({{"width", 500}, {"height", 600}}));

  std::optional<Outer> outer;
  const bool placed = eventually([&] {
    outer = outer_rect(display, app.origin().substr(std::string("http://").size()) + " – Chooser");
    return outer && outer->x == 400 && outer->y >= 0 && outer->y + outer->height == 1200 - kPanel;
  });
  EXPECT_TRUE(placed) << "the window is "
                      << (outer ? std::to_string(outer->width) + "x" + std::to_string(outer->height) + " at " +
                                      std::to_string(outer->x) + "," + std::to_string(outer->y)
                                : std::string("not shown"));
}

// What a popup page tries, on the opener's origin and on another: every page
// global of the bridge and of the web process extension, the endpoint; and
// every text it can reach, searched for the run's invoke key.
std::string bridge_probe_page() {
  return std::string("<!doctype html><title>Probe</title>") + PageServer::report_script() + R"(<script>
    const seen = [];
    const names = ['__SASH_BRIDGE__', '__SASH__', 'isSash', 'ipc', '__SASH_APP_PAGE__', '__SASH_IPC_POST__',
                   '__SASH_REPLY_CALL__'];
    const globals = {};
    for (const name of names) globals[name] = (name in window) ? typeof window[name] : 'absent';
    window.scanMark = 'the scan reads globals';
    // Every text the page can reach: globals one level deep, the document,
    // storage, cookies, what the opener lets it see.
    const texts = [];
    const add = (v) => { try { texts.push(typeof v === 'string' ? v : JSON.stringify(v)); } catch (e) {} };
    for (const name of Object.getOwnPropertyNames(window)) {
      let value;
      try { value = window[name]; } catch (e) { continue; }
      if (typeof value === 'string') add(value);
      else if (value && typeof value === 'object' && value !== window && value !== document) {
        try { for (const key of Object.getOwnPropertyNames(value)) { try { add(value[key]); } catch (e) {} } } catch (e) {}
      }
    }
    add(document.documentElement.outerHTML); add(document.cookie);
    add(Object.entries(localStorage)); add(Object.entries(sessionStorage));
    add(performance.getEntries().map((e) => e.name));
    try { add(window.opener.__SASH_BRIDGE__); } catch (e) { add('opener: ' + e.name); }

    fetch('ipc://localhost/greet', {method: 'POST', body: JSON.stringify({name: 'popup'}), headers: {
      'Content-Type': 'application/json', 'Sash-Callback': '1', 'Sash-Error': '2',
      'Sash-Invoke-Key': 'guess-from-popup-fetch'}})
      .then((r) => r.text().then((text) => ({status: r.status, text})), (e) => ({failed: e.name}))
      .then((endpoint) => report('probe', {globals, endpoint, texts: texts.join('\n')}))
      .then(() => window.close());
  </script>)";
}

TEST(Popup, APopupPageCannotReachTheBridgeNorReadTheInvokeKey) {
  Display display(/*with_window_manager=*/true);
  PageServer app, other;
  app.page("/probe", bridge_probe_page());
  other.page("/probe", bridge_probe_page());
  app.page("/vornaset", std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
    // The application page itself has the bridge; its popups have none.
    window.__SASH__.core.invoke('greet', {name: 'main'}).then((text) => {
      const blank = window.open('', 'blank');
      report('main', {greeting: text, blankBridge: typeof blank.__SASH_BRIDGE__, blankMarker: typeof blank.isSash,
                      blankIpc: typeof blank.ipc});
      blank.close();
      window.open('/probe', 'same');
      window.open(')" + other.url("/probe") + R"(', 'other');
    });
  </script>)");
  TempDir profile;
  ShellOptions options{app.url("/vornaset"), profile.path()};
  options.extra_args = {"--print-invoke-key", "yes"};
  auto shell = start_shell(&display, options);

  auto main = app.next_report("main");
  ASSERT_TRUE(main) << shell->stderr_text();
  EXPECT_EQ(*main, json({{"greeting", "Hello, main! You've been greeted from C++!"},
                         {"blankBridge", "undefined"}, {"blankMarker", "undefined"}, {"blankIpc", "undefined"}}));
  const std::string out = shell->stdout_text();
  const auto at = out.find("invoke key: ");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string key = out.substr(at + 12, out.find('\n', at) - at - 12);
  ASSERT_EQ(key.size(), 20u) << out;

  for (PageServer* server : {&app, &other}) {
    SCOPED_TRACE(server->origin());
    auto probe = server->next_report("probe");
    ASSERT_TRUE(probe) << shell->stderr_text();
    for (const auto& global : (*probe)["globals"].items()) EXPECT_EQ(global.value(), "absent") << global.key();
    // The endpoint answers a view it does not know with an error, never a greeting.
    const json& endpoint = (*probe)["endpoint"];
    EXPECT_TRUE(endpoint.contains("failed") || endpoint["status"] != 200) << endpoint.dump();
    EXPECT_EQ(endpoint.dump().find("Hello"), std::string::npos) << endpoint.dump();
    const std::string texts = (*probe)["texts"];
    EXPECT_NE(texts.find("the scan reads globals"), std::string::npos) << "the scan saw nothing";
    EXPECT_EQ(texts.find(key), std::string::npos) << "the popup read the invoke key";
  }
  EXPECT_TRUE(wait_until_gone(display, "Probe"));
  // Nothing the popups sent reached dispatch (which would name the wrong key).
  EXPECT_EQ(shell->stderr_text().find("guess-from-popup"), std::string::npos) << shell->stderr_text();
  EXPECT_TRUE(shell->running());
  display.tool("wmctrl -c Vornaset");
  EXPECT_EQ(shell->wait(30s), 0) << shell->stderr_text();
}

// A sign-in that leaves for another site and comes back: the page the view
// shows after it is still an application page, whichever web process the
// engine gives it.
TEST(AppPage, KeepsTheBridgeAfterANavigationToAnotherSite) {
  Display display;
  PageServer app;
  const std::string other_site = "http://localhost:" + app.origin().substr(app.origin().rfind(':') + 1);
  // Each page greets, reports, then goes on to the next address (if any).
  const auto page = [](const std::string& next) {
    return std::string("<!doctype html>") + PageServer::report_script() + R"(<script>
      window.__SASH__.core.invoke('greet', {name: location.hostname})
        .then((text) => report(location.hostname, text), (error) => report(location.hostname, 'refused: ' + error))
        .then(() => { if (')" + next + R"(' && !location.search) location.href = ')" + next + R"('; });
    </script>)";
  };
  app.page("/vornaset", page(other_site + "/back"));
  app.page("/back", page(app.url("/vornaset?again")));
  TempDir profile;
  auto shell = start_shell(&display, {app.url("/vornaset"), profile.path()});
  // The other site's call is answered, by refusal: it is not the configured host.
  const std::pair<const char*, const char*> expected[] = {
      {"127.0.0.1", "Hello, 127.0.0.1! You've been greeted from C++!"},
      {"localhost", "refused: Command greet not allowed by ACL"},
      {"127.0.0.1", "Hello, 127.0.0.1! You've been greeted from C++!"}};
  for (const auto& [host, answer] : expected) {
    auto greeting = app.next_report(host);
    ASSERT_TRUE(greeting) << host << "\n" << shell->stderr_text();
    EXPECT_EQ(*greeting, answer);
  }
}

}  // namespace
}  // namespace e2e::popup_test
