// The size and place of windows pages open.
#include <gtest/gtest.h>

#include "sash/browser/popup_placement.hpp"

namespace sash {
namespace {

TEST(PopupPlacement, Table) {
  const PhysicalRect second_monitor{1920, 0, 1280, 1000};
  struct Case {
    PhysicalRect asked, area;
    std::int64_t width, height;
    std::optional<std::pair<std::int64_t, std::int64_t>> position;
  } cases[] = {
      // No size asked (the engine's floor): 800x600, centred on the opener's monitor.
      {{0, 0, 100, 100}, second_monitor, 800, 600, std::pair{1920 + 240, 200}},
      {{0, 0, 0, 0}, {0, 32, 1024, 736}, 800, 600, std::pair{112, 32 + 68}},
      // A work area smaller than that: the window fits it.
      {{0, 0, 100, 100}, {0, 0, 640, 480}, 640, 480, std::pair{0, 0}},
      // No work area known: the size alone.
      {{0, 0, 100, 100}, {}, 800, 600, std::nullopt},
      // A size the page asked for is kept, and the window manager places it.
      {{10, 20, 300, 200}, second_monitor, 300, 200, std::nullopt},
      {{0, 0, 100, 400}, second_monitor, 100, 400, std::nullopt},
      {{0, 0, 1600, 1200}, {0, 0, 640, 480}, 1600, 1200, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto placed = place_popup(c.asked, c.area);
    EXPECT_EQ(placed.width, c.width);
    EXPECT_EQ(placed.height, c.height);
    ASSERT_EQ(placed.position.has_value(), c.position.has_value()) << c.asked.width << "x" << c.asked.height;
    if (c.position) {
      EXPECT_EQ(placed.position->x, c.position->first);
      EXPECT_EQ(placed.position->y, c.position->second);
    }
  }
}

}  // namespace
}  // namespace sash
