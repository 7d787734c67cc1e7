/*
 * Builds the events a native window reports, each with a prefixed name, a JSON payload and the
 * about_view flag, and works out the targets they are sent to. The builders all go through
 * event(), so the prefix is added in one place. Only the four drag events set about_view, which
 * window_event_targets reads later.
 */
#include "sash/events/window_event.hpp"

#include "sash/events/event_name.hpp"

namespace sash::events {
namespace {

Json size_json(PhysicalSize size) { return {{"width", size.width}, {"height", size.height}}; }
Json position_json(PhysicalPosition position) { return {{"x", position.x}, {"y", position.y}}; }

// Events without details carry a JSON null payload.
WindowEvent event(std::string_view name, Json payload = nullptr, bool about_view = false) {
  return {window_event_name(name), std::move(payload), about_view};
}

}  // namespace

WindowEvent resized(PhysicalSize size) { return event("resize", size_json(size)); }
WindowEvent moved(PhysicalPosition position) { return event("move", position_json(position)); }
WindowEvent close_requested() { return event("close-requested"); }
WindowEvent destroyed() { return event("destroyed"); }
WindowEvent focused() { return event("focus"); }
WindowEvent blurred() { return event("blur"); }

WindowEvent scale_changed(double scale_factor, PhysicalSize size) {
  return event("scale-change", {{"scaleFactor", scale_factor}, {"size", size_json(size)}});
}

// Any theme other than dark is reported as `light`.
WindowEvent theme_changed(Theme theme) { return event("theme-changed", theme == Theme::dark ? "dark" : "light"); }

WindowEvent drag_entered(const std::vector<std::string>& paths, PhysicalPosition position) {
  return event("drag-enter", {{"paths", paths}, {"position", position_json(position)}}, true);
}

WindowEvent drag_moved(PhysicalPosition position) {
  return event("drag-over", {{"position", position_json(position)}}, true);
}

WindowEvent dropped(const std::vector<std::string>& paths, PhysicalPosition position) {
  return event("drag-drop", {{"paths", paths}, {"position", position_json(position)}}, true);
}

WindowEvent drag_left() { return event("drag-leave", nullptr, true); }

std::vector<EventTarget> window_event_targets(const CallSource& source, const WindowEvent& event) {
  std::vector<EventTarget> targets = {EventTarget::window(source.window_label),
                                      EventTarget::webview_window(source.window_label)};
  // A resize reaches `Window` and `WebviewWindow` listeners for the label, but not `Webview` ones;
  // a drag-drop reaches all three. An `AnyLabel` listener with the window's label gets both.
  if (event.about_view) targets.push_back(EventTarget::webview(source.webview_label));
  return targets;
}

}  // namespace sash::events
