// Which keys the window answers when the page leaves them alone.
#include <gtest/gtest.h>

#include "sash/browser/browser_keys.hpp"

namespace sash {
namespace {

// One bit for each modifier, so that a table row can combine them: ctrl | shift is 1 | 2 = 3. The
// enum is unscoped so that the result converts to the int in Case.
enum Mods { none = 0, ctrl = 1, shift = 2, alt = 4, super = 8 };

// Modifiers must match exactly, not merely include the needed one: Ctrl+R reloads, Shift added to
// it bypasses the cache, and Super added to it gives no action.
TEST(BrowserKeys, Table) {
  using A = BrowserAction;
  struct Case {
    const char* key;
    int mods;
    BrowserAction expected;
  } cases[] = {
      {"F5", none, A::reload},
      {"r", ctrl, A::reload},
      {"r", ctrl | shift, A::reload_bypassing_cache},
      {"F5", ctrl, A::reload_bypassing_cache},
      {"F5", shift, A::reload_bypassing_cache},
      {"F5", alt, A::none},
      {"r", none, A::none},  // typing an r
      {"r", alt, A::none},
      {"Left", alt, A::back},
      {"Right", alt, A::forward},
      {"Left", none, A::none},  // moving the caret
      {"Left", ctrl | alt, A::none},
      {"f", ctrl, A::find},
      {"f", ctrl | shift, A::none},
      {"p", ctrl, A::print},
      {"Escape", none, A::stop},
      {"Escape", shift, A::none},
      {"XF86Back", none, A::back},
      {"XF86Forward", none, A::forward},
      {"XF86Reload", none, A::reload},
      {"XF86Stop", none, A::stop},
      {"r", ctrl | super, A::none},
      // Zoom and developer tools stay off.
      {"plus", ctrl, A::none},
      {"minus", ctrl, A::none},
      {"equal", ctrl, A::none},
      {"0", ctrl, A::none},
      {"F12", none, A::none},
      {"i", ctrl | shift, A::none},
      {"j", ctrl | shift, A::none},
      {"u", ctrl, A::none},
  };
  for (const auto& c : cases) {
    // The flags go in by position as ctrl, shift, alt, super. A swapped pair would still compile,
    // so keep this order in step with KeyPress.
    const KeyPress press{c.key, (c.mods & ctrl) != 0, (c.mods & shift) != 0, (c.mods & alt) != 0,
                         (c.mods & super) != 0};
    EXPECT_EQ(browser_action(press), c.expected) << c.key << " mods " << c.mods;
  }
}

}  // namespace
}  // namespace sash
