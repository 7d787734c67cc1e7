// The window area's monitor and pointer queries against a real X server: the
// screen Xvfb was started with and the pointer where xdotool put it, in
// physical pixels at each scale GDK can be told to use.
#include <gtest/gtest.h>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"

namespace e2e::monitors_test {
namespace {

// Runs in the application's own page, once the global API is there.
const char* kQueries = R"(
if (location.protocol === 'sash:') addEventListener('DOMContentLoaded', async () => {
  const w = window.__SASH__.window;
  const settle = (p) => p.then((value) => ({ok: true, value}), (e) => ({ok: false, value: String(e)}));
  report('monitors', {
    available: await settle(w.availableMonitors()),
    primary: await settle(w.primaryMonitor()),
    current: await settle(w.getCurrentWindow().currentMonitor()),
    lastPixel: await settle(w.monitorFromPoint(1919, 1199)),
    beyond: await settle(w.monitorFromPoint(1920, 0)),
    cursor: await settle(w.cursorPosition()),
    badPoint: await settle(window.__SASH__.core.invoke('plugin:window|monitor_from_point', {x: 1})),
  });
});
)";

struct Scale {
  const char* name;
  const char* gdk_scale;  // what GDK is told through the environment
  double factor;
};

class MonitorQueries : public testing::TestWithParam<Scale> {};

std::string scale_name(const testing::TestParamInfo<Scale>& info) { return info.param.name; }

TEST_P(MonitorQueries, GiveTheScreenAndThePointerInPhysicalPixels) {
  Display display;  // one 1920x1200 screen; no window manager, so no panels take a work area
  // An odd point: at scale 2 it lies between two of GDK's pixels.
  display.tool("xdotool mousemove 701 303");
  PageServer server;
  TempDir profile;
  ShellOptions options{"sash://localhost/index.html", profile.path()};
  options.env = {{"GDK_SCALE", GetParam().gdk_scale}};
  options.probe_script = server.report_function() + kQueries;
  auto shell = start_shell(&display, options);

  auto got = server.next_report("monitors");
  ASSERT_TRUE(got) << shell->stderr_text();
  ASSERT_TRUE((*got)["available"]["ok"]) << got->dump();
  const json& monitors = (*got)["available"]["value"];
  ASSERT_EQ(monitors.size(), 1u) << got->dump();
  const json& screen = monitors[0];
  ASSERT_TRUE(screen["name"].is_string()) << screen.dump();
  EXPECT_FALSE(screen["name"].get<std::string>().empty());
  json expected = {{"name", screen["name"]},
                   {"position", {{"x", 0}, {"y", 0}}},
                   {"size", {{"width", 1920}, {"height", 1200}}},
                   {"workArea", {{"position", {{"x", 0}, {"y", 0}}}, {"size", {{"width", 1920}, {"height", 1200}}}}},
                   {"scaleFactor", GetParam().factor}};
  EXPECT_EQ(screen, expected);
  EXPECT_EQ((*got)["primary"], json({{"ok", true}, {"value", expected}}));
  EXPECT_EQ((*got)["current"], json({{"ok", true}, {"value", expected}}));
  EXPECT_EQ((*got)["lastPixel"], json({{"ok", true}, {"value", expected}}));
  EXPECT_EQ((*got)["beyond"], json({{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ((*got)["cursor"], json({{"ok", true}, {"value", {{"x", 701}, {"y", 303}}}}));
  EXPECT_EQ((*got)["badPoint"],
            json({{"ok", false},
                  {"value", "invalid args `y` for command `monitor_from_point`: command monitor_from_point missing "
                            "required key y"}}));
}

INSTANTIATE_TEST_SUITE_P(AtScale, MonitorQueries,
                         testing::Values(Scale{"One", "1", 1.0}, Scale{"Two", "2", 2.0}), scale_name);

}  // namespace
}  // namespace e2e::monitors_test
