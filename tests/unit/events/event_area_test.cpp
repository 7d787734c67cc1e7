/*
 * Drives the event and window areas through the same entry a page's command takes: name, JSON
 * payload and calling view go in, and one reply comes out. The event area passes listeners and
 * events to a real hub, which is attached to fake windows that record each script they are told to
 * run. The tests therefore read two things, the reply to the command and the scripts in the fake.
 * Recording a listener runs a script as well, so the list is cleared before deliveries are
 * counted.
 */
#include <gtest/gtest.h>

#include "fake_windows.hpp"
#include "replies.hpp"
#include "sash/areas/builtin_areas.hpp"
#include "sash/events/event_scripts.hpp"

namespace {

class EventAreaTest : public testing::Test {
 protected:
  EventAreaTest() {
    hub.attach(windows);
    area = sash::make_event_area(hub);
    // The one fake serves as both arguments the window area takes, so its changes and the windows
    // it looks up stay in step.
    window_area = sash::make_window_area(windows, windows);
  }

  sash::Reply run(sash::Plugin& on, const std::string& command, const std::string& payload,
                  sash::CallSource source = {"main", "main"}) {
    Replies replies;
    sash::Invocation invocation;
    invocation.call.command = command;
    invocation.call.payload = sash::Json::parse(payload);
    invocation.source = source;
    // The resolver is a temporary and is gone when this statement ends. Unless the area kept a
    // copy, a command that forgot to answer has then already put its error into the replies, and
    // the count below also catches a second answer.
    EXPECT_TRUE(on.handle(invocation, sash::Resolver(replies.responder()))) << command;
    EXPECT_EQ(replies.got.size(), 1u) << command << " " << payload;
    // The empty reply is there for a failed expectation, which doesn't stop the test: without it,
    // the index would read past an empty list.
    return replies.got.empty() ? sash::Reply{} : replies.got[0];
  }

