// The window area's monitor and pointer queries: the window system's pixels
// become physical pixels with each monitor's own scale factor.
#include <gtest/gtest.h>

#include "area_calls.hpp"
#include "areas/monitor_json.hpp"
#include "fake_windows.hpp"

namespace {

using sash::Json;

// Each row runs through both conversions, so one pair of numbers shows where they differ: a
// position keeps its sign, while a negative length becomes 0.
TEST(PhysicalPixels, AreTheSystemsTimesTheScaleRoundedAndKeptInRange) {
  struct Case {
    std::int32_t x, y;
    double scale;
    sash::PhysicalPosition position;
    sash::PhysicalSize size;  // of a rectangle (x, y) wide and high
  };
  // At scale 1.25, 1366 gives 1707.5 and rounds to 1708, while 768 gives exactly 960. In the last
  // row the product 4000000000 is past the signed 32-bit range, so the position stops at
  // 2147483647, yet it fits the unsigned size and is kept. The lowest value is written as a
  // subtraction because 2147483648 does not fit a 32-bit int literal.
  const Case cases[] = {
      {0, 0, 1.0, {0, 0}, {0, 0}},
      {1920, 1080, 1.0, {1920, 1080}, {1920, 1080}},
      {960, 540, 2.0, {1920, 1080}, {1920, 1080}},
      {-1280, 0, 2.0, {-2560, 0}, {0, 0}},                // left of the primary; sizes never negative
      {3, 5, 1.5, {5, 8}, {5, 8}},                        // 4.5 and 7.5 round away from zero
      {-3, -5, 1.5, {-5, -8}, {0, 0}},
      {1366, 768, 1.25, {1708, 960}, {1708, 960}},
      {2000000000, -2000000000, 2.0, {2147483647, -2147483647 - 1}, {4000000000u, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sash::to_physical(c.x, c.y, c.scale), c.position) << c.x << "," << c.y << " at " << c.scale;
    EXPECT_EQ(sash::to_physical_size(c.x, c.y, c.scale), c.size) << c.x << "," << c.y << " at " << c.scale;
  }
}

// A null name leaves the state's name unset, which the JSON record then shows as null.
sash::MonitorState monitor(const char* name, sash::LogicalRect bounds, sash::LogicalRect work, double scale) {
  sash::MonitorState m;
  if (name) m.name = name;
  m.bounds = bounds;
  m.work_area = work;
  m.scale_factor = scale;
  return m;
}

// Side by side: a 1920x1080 monitor at scale 1, then one of 1280x720 logical
// pixels at scale 2 to its right, whose physical bounds start at 3840.
std::vector<sash::MonitorState> two_monitors() {
  // Scaled by 2, the second monitor covers x from 3840 up to 6400 and y up to 1440. The first ends
  // at 1920, so physical x from 1920 to 3839 belongs to neither, although the two touch in logical
  // pixels.
  return {monitor("DP-1", {0, 0, 1920, 1080}, {0, 32, 1920, 1048}, 1.0),
          monitor(nullptr, {1920, 0, 1280, 720}, {1920, 0, 1280, 700}, 2.0)};
}

TEST(MonitorJson, GivesBoundsWorkAreaAndScaleInPhysicalPixels) {
  const auto monitors = two_monitors();
  EXPECT_EQ(sash::monitor_json(monitors[0]), Json::parse(R"({
    "name": "DP-1", "position": {"x": 0, "y": 0}, "size": {"width": 1920, "height": 1080},
    "workArea": {"position": {"x": 0, "y": 32}, "size": {"width": 1920, "height": 1048}},
    "scaleFactor": 1.0})"));
  // The origin is scaled along with the size: 1920 becomes 3840, and the work area's height of 700
  // becomes 1400.
  EXPECT_EQ(sash::monitor_json(monitors[1]), Json::parse(R"({
    "name": null, "position": {"x": 3840, "y": 0}, "size": {"width": 2560, "height": 1440},
    "workArea": {"position": {"x": 3840, "y": 0}, "size": {"width": 2560, "height": 1400}},
    "scaleFactor": 2.0})"));
}

// Bounds include their left and top edges and exclude the right and bottom ones: 6399 is inside
// and 6400 outside, and y 1080 is already below the first monitor.
TEST(MonitorAt, FindsTheMonitorWhosePhysicalBoundsHoldThePoint) {
  const auto monitors = two_monitors();
  const std::pair<std::pair<double, double>, const char*> cases[] = {
      {{0, 0}, "DP-1"},        {{1919.5, 1079}, "DP-1"}, {{1920, 0}, nullptr},  // between the two in physical pixels
      {{3839, 10}, nullptr},   {{3840, 0}, "second"},    {{6399, 1439}, "second"},
      {{6400, 0}, nullptr},    {{100, 1080}, nullptr},   {{-1, 0}, nullptr},    {{4000, 1200}, "second"},
  };
  for (const auto& [point, expected] : cases) {
    const auto found = sash::monitor_at(monitors, point.first, point.second);
    // The second monitor has no name, so a nameless match is reported as "second" to keep it apart
    // from no match at all.
    const char* got = !found ? nullptr : found->name ? "DP-1" : "second";
    // Both sides become std::string because EXPECT_EQ on two char pointers would compare
    // addresses, not text.
    EXPECT_EQ(got ? std::string(got) : "none", expected ? std::string(expected) : "none")
        << point.first << "," << point.second;
  }
  EXPECT_FALSE(sash::monitor_at({}, 0, 0));
}

// The area is built before the constructor body fills the fake, and tests change the fake again
// later, so the answers depend on the area reading it at each call. Declaring the fake first also
// means it outlives the area that refers to it.
class MonitorCommands : public testing::Test {
 protected:
  MonitorCommands() {
    windows.monitor_list = two_monitors();
    windows.primary = 0;
    windows.monitor_of_window["main"] = 1;
    windows.windows["hidden"] = {};  // a window on no monitor
  }
  FakeWindows windows;
  std::unique_ptr<sash::CommandArea> area = sash::make_window_area(windows, windows);
};

TEST_F(MonitorCommands, AnswerWithMonitorRecordsOrNull) {
  const auto monitors = two_monitors();
  const Json first = sash::monitor_json(monitors[0]), second = sash::monitor_json(monitors[1]);
  EXPECT_EQ(answer(*area, "available_monitors"), Json::array({first, second}));
  EXPECT_EQ(answer(*area, "primary_monitor"), first);
  // Without a label the answer is monitor 1, the one recorded for "main".
  EXPECT_EQ(answer(*area, "current_monitor"), second);
  EXPECT_EQ(answer(*area, "current_monitor", R"({"label": "hidden"})"), nullptr);
  EXPECT_EQ(answer(*area, "monitor_from_point", R"({"x": 4000, "y": 5})"), second);
  EXPECT_EQ(answer(*area, "monitor_from_point", R"({"x": 10.5, "y": -0.0})"), first);
  // Points are physical: 2000 falls in the gap between the monitors, though as a logical x it
  // would lie on the second.
  EXPECT_EQ(answer(*area, "monitor_from_point", R"({"x": 2000, "y": 5})"), nullptr);

  // The primary is an index into the list, so it is reset together with the list it points into.
  // Having no primary answers null, and having no monitors answers an empty array.
  windows.primary.reset();
  windows.monitor_list.clear();
  EXPECT_EQ(answer(*area, "primary_monitor"), nullptr);
  EXPECT_EQ(answer(*area, "available_monitors"), Json::array());
}

TEST_F(MonitorCommands, CursorPositionIsPhysicalAtTheScaleOfItsMonitor) {
  // The scale comes with the cursor state and is applied before any rounding: 500.5 times 2 is
  // 1001, whereas rounding first would give 1002.
  const std::pair<sash::CursorState, const char*> cases[] = {
      {{700, 300, 1.0}, R"({"x": 700, "y": 300})"},
      {{2000, 100, 2.0}, R"({"x": 4000, "y": 200})"},
      {{-10, -20, 1.0}, R"({"x": -10, "y": -20})"},
      {{500.5, 301.5, 2.0}, R"({"x": 1001, "y": 603})"},  // a physical pixel between two of the system's
  };
  for (const auto& [cursor, expected] : cases) {
    windows.pointer = cursor;
    EXPECT_EQ(answer(*area, "cursor_position"), Json::parse(expected)) << expected;
  }
  // A missing pointer is refused with a message, unlike a missing monitor, which is answered with
  // null.
  windows.pointer.reset();
  EXPECT_EQ(refusal(*area, "cursor_position"), "the cursor position is unknown: the window system has no pointer");
}

TEST_F(MonitorCommands, RefuseBadArgumentsAndUnknownWindows) {
  // An absent key and a value of the wrong type give different texts, and an explicit null counts
  // as a wrong type, not as absent.
  const std::pair<const char*, const char*> point_cases[] = {
      {R"({"y": 1})", "invalid args `x` for command `monitor_from_point`: command monitor_from_point missing required key x"},
      {R"({"x": 1})", "invalid args `y` for command `monitor_from_point`: command monitor_from_point missing required key y"},
      {R"({"x": "1", "y": 1})", "invalid args `x` for command `monitor_from_point`: invalid type: string \"1\", expected a number"},
      {R"({"x": 1, "y": null})", "invalid args `y` for command `monitor_from_point`: invalid type: null, expected a number"},
  };
  for (const auto& [payload, text] : point_cases)
    EXPECT_EQ(refusal(*area, "monitor_from_point", payload), text) << payload;
  // A label that names no window is refused, while the fixture's "hidden" window, which exists but
  // has no monitor, gets null.
  EXPECT_EQ(refusal(*area, "current_monitor", R"({"label": "none"})"), "window none not found");
  EXPECT_EQ(refusal(*area, "current_monitor", R"({"label": 2})"),
            "invalid args `label` for command `current_monitor`: invalid type: integer `2`, expected a string");
}

}  // namespace
