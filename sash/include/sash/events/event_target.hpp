// Whom an event is for, and whom a listener listens to. Pages name targets as
// {"kind": "Any"}, {"kind": "AnyLabel", "label": ...}, {"kind": "App"},
// {"kind": "Window" | "Webview" | "WebviewWindow", "label": ...}.
#pragma once

#include <string>
#include <vector>

#include "sash/call.hpp"
#include "sash/result.hpp"

namespace sash::events {

struct EventTarget {
  enum class Kind { any, any_label, app, window, webview, webview_window };
  Kind kind = Kind::any;
  std::string label;  // empty for any and app
  friend bool operator==(const EventTarget&, const EventTarget&) = default;

  static EventTarget any() { return {}; }
  static EventTarget window(std::string label) { return {Kind::window, std::move(label)}; }
  static EventTarget webview(std::string label) { return {Kind::webview, std::move(label)}; }
  static EventTarget webview_window(std::string label) { return {Kind::webview_window, std::move(label)}; }
};

// The target a page sent, or the reason it is not one (without the argument prefix).
Result<EventTarget> parse_target(const Json& value);
Json target_json(const EventTarget& target);

// Does a listener with target `listener` receive an event sent to `sent`?
// An Any on either side matches everything; AnyLabel matches every target
// with that label; otherwise kind and label must both be equal.
bool target_matches(const EventTarget& listener, const EventTarget& sent);
// True when the listener matches any of `sent`.
bool target_matches_any(const EventTarget& listener, const std::vector<EventTarget>& sent);

}  // namespace sash::events
