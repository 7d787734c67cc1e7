/*
 * Works out the inner size and outer position of a popup from what was asked, the usable area and
 * the window frame.
 */
#include "sash/browser/popup_placement.hpp"

#include <algorithm>

namespace sash {
namespace {

constexpr std::int64_t kEngineFloor = 100;
constexpr std::int64_t kDefaultWidth = 800, kDefaultHeight = 600;

}  // namespace

PopupPlacement place_popup(const PhysicalRect& asked, const PhysicalRect& area, const FrameExtents& frame) {
  const std::int64_t across = frame.left + frame.right, down = frame.top + frame.bottom;
  // An area no larger than the frame gives no usable limit, so sizes then stay unclamped and no
  // position is set.
  const bool known = area.width > across && area.height > down;
  const auto fit = [&](std::int64_t wanted, std::int64_t room) { return known ? std::min(wanted, room) : wanted; };
  const bool sized = asked.width > kEngineFloor || asked.height > kEngineFloor;
  PopupPlacement out{fit(sized ? asked.width : kDefaultWidth, area.width - across),
                     fit(sized ? asked.height : kDefaultHeight, area.height - down), std::nullopt};
  if (!known) return out;
  const std::int64_t outer_width = out.width + across, outer_height = out.height + down;
  if (!sized) {
    // With no frame and a 1920 by 1080 area at 0,0, the default 800 by 600 lands at 560,240.
    out.position = PhysicalPoint{area.x + (area.width - outer_width) / 2, area.y + (area.height - outer_height) / 2};
  } else if (asked.x != area.x || asked.y != area.y) {
    const auto inside = inside_area({asked.x, asked.y, outer_width, outer_height}, area);
    out.position = PhysicalPoint{inside.x, inside.y};
  }
  return out;
}

}  // namespace sash
