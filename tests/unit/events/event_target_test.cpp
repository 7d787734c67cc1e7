/*
 * Checks the targets that say whom a listener hears and whom an event is sent to. They are read
 * from JSON, written back to JSON and matched against each other. Matching takes the listener's
 * target and the sent one: Any on either side matches, AnyLabel compares labels alone, and the
 * other kinds need the same kind and label.
 */
#include <gtest/gtest.h>

#include "sash/events/event_target.hpp"

namespace sash::events {
namespace {

using Kind = EventTarget::Kind;

TEST(EventTarget, ParsesEveryKindAndRoundTrips) {
  struct Row {
    const char* json;
    EventTarget expected;
  };
  // A label given with App is dropped, so it plays no part in comparisons. An empty label is
  // accepted, as long as the field is there and holds a string.
  const Row rows[] = {
      {R"({"kind": "Any"})", {Kind::any, ""}},
      {R"({"kind": "App", "label": "ignored"})", {Kind::app, ""}},
      {R"({"kind": "AnyLabel", "label": "main"})", {Kind::any_label, "main"}},
      {R"({"kind": "Window", "label": "main"})", {Kind::window, "main"}},
      {R"({"kind": "Webview", "label": ""})", {Kind::webview, ""}},
      {R"({"kind": "WebviewWindow", "label": "m\u2028"})", {Kind::webview_window, "m\xE2\x80\xA8"}},
  };
  for (const auto& row : rows) {
    const auto parsed = parse_target(Json::parse(row.json));
    // Stops at a failed parse, because the lines below read the parsed value.
    ASSERT_TRUE(parsed.ok()) << row.json << ": " << parsed.error();
    EXPECT_EQ(*parsed, row.expected) << row.json;
    // The round trip starts from the parsed target and not from the row's text, since the App
    // row's text has a label that parsing drops.
    EXPECT_EQ(*parse_target(target_json(*parsed)), *parsed) << row.json;
  }
}

TEST(EventTarget, RefusesWhatIsNoTarget) {
  // A field of the wrong type is reported as missing, so a kind of 1 reads the same as no kind.
  // The kind's case counts too: window in small letters is an unknown variant.
  const std::pair<const char*, const char*> rows[] = {
      {"null", "a target must be an object with a `kind`"},
      {R"("main")", "a target must be an object with a `kind`"},
      {R"({})", "missing field `kind`"},
      {R"({"kind": 1})", "missing field `kind`"},
      {R"({"kind": "Window"})", "missing field `label`"},
      {R"({"kind": "Window", "label": 5})", "missing field `label`"},
      {R"({"kind": "window", "label": "main"})",
       "unknown variant `\"window\"`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`"},
  };
  for (const auto& [json, message] : rows) {
    const auto parsed = parse_target(Json::parse(json));
    ASSERT_FALSE(parsed.ok()) << json;
    EXPECT_EQ(parsed.error(), message) << json;
  }
}

TEST(EventTarget, Matching) {
  const auto any = EventTarget::any();
  const auto window = EventTarget::window("main");
  const auto webview = EventTarget::webview("main");
  const auto webview_window = EventTarget::webview_window("main");
  const EventTarget any_label{Kind::any_label, "main"};
  const EventTarget other_label{Kind::any_label, "other"};
  const EventTarget app{Kind::app, ""};
  struct Row {
    EventTarget listener, sent;
    bool matches;
  };
  // AnyLabel works the same on either side, so window against any_label is true when the labels
  // agree. App has no label to compare and fails against any_label in both directions. A
  // webview_window listener doesn't hear an event for the window of the same label, because the
  // kinds differ.
  const Row rows[] = {
      {any, window, true},
      {window, any, true},
      {any, app, true},
      {window, window, true},
      {window, EventTarget::window("Main"), false},  // labels are compared exactly
      {window, webview, false},                      // same label, other kind
      {webview_window, window, false},
      {any_label, window, true},
      {any_label, webview, true},
      {any_label, app, false},
      {other_label, window, false},
      {window, any_label, true},
      {window, other_label, false},
      {app, any_label, false},
      {app, app, true},
      {any_label, any_label, true},
  };
  for (const auto& row : rows)
    EXPECT_EQ(target_matches(row.listener, row.sent), row.matches)
        << target_json(row.listener) << " <- " << target_json(row.sent);
  // One match in the list is enough. The empty list reaches nobody, not even a listener for Any.
  EXPECT_TRUE(target_matches_any(webview_window, {window, webview_window}));
  EXPECT_FALSE(target_matches_any(webview, {window, webview_window}));
  EXPECT_FALSE(target_matches_any(any, {}));
}

}  // namespace
}  // namespace sash::events
