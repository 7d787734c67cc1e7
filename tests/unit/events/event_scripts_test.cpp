/*
 * Checks the text the native side produces for events: scripts and JSON literals in pure ASCII,
 * the rule for event names, and the name and payload of each window event listed. Everything is
 * compared as values in this process; no page or window is involved.
 */
#include <gtest/gtest.h>

#include "sash/events/event_name.hpp"
#include "sash/events/event_scripts.hpp"
#include "sash/events/window_event.hpp"

namespace sash::events {
namespace {

// What the scripts do in a page is run in a JavaScript engine by
// event_scripts_test.js. What an engine there cannot show: the values are
// written as JSON literals of ASCII alone, since older engines end a string
// literal at U+2028 and U+2029.
TEST(EventScripts, PageValuesAreAsciiJsonLiterals) {
  // The string is split after each \xA8 and \xA9 because a hex escape runs on through following
  // hex digits, and b and c are such digits.
  EXPECT_EQ(json_literal(Json("a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\"</script>")), R"("a\u2028b\u2029c\"</script>")");
  // A lone 0xFF byte is not valid UTF-8, so it comes out as the replacement character U+FFFD.
  EXPECT_EQ(json_literal(Json("\xFF")), R"("\ufffd")");
  for (const auto& s : {delivery_script("x", Json{{"k", "\xE2\x80\xA8')});"}}, {1, 2}),
                        listen_script("\xE2\x80\xA8", 1, EventTarget::window("\xE2\x80\xA9"), 2),
                        unlisten_script("\xE2\x80\xA8", 1)})
    for (const unsigned char c : s) EXPECT_LT(c, 0x80) << s;
}

TEST(EventName, AllowsOnlyTheNameCharacters) {
  for (const char* name : {"sash://resize", "a", "my-event_1:x/y"}) EXPECT_TRUE(check_event_name(name).ok()) << name;
  // The two bytes C3 A9 are one accented letter, so letters outside ASCII are refused, as is a
  // trailing newline.
  for (const char* name : {"", "a b", "a.b", "\"", "</script>", "\xC3\xA9", "a\n"}) {
    const auto checked = check_event_name(name);
    EXPECT_FALSE(checked.ok()) << name;
  }
  EXPECT_EQ(check_event_name("a b").error(),
            "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  EXPECT_EQ(check_event_name("").error(), "Event name must not be empty");
}

TEST(WindowEvents, NamesAndPayloads) {
  struct Row {
    WindowEvent event;
    const char* name;
    const char* payload;
  };
  const Row rows[] = {
      {resized({2400, 1600}), "sash://resize", R"({"width":2400,"height":1600})"},
      {moved({-5, 7}), "sash://move", R"({"x":-5,"y":7})"},
      {close_requested(), "sash://close-requested", "null"},
      {destroyed(), "sash://destroyed", "null"},
      {focused(), "sash://focus", "null"},
      {blurred(), "sash://blur", "null"},
      {scale_changed(2.0, {2400, 1600}), "sash://scale-change",
       R"({"scaleFactor":2.0,"size":{"width":2400,"height":1600}})"},
      {theme_changed(Theme::dark), "sash://theme-changed", R"("dark")"},
      {theme_changed(Theme::light), "sash://theme-changed", R"("light")"},
      {drag_entered({"/tmp/a b", "/x"}, {3, 4}), "sash://drag-enter",
       R"({"paths":["/tmp/a b","/x"],"position":{"x":3,"y":4}})"},
      {drag_moved({3, 4}), "sash://drag-over", R"({"position":{"x":3,"y":4}})"},
      {dropped({"/tmp/a b"}, {5, 6}), "sash://drag-drop", R"({"paths":["/tmp/a b"],"position":{"x":5,"y":6}})"},
      {drag_left(), "sash://drag-leave", "null"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.event.name, row.name);
    // Parsing the expected text compares values, so its spacing does not matter.
    EXPECT_EQ(row.event.payload, Json::parse(row.payload)) << row.name;
    // The flag must be true for the four drag names and false for the others, theme and scale
    // changes included.
    EXPECT_EQ(row.event.about_view, std::string_view(row.name).starts_with("sash://drag")) << row.name;
  }
}

}  // namespace
}  // namespace sash::events
