// Links to schemes the view cannot show (mailto:, tel:, zoommtg:, ...) go to
// the program the desktop has for them, after the user agrees, and the page
// stays where it was. Through GIO's handler lookup and launch, never a shell.
// Only a person's click or key in the top document raises the question, which
// shows a long address shortened, and a page whose question was turned down
// (or that was told no program opens its link) asks nothing for a few seconds.
#pragma once

#include <webkit2/webkit2.h>

namespace sash::gtk {

// For a view's decide-policy: a navigation or new window to such a scheme is
// ignored and, when the user led to it, offered to the desktop (one question
// per view at a time); one refused says why on standard error. True for such
// a scheme.
bool hand_over_desktop_schemes(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);

}  // namespace sash::gtk
