/*
 * Decides the size of a popup window. A request over 100 in width or height is kept and gets no
 * position; a smaller one gets a default size, shrunk to the area and centred in it.
 */
#include "sash/browser/popup_placement.hpp"

#include <algorithm>

namespace sash {
namespace {

constexpr std::int64_t kEngineFloor = 100;
constexpr std::int64_t kDefaultWidth = 800, kDefaultHeight = 600;

}  // namespace

PopupPlacement place_popup(const PhysicalRect& asked, const PhysicalRect& area) {
  if (asked.width > kEngineFloor || asked.height > kEngineFloor) return {asked.width, asked.height, std::nullopt};
  const auto fit = [](std::int64_t wanted, std::int64_t room) { return room > 0 ? std::min(wanted, room) : wanted; };
  // In a 1920x1080 area at 0,0 this gives 800x600 at 560,240; a side with no room keeps its
  // default.
  PopupPlacement out{fit(kDefaultWidth, area.width), fit(kDefaultHeight, area.height), std::nullopt};
  if (area.width > 0 && area.height > 0)
    out.position = PhysicalPoint{area.x + (area.width - out.width) / 2, area.y + (area.height - out.height) / 2};
  return out;
}

}  // namespace sash
