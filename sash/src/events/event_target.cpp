/*
 * Converts event targets to and from their JSON form and decides whether a listener's target
 * matches those an event is sent to. The `kinds` table serves both directions, so a kind added
 * there is parsed and written alike, with has_label deciding whether a label goes with it.
 */
#include "sash/events/event_target.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace sash::events {
namespace {

using Kind = EventTarget::Kind;

constexpr std::array<std::pair<std::string_view, Kind>, 6> kinds = {{
    {"Any", Kind::any},
    {"AnyLabel", Kind::any_label},
    {"App", Kind::app},
    {"Window", Kind::window},
    {"Webview", Kind::webview},
    {"WebviewWindow", Kind::webview_window},
}};

bool has_label(Kind kind) { return kind != Kind::any && kind != Kind::app; }

}  // namespace

Result<EventTarget> parse_target(const Json& value) {
  if (!value.is_object()) return fail("a target must be an object with a `kind`");
  const auto kind = value.find("kind");
  if (kind == value.end() || !kind->is_string()) return fail("missing field `kind`");
  const std::string& name = kind->get_ref<const std::string&>();
  for (const auto& [text, k] : kinds) {
    if (text != name) continue;
    EventTarget target{k, {}};
    // A label given with `Any` or `App` is ignored and stays empty.
    if (has_label(k)) {
      const auto label = value.find("label");
      if (label == value.end() || !label->is_string()) return fail("missing field `label`");
      target.label = label->get<std::string>();
    }
    return target;
  }
  return fail("unknown variant `" + to_json_text(Json(name)) +
              "`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`");
}

Json target_json(const EventTarget& target) {
  for (const auto& [text, k] : kinds) {
    if (k != target.kind) continue;
    Json out = {{"kind", std::string(text)}};
    if (has_label(k)) out["label"] = target.label;
    return out;
  }
  return Json::object();
}

// `Any` on either side matches everything. `AnyLabel` matches by label alone: `AnyLabel` main
// meets `Window` main, but not `App`, which has no label. Otherwise kind and label must both
// agree, so `Window` main does not meet `Webview` main.
bool target_matches(const EventTarget& listener, const EventTarget& sent) {
  if (listener.kind == Kind::any || sent.kind == Kind::any) return true;
  if (listener.kind == Kind::any_label) return has_label(sent.kind) && sent.label == listener.label;
  if (sent.kind == Kind::any_label) return has_label(listener.kind) && listener.label == sent.label;
  return listener.kind == sent.kind && listener.label == sent.label;
}

// An empty list matches no listener, not even one for `Any`.
bool target_matches_any(const EventTarget& listener, const std::vector<EventTarget>& sent) {
  for (const auto& target : sent)
    if (target_matches(listener, target)) return true;
  return false;
}

}  // namespace sash::events
