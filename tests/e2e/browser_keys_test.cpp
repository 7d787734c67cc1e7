// The browser keys of the main window, pressed on the X server the way a
// person presses them: the page sees each key first and keeps the ones it
// prevents; the window acts on the rest.
#include <gtest/gtest.h>

#include <functional>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"
#include "harness/window_driver.hpp"

namespace e2e::browser_keys_test {
namespace {

using namespace std::chrono_literals;

// The first report under `name` that `wanted` accepts; earlier ones are dropped.
std::optional<json> report_where(PageServer& server, const std::string& name, const std::function<bool(const json&)>& wanted,
                                 std::chrono::milliseconds timeout = 60s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    auto report = server.next_report(name, left);
    if (!report) return std::nullopt;
    if (wanted(*report)) return report;
  }
  return std::nullopt;
}

struct Running {
  Display display{/*with_window_manager=*/true};
  PageServer server;
  TempDir profile;
  std::unique_ptr<Process> shell;
  std::optional<WindowDriver> window;

  // Starts the program on `path` and waits for the page's first "shown" report.
  bool start(const std::string& path) {
    park_pointer(display);
    shell = start_shell(&display, {server.url(path), profile.path()});
    if (!server.next_report("shown")) return false;
    window = WindowDriver::find(display, "Vornaset");
    if (!window) return false;
    window->activate();
    window->click(1100, 700);  // the page, away from anything on it, gets the keys
    return true;
  }
};

// Every document reports when it is shown, also when it comes back from the
// back-forward cache without running its scripts again.
std::string shown_page(const std::string& body) {
  return std::string("<!doctype html><meta charset=utf-8>") + PageServer::report_script() +
         "<script>addEventListener('pageshow', () => report('shown', {path: location.pathname}));"
         "addEventListener('keydown', e => report('key', {key: e.key, ctrl: e.ctrlKey}));</script>" + body;
}

TEST(BrowserKeys, ReloadAndHistoryKeysActOnThePage) {
  Running run;
  run.server.page("/vornaset", shown_page(R"(<p>first</p><script>
    addEventListener('keydown', e => { if (e.key === 'n') location.href = '/second'; });</script>)"));
  run.server.page("/second", shown_page("<p>second</p>"));
  ASSERT_TRUE(run.start("/vornaset")) << run.shell->stderr_text();

  for (const char* keys : {"F5", "ctrl+r", "ctrl+shift+r", "ctrl+F5"}) {
    SCOPED_TRACE(keys);
    run.window->keys(keys);
    auto shown = run.server.next_report("shown");
    ASSERT_TRUE(shown) << "no reload";
    EXPECT_EQ((*shown)["path"], "/vornaset");
  }

  run.window->keys("n");
  auto second = run.server.next_report("shown");
  ASSERT_TRUE(second);
  EXPECT_EQ((*second)["path"], "/second");
  run.window->keys("alt+Left");
  auto back = run.server.next_report("shown");
  ASSERT_TRUE(back) << "Alt+Left did not go back";
  EXPECT_EQ((*back)["path"], "/vornaset");
  run.window->keys("alt+Right");
  auto forward = run.server.next_report("shown");
  ASSERT_TRUE(forward) << "Alt+Right did not go forward";
  EXPECT_EQ((*forward)["path"], "/second");
  EXPECT_TRUE(run.shell->running());
}

// Where the page's selection is: the find controller selects each match.
// and when the page loses the keys (to the find bar's field).
const char* kFindPage = R"(<p id=m1>one needle</p><p id=m2>two needle</p><p id=m3>three needle</p><script>
  addEventListener('blur', () => report('blur', true));
  let last = '';
  setInterval(() => {
    const s = getSelection();
    const at = s.rangeCount ? s.anchorNode.parentElement.id + ':' + s.toString() : '';
    if (at !== last) { last = at; report('selection', at); }
  }, 50);</script>)";

TEST(BrowserKeys, CtrlFFindsTextAndEnterStepsThroughTheMatches) {
  Running run;
  run.server.page("/vornaset", shown_page(kFindPage));
  ASSERT_TRUE(run.start("/vornaset")) << run.shell->stderr_text();

  run.window->keys("ctrl+f");
  // The key goes through the page first: type only once the field has the keys.
  ASSERT_TRUE(run.server.next_report("blur")) << "Ctrl+F did not open the find bar";
  run.window->type("needle");
  auto at = [&](const std::string& where) {
    return report_where(run.server, "selection", [&](const json& r) { return r == where; });
  };
  ASSERT_TRUE(at("m1:needle")) << "typing in the find bar did not find the first match";
  run.window->keys("Return");
  ASSERT_TRUE(at("m2:needle")) << "Enter did not step to the next match";
  run.window->keys("Return");
  ASSERT_TRUE(at("m3:needle"));
  run.window->keys("shift+Return");
  ASSERT_TRUE(at("m2:needle")) << "Shift+Enter did not step back";

  // Escape closes the bar: the page has the keys again.
  run.window->keys("Escape");
  run.window->keys("x");
  auto key = report_where(run.server, "key", [](const json& r) { return r["key"] == "x"; });
  EXPECT_TRUE(key) << "the page did not get the keys back after Escape";
}

TEST(BrowserKeys, APageThatPreventsCtrlFKeepsIt) {
  Running run;
  run.server.page("/vornaset", shown_page(R"(<p>needle</p><script>
    addEventListener('keydown', e => {
      if (e.ctrlKey && e.key === 'f') { e.preventDefault(); report('own-find', true); }
    });</script>)"));
  ASSERT_TRUE(run.start("/vornaset")) << run.shell->stderr_text();

  run.window->keys("ctrl+f");
  ASSERT_TRUE(run.server.next_report("own-find"));
  // Had the window opened its find bar, these keys would go into its field.
  run.window->type("ab");
  auto a = report_where(run.server, "key", [](const json& r) { return r["key"] == "a"; });
  EXPECT_TRUE(a) << "the window took the page's Ctrl+F";
}

TEST(BrowserKeys, CtrlPOpensThePrintDialogAndTheWindowGoesOn) {
  Running run;
  run.server.page("/vornaset", shown_page("<p>to print</p>"));
  ASSERT_TRUE(run.start("/vornaset")) << run.shell->stderr_text();

  run.window->keys("ctrl+p");
  auto dialog = WindowDriver::find(run.display, "Print");
  ASSERT_TRUE(dialog) << run.display.tool("xwininfo -root -tree");
  dialog->activate();
  dialog->keys("Escape");
  // The dialog is gone and the page answers keys again.
  run.window->activate();
  run.window->keys("F5");
  auto shown = run.server.next_report("shown");
  ASSERT_TRUE(shown) << run.shell->stderr_text();
  EXPECT_TRUE(run.shell->running());
}

}  // namespace
}  // namespace e2e::browser_keys_test