  // The order of these members matters. The areas are built on the hub and the windows, and the
  // hub is attached to the windows, so each must be destroyed before what it uses.
  FakeWindows windows;
  sash::events::EventHub hub;
  std::unique_ptr<sash::CommandArea> area, window_area;
};

TEST_F(EventAreaTest, ArgumentErrors) {
  struct Row {
    const char* command;
    const char* payload;
    const char* error;
  };
  // An empty payload lacks all the arguments of listen, and the message names event, so that one
  // is checked first. A handler must fit an unsigned 32-bit number: 4294967296 is one past the
  // largest and is refused as a value, as is -1, while the text "1" and 1.5 are refused as types.
  const Row table[] = {
      {"listen", "{}", "invalid args `event` for command `listen`: command listen missing required key event"},
      {"listen", R"({"event": 1})",
       "invalid args `event` for command `listen`: invalid type: integer `1`, expected a string"},
      {"listen", R"({"event": "a b", "target": {"kind": "Any"}, "handler": 1})",
       "invalid args `event` for command `listen`: Event name must include only alphanumeric characters, `-`, `/`, "
       "`:` and `_`."},
      {"listen", R"({"event": "x", "handler": 1})",
       "invalid args `target` for command `listen`: command listen missing required key target"},
      {"listen", R"({"event": "x", "target": {"kind": "Nope"}, "handler": 1})",
       "invalid args `target` for command `listen`: unknown variant `\"Nope\"`, expected one of `Any`, `AnyLabel`, "
       "`App`, `Window`, `Webview`, `WebviewWindow`"},
      {"listen", R"({"event": "x", "target": {"kind": "Any"}})",
       "invalid args `handler` for command `listen`: command listen missing required key handler"},
      {"listen", R"({"event": "x", "target": {"kind": "Any"}, "handler": -1})",
       "invalid args `handler` for command `listen`: invalid value: integer `-1`, expected u32"},
      {"listen", R"({"event": "x", "target": {"kind": "Any"}, "handler": 4294967296})",
       "invalid args `handler` for command `listen`: invalid value: integer `4294967296`, expected u32"},
      {"listen", R"({"event": "x", "target": {"kind": "Any"}, "handler": "1"})",
       "invalid args `handler` for command `listen`: invalid type: string \"1\", expected u32"},
      {"listen", R"({"event": "x", "target": {"kind": "Any"}, "handler": 1.5})",
       "invalid args `handler` for command `listen`: invalid type: floating point `1.5`, expected u32"},
      {"unlisten", R"({"event": "x"})",
       "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId"},
      {"emit", R"({"payload": 1})", "invalid args `event` for command `emit`: command emit missing required key event"},
      {"emit_to", R"({"event": "x"})",
       "invalid args `target` for command `emit_to`: command emit_to missing required key target"},
  };
  for (const auto& row : table) {
    EXPECT_EQ(error_text(run(*area, row.command, row.payload)), row.error) << row.command << " " << row.payload;
  }
  // A refused command must leave no trace, so not one of the rows may have run a script in a view.
  EXPECT_TRUE(windows.scripts.empty());
}

TEST_F(EventAreaTest, ListenAnswersTheIdEmitDeliversUnlistenStops) {
  const auto id = success_value(run(*area, "listen", R"({"event": "ping", "target": {"kind": "Any"}, "handler": 5})"));
  ASSERT_TRUE(id.is_number_unsigned());
  // Drops the script that recorded the listener, so the count below is of deliveries alone.
  windows.scripts.clear();
  EXPECT_EQ(success_value(run(*area, "emit", R"({"event": "ping", "payload": {"n": 1}})")), nullptr);
  ASSERT_EQ(windows.scripts.size(), 1u);
  EXPECT_EQ(windows.scripts[0].second,
            sash::events::delivery_script("ping", sash::Json{{"n", 1}}, {id.get<std::uint32_t>()}));
  // A payload left out reaches listeners as null.
  run(*area, "emit", R"({"event": "ping"})");
  // The list wasn't cleared after the first emit, so the second delivery stands at index 1.
  EXPECT_EQ(windows.scripts[1].second, sash::events::delivery_script("ping", nullptr, {id.get<std::uint32_t>()}));

  windows.scripts.clear();
  run(*area, "emit_to", R"({"event": "ping", "target": {"kind": "Window", "label": "second"}})");
  EXPECT_EQ(windows.scripts.size(), 1u);  // an Any listener hears events for every target
  // The id that listen answered is handed back here as eventId. Removing the listener runs a
  // script too, hence another clearing before the last emit.
  run(*area, "unlisten", sash::Json{{"event", "ping"}, {"eventId", id}}.dump());
  windows.scripts.clear();
  run(*area, "emit", R"({"event": "ping"})");
  EXPECT_TRUE(windows.scripts.empty());
}

TEST_F(EventAreaTest, EmitToReachesOnlyTheNamedTarget) {
  run(*area, "listen", R"({"event": "e", "target": {"kind": "Window", "label": "main"}, "handler": 1})");
  windows.scripts.clear();
  run(*area, "emit_to", R"({"event": "e", "target": {"kind": "Window", "label": "other"}})");
  // Neither event matches the listener: the first has its kind but another label, the second its
  // label but another kind.
  run(*area, "emit_to", R"({"event": "e", "target": {"kind": "Webview", "label": "main"}})");
  EXPECT_TRUE(windows.scripts.empty());
  // AnyLabel compares labels and ignores the kind, so the same listener now hears the event.
  run(*area, "emit_to", R"({"event": "e", "target": {"kind": "AnyLabel", "label": "main"}})");
  EXPECT_EQ(windows.scripts.size(), 1u);
}

TEST_F(EventAreaTest, WindowAreaTogglesMaximiseAndDestroys) {
  // With no label in the payload the command acts on the calling window, which is main by the
  // default source of run. A label that names no window is refused further down.
  EXPECT_EQ(success_value(run(*window_area, "internal_toggle_maximize", "{}")), nullptr);
  EXPECT_FALSE(windows.windows["main"].maximized);  // the fake starts maximised
  run(*window_area, "internal_toggle_maximize", "{}");
  EXPECT_TRUE(windows.windows["main"].maximized);
  EXPECT_EQ(error_text(run(*window_area, "internal_toggle_maximize", R"({"label": "none"})")), "window none not found");
  EXPECT_EQ(success_value(run(*window_area, "destroy", "{}")), nullptr);
  EXPECT_EQ(windows.destroyed, std::vector<std::string>{"main"});
  EXPECT_FALSE(window_area->page_script().empty());
}

}  // namespace
