#include <gtest/gtest.h>

#include <array>

#include "sash/browser/window_placement.hpp"

namespace sash {
namespace {

struct CentringCase {
  const char* name;
  WindowConfig entry;
  MonitorGeometry monitor;
  FrameExtents frame;
  PhysicalPoint expected;
};

WindowConfig sized(double w, double h, bool decorations = true) {
  WindowConfig e;
  e.width = w;
  e.height = h;
  e.decorations = decorations;
  return e;
}

class Centring : public testing::TestWithParam<CentringCase> {};

TEST_P(Centring, PlacesTheOuterWindowInTheMiddleOfTheWorkArea) {
  const auto& c = GetParam();
  const auto at = centred_position(c.entry, c.monitor, c.frame);
  EXPECT_EQ(at.x, c.expected.x);
  EXPECT_EQ(at.y, c.expected.y);
}

WindowConfig limited() {
  WindowConfig e = sized(3000, 100);
  e.max_width = 1000;
  e.min_height = 300;
  return e;
}

INSTANTIATE_TEST_SUITE_P(
    WindowPlacement, Centring,
    testing::Values(
        // 1920-1200 = 720, /2 = 360; (1040-800)/2 = 120 below a 40-pixel panel.
        CentringCase{"work_area", sized(1200, 800, false), {{0, 0, 1920, 1080}, PhysicalRect{0, 40, 1920, 1040}, 1}, {},
                     {360, 160}},
        // The frame counts: outer 1210x831.
        CentringCase{"frame", sized(1200, 800), {{0, 0, 1920, 1080}, PhysicalRect{0, 0, 1920, 1080}, 1}, {5, 26, 5, 5},
                     {355, 124}},
        // Odd remainders round toward zero: (1921-1200)/2 = 360.5 -> 360.
        CentringCase{"odd", sized(1200, 800, false), {{0, 0, 1921, 1081}, std::nullopt, 1}, {}, {360, 140}},
        // Larger than the area: its top-left corner at the area's, not at
        // -75,-50 with the title bar off the screen.
        CentringCase{"oversized", sized(1151, 700, false), {{0, 0, 1000, 600}, std::nullopt, 1}, {}, {0, 0}},
        // Taller only, on a second monitor below a panel: centred across, at the panel's edge.
        CentringCase{"taller", sized(800, 1200), {{1920, 0, 1280, 1024}, PhysicalRect{1920, 30, 1280, 994}, 1},
                     {5, 26, 5, 5}, {1920 + 235, 30}},
        // Scale 2: 1200x800 logical is 2400x1600 physical.
        CentringCase{"scaled", sized(1200, 800, false), {{0, 0, 3840, 2160}, PhysicalRect{0, 0, 3840, 2160}, 2}, {},
                     {720, 280}},
        // A second monitor to the right: offsets add.
        CentringCase{"offset", sized(800, 600, false), {{1920, 0, 1280, 1024}, PhysicalRect{1920, 0, 1280, 1024}, 1},
                     {}, {2160, 212}},
        // Limits clamp before centring: 1000x300.
        CentringCase{"limits", limited(), {{0, 0, 1920, 1080}, std::nullopt, 1}, {}, {460, 390}},
        // No frame for an undecorated window even when the system reports one.
        CentringCase{"undecorated", sized(1200, 800, false), {{0, 0, 1920, 1080}, std::nullopt, 1}, {5, 26, 5, 5},
                     {360, 140}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowPlacement, InsideAreaMovesAndShrinksTheOuterWindowAsLittleAsNeeded) {
  const PhysicalRect area{0, 0, 1920, 1050};  // a 150-pixel panel below
  const PhysicalRect right{1920, 30, 1280, 994};
  struct Case {
    PhysicalRect outer, area, expected;
  } cases[] = {
      {{359, 450, 502, 621}, area, {359, 429, 502, 621}},       // past the bottom by its frame: up by 21
      {{100, 100, 500, 600}, area, {100, 100, 500, 600}},       // inside: unchanged
      {{-40, -10, 500, 600}, area, {0, 0, 500, 600}},           // past the top-left corner
      {{1800, 1000, 500, 600}, area, {1420, 450, 500, 600}},    // past the bottom-right corner
      {{0, 0, 1920, 1050}, area, {0, 0, 1920, 1050}},           // exactly the area
      {{50, 50, 2500, 1400}, area, {0, 0, 1920, 1050}},         // larger: the area itself
      {{100, 100, 500, 600}, right, {1920, 100, 500, 600}},     // another monitor's area: moved onto it
      {{3000, 0, 500, 600}, right, {2700, 30, 500, 600}},
  };
  for (const auto& c : cases) {
    const auto got = inside_area(c.outer, c.area);
    EXPECT_EQ((std::array{got.x, got.y, got.width, got.height}),
              (std::array{c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
        << c.outer.x << "," << c.outer.y << " " << c.outer.width << "x" << c.outer.height;
  }
}

TEST(WindowPlacement, EntryWithoutSizeUsesEightHundredBySixHundred) {
  const auto [w, h] = clamped_inner_size(WindowConfig{});
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
}

}  // namespace
}  // namespace sash
