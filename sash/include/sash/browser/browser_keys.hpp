// The keys a browser window answers itself when the page leaves them alone.
#pragma once

#include <string_view>

namespace sash {

enum class BrowserAction { none, reload, reload_bypassing_cache, back, forward, find, print, stop };

// One key press: `key` is the key's name as the X keyboard names it, in its
// unshifted form ("r", "F5", "Left", "Escape", "XF86Back").
struct KeyPress {
  std::string_view key;
  bool ctrl = false, shift = false, alt = false, super = false;
};

// What the window does with a key the page did not take. Zoom and developer
// tool keys are not browser actions here: the window keeps them off.
BrowserAction browser_action(const KeyPress& press);

}  // namespace sash
