// The developer tools toggle from the application's own page: refused unless
// the window's entry allows the tools, and when it does, the engine's
// inspector really opens (docked in the window, so the page gets smaller).
#include <gtest/gtest.h>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"

namespace e2e::devtools_test {
namespace {

const char* kToggle = R"(
if (location.protocol === 'sash:') addEventListener('DOMContentLoaded', () => {
  const before = {width: innerWidth, height: innerHeight};
  addEventListener('resize', () => report('resized', {before, after: {width: innerWidth, height: innerHeight}}),
                   {once: true});
  window.__SASH__.core.invoke('plugin:webview|internal_toggle_devtools')
    .then((value) => report('toggle', {ok: true, value}), (e) => report('toggle', {ok: false, value: String(e)}));
});
)";

std::unique_ptr<Process> start(const Display& display, PageServer& server, const TempDir& profile, bool allowed) {
  ShellOptions options{"sash://localhost/index.html", profile.path()};
  if (allowed) options.extra_args = {"--devtools", "yes"};
  options.probe_script = server.report_function() + kToggle;
  return start_shell(&display, options);
}

TEST(Devtools, ToggleIsRefusedWhenTheEntryDoesNotAllowThem) {
  Display display;
  PageServer server;
  TempDir profile;
  auto shell = start(display, server, profile, /*allowed=*/false);
  auto toggle = server.next_report("toggle");
  ASSERT_TRUE(toggle) << shell->stderr_text();
  EXPECT_EQ(*toggle, json({{"ok", false},
                           {"value", "the developer tools of webview main are disabled: its window `main` does not "
                                     "set `devtools` to true"}}));
}

TEST(Devtools, ToggleOpensTheInspectorWhenTheEntryAllowsThem) {
  Display display;
  PageServer server;
  TempDir profile;
  auto shell = start(display, server, profile, /*allowed=*/true);
  auto toggle = server.next_report("toggle");
  ASSERT_TRUE(toggle) << shell->stderr_text();
  EXPECT_EQ(*toggle, json({{"ok", true}, {"value", nullptr}}));
  // The engine docks its inspector in the window, beside or below the page,
  // which has less room from then on.
  auto resized = server.next_report("resized");
  ASSERT_TRUE(resized) << shell->stderr_text();
  const json& before = (*resized)["before"];
  const json& after = (*resized)["after"];
  EXPECT_LT(after["width"].get<int>() * after["height"].get<int>(), before["width"].get<int>() * before["height"].get<int>())
      << resized->dump();
}

}  // namespace
}  // namespace e2e::devtools_test
