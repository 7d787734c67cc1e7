/*
 * Maps a key press to a browser action. The modifiers are first folded into exact combinations,
 * then the key name is compared with each shortcut, and a press that matches nothing gives none.
 */
#include "sash/browser/browser_keys.hpp"

namespace sash {

BrowserAction browser_action(const KeyPress& p) {
  if (p.super) return BrowserAction::none;
  const std::string_view k = p.key;
  // Each flag also demands that the other modifiers are up, so Ctrl+Alt+r is not taken for Ctrl+r.
  const bool plain = !p.ctrl && !p.shift && !p.alt;
  const bool ctrl_only = p.ctrl && !p.shift && !p.alt;
  const bool ctrl_shift = p.ctrl && p.shift && !p.alt;
  const bool alt_only = p.alt && !p.ctrl && !p.shift;

  if (k == "F5") {
    if (plain) return BrowserAction::reload;
    // Ctrl+F5 and Shift+F5 both skip the cache, but Ctrl+Shift+F5 gives none.
    if (ctrl_only || (p.shift && !p.ctrl && !p.alt)) return BrowserAction::reload_bypassing_cache;
    return BrowserAction::none;
  }
  // The name is compared in lower case even with Shift held, so a press reported as "R" matches
  // nothing.
  if (k == "r") {
    if (ctrl_only) return BrowserAction::reload;
    if (ctrl_shift) return BrowserAction::reload_bypassing_cache;
    return BrowserAction::none;
  }
  if (k == "Left" && alt_only) return BrowserAction::back;
  if (k == "Right" && alt_only) return BrowserAction::forward;
  if (k == "f" && ctrl_only) return BrowserAction::find;
  if (k == "p" && ctrl_only) return BrowserAction::print;
  if (k == "Escape" && plain) return BrowserAction::stop;
  // The dedicated keys of multimedia keyboards, without modifiers.
  if (plain) {
    if (k == "XF86Back") return BrowserAction::back;
    if (k == "XF86Forward") return BrowserAction::forward;
    if (k == "XF86Reload" || k == "XF86Refresh") return BrowserAction::reload;
    if (k == "XF86Stop") return BrowserAction::stop;
    if (k == "XF86Search") return BrowserAction::find;
  }
  return BrowserAction::none;
}

}  // namespace sash
