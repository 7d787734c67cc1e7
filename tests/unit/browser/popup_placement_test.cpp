// The size and place of windows pages open.
#include <gtest/gtest.h>

#include "sash/browser/popup_placement.hpp"

namespace sash {
namespace {

TEST(PopupPlacement, Table) {
  const PhysicalRect second_monitor{1920, 0, 1280, 1000};
  const PhysicalRect above_panel{0, 0, 1920, 1050};
  const FrameExtents titled{1, 20, 1, 1};
  struct Case {
    PhysicalRect asked, area;
    FrameExtents frame;
    std::int64_t width, height;
    std::optional<std::pair<std::int64_t, std::int64_t>> position;
  } cases[] = {
      // No size asked (the engine's floor): 800x600, centred on the opener's monitor.
      {{0, 0, 100, 100}, second_monitor, {}, 800, 600, std::pair{1920 + 240, 200}},
      {{0, 0, 0, 0}, {0, 32, 1024, 736}, {}, 800, 600, std::pair{112, 32 + 68}},
      // A work area smaller than that: the window fits it.
      {{0, 0, 100, 100}, {0, 0, 640, 480}, {}, 640, 480, std::pair{0, 0}},
      // No work area known: the size alone.
      {{0, 0, 100, 100}, {}, {}, 800, 600, std::nullopt},
      // A size and a place the page asked for: kept where they fit.
      {{359, 450, 500, 600}, above_panel, {}, 500, 600, std::pair{359, 450}},
      {{1930, 20, 300, 200}, second_monitor, {}, 300, 200, std::pair{1930, 20}},
      // Asked below the work area (the bottom of an opener on another
      // monitor, say): moved up and in until all of it is inside.
      {{359, 987, 500, 600}, above_panel, {}, 500, 600, std::pair{359, 450}},
      {{10, 20, 300, 200}, second_monitor, {}, 300, 200, std::pair{1920, 20}},
      {{3100, 900, 500, 600}, second_monitor, {}, 500, 600, std::pair{2700, 400}},
      // Larger than the work area: no larger than it, at its corner.
      {{5, 5, 1600, 1200}, {0, 0, 640, 480}, {}, 640, 480, std::pair{0, 0}},
      // No place named (the engine reports the area's corner): the window manager places it.
      {{0, 0, 420, 310}, above_panel, {}, 420, 310, std::nullopt},
      {{1920, 0, 100, 400}, second_monitor, {}, 100, 400, std::nullopt},
      {{0, 0, 1600, 1200}, {0, 0, 640, 480}, {}, 640, 480, std::nullopt},
      // The frame counts (the opener's: 1 at the sides and bottom, 20 above):
      // 621 pixels tall, so 429 is as low as it goes; centred, it is 802 by 621.
      {{400, 450, 500, 600}, above_panel, titled, 500, 600, std::pair{400, 429}},
      {{0, 0, 100, 100}, above_panel, titled, 800, 600, std::pair{559, 214}},
      {{5, 5, 1600, 1200}, {0, 0, 640, 480}, titled, 638, 459, std::pair{0, 0}},
      // No work area known: what the page asked, left to the window manager.
      {{10, 20, 1600, 1200}, {}, {}, 1600, 1200, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.asked.x << "," << c.asked.y << " " << c.asked.width << "x" << c.asked.height);
    const auto placed = place_popup(c.asked, c.area, c.frame);
    EXPECT_EQ(placed.width, c.width);
    EXPECT_EQ(placed.height, c.height);
    ASSERT_EQ(placed.position.has_value(), c.position.has_value());
    if (c.position) {
      EXPECT_EQ(placed.position->x, c.position->first);
      EXPECT_EQ(placed.position->y, c.position->second);
    }
  }
}

}  // namespace
}  // namespace sash
