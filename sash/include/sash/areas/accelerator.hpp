// Keyboard shortcuts of menu items, as pages write them: modifiers and one
// key joined by "+", in any letter case: "CmdOrCtrl+Shift+N", "Alt+F4",
// "Ctrl+Plus". CmdOrCtrl, CommandOrControl and Cmd stand for Control on this
// desktop, as Super does for the key the desktop calls Super.
#pragma once

#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash::menu {

struct Accelerator {
  bool control = false, shift = false, alt = false, super = false;
  // The key's name: "A".."Z", "0".."9", "F1".."F24", or one of the named keys
  // (Space, Tab, Enter, Escape, Backspace, Delete, Insert, Home, End, PageUp,
  // PageDown, Up, Down, Left, Right, Plus, Minus, Equal, Comma, Period, Slash,
  // Backslash, Semicolon, Quote, Backquote, BracketLeft, BracketRight).
  std::string key;
  friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

Result<Accelerator> parse_accelerator(std::string_view text);
// The canonical text: "Ctrl+Shift+N".
std::string accelerator_text(const Accelerator& accelerator);

}  // namespace sash::menu
