// Links to schemes the view cannot show (mailto:, tel:, zoommtg:, ...) go to
// the program the desktop has for them, after the user agrees, and the page
// stays where it was. Through GIO's handler lookup and launch, never a shell.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace sash::gtk {

inline constexpr const char* kHandoffTitle = "Open link?";

// Asks over the view's window whether to open `address` with the desktop's
// program for `scheme`, and opens it when the user agrees; when no program
// handles the scheme, says so. One question per view at a time: a page that
// asks again while one is open is ignored.
void offer_to_desktop(WebKitWebView* view, const std::string& address, const std::string& scheme);

// For a view's decide-policy: a navigation or new window to such a scheme is
// ignored and offered to the desktop. True when it was.
bool hand_over_desktop_schemes(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);

}  // namespace sash::gtk
