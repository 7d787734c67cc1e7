// Sizes and positions as pages receive them.
#pragma once

#include "sash/call.hpp"
#include "sash/host/window_queries.hpp"

namespace sash {

inline Json size_json(PhysicalSize size) { return {{"width", size.width}, {"height", size.height}}; }
inline Json position_json(PhysicalPosition position) { return {{"x", position.x}, {"y", position.y}}; }

}  // namespace sash
