/*
 * Sends commands to the app, window and webview areas and compares the replies with known data.
 * The window and webview areas are built over a set of fake windows, while the app area gets its
 * package data directly. The helpers run, answer and refusal each send one command; answer and
 * refusal call as the view `main`, so a command without a label reads `main`. Commands that an
 * area does not take must come back as unrecognised, which run reports in a flag.
 */
#include <gtest/gtest.h>

#include "area_calls.hpp"
#include "fake_desktop.hpp"
#include "fake_windows.hpp"
#include "replies.hpp"
#include "sash/areas/builtin_areas.hpp"

namespace {

sash::PackageInfo package() {
  sash::PackageInfo p;
  p.name = "vornaset";
  p.version = sash::SemVer::parse("0.1.0-beta.2").value();
  return p;
}

// Comparing whole vectors fixes the order as well as the set, so an area that is added, dropped or
// moved fails here.
TEST(BuiltinAreas, AreRegisteredInOrderWithoutTray) {
  FakeWindows windows;
  sash::events::EventHub hub;
  FakeDesktop desktop;
  const auto areas = sash::make_builtin_areas({package(), "com.vornaset.app", {}}, {windows, windows, hub},
                                              {desktop.resources, desktop.decoder, desktop.menus});
  std::vector<std::string> names;
  for (const auto& area : areas) names.emplace_back(area->name());
  EXPECT_EQ(names, (std::vector<std::string>{"path", "event", "window", "webview", "app", "resources", "image", "menu"}));
}

TEST(AppArea, AnswersPackageIdentifierAndFrameworkVersion) {
  const auto app = sash::make_app_area(package(), "com.vornaset.app");
  EXPECT_EQ(answer(*app, "version"), "0.1.0-beta.2");
  EXPECT_EQ(answer(*app, "name"), "vornaset");
  EXPECT_EQ(answer(*app, "identifier"), "com.vornaset.app");
  // The package says 0.1.0-beta.2, so this value cannot be taken from the package.
  EXPECT_EQ(answer(*app, "framework_version"), "0.1.0");
  // Names are matched by exact case: `version` is answered above, `Version` is not recognised.
  for (const char* command : {"app_hide", "app_show", "set_app_theme", "default_window_icon", "Version"})
    EXPECT_FALSE(run(*app, command).recognised) << command;
}

TEST(WindowArea, GettersReadTheNamedWindowOrTheCallersOwn) {
  FakeWindows windows;
  // The second window differs from `main` in title, maximized state and theme, so a getter that
  // ignored the label would give a wrong value.
  windows.windows["second"].title = "Second";
  const auto area = sash::make_window_area(windows, windows);
  EXPECT_EQ(answer(*area, "title"), "Vornaset");
  EXPECT_EQ(answer(*area, "title", R"({"label": "second"})"), "Second");
  EXPECT_EQ(answer(*area, "inner_size"), sash::Json::parse(R"({"width": 2400, "height": 1600})"));
  EXPECT_EQ(answer(*area, "outer_size"), sash::Json::parse(R"({"width": 2400, "height": 1660})"));
  EXPECT_EQ(answer(*area, "inner_position"), sash::Json::parse(R"({"x": 10, "y": 40})"));
  EXPECT_EQ(answer(*area, "outer_position"), sash::Json::parse(R"({"x": 10, "y": 10})"));
  EXPECT_EQ(answer(*area, "scale_factor"), 2.0);
  EXPECT_EQ(answer(*area, "is_maximized"), true);
  EXPECT_EQ(answer(*area, "is_maximized", R"({"label": "second"})"), false);
  EXPECT_EQ(answer(*area, "is_focused"), true);
  EXPECT_EQ(answer(*area, "is_closable"), true);
  EXPECT_EQ(answer(*area, "is_always_on_top"), false);
  EXPECT_EQ(answer(*area, "theme"), "dark");
  EXPECT_EQ(answer(*area, "theme", R"({"label": "second"})"), "light");
  EXPECT_EQ(answer(*area, "get_all_windows"), sash::Json::parse(R"(["main", "second"])"));
  // Labels are matched by exact case too, and a label of the wrong type is an error rather than a
  // fall back to the caller's window.
  EXPECT_EQ(refusal(*area, "title", R"({"label": "Main"})"), "window Main not found");
  EXPECT_EQ(refusal(*area, "title", R"({"label": 1})"),
            "invalid args `label` for command `title`: invalid type: integer `1`, expected a string");
  // Uses run because refusal takes no source. Without a label the caller's own window is meant,
  // and here that window does not exist.
  const Outcome from_other = run(*area, "title", "{}", {"gone", "gone"});
  ASSERT_EQ(from_other.replies.size(), 1u);
  EXPECT_EQ(error_text(from_other.replies[0]), "window gone not found");
}

TEST(WindowArea, CommandsThatNeedTheWindowSystemAreNotPretended) {
  FakeWindows windows;
  const auto area = sash::make_window_area(windows, windows);
  // run adds a rejection of its own when a command is not recognised, so the flag is what counts
  // here, not the reply.
  for (const char* command : {"set_title", "close", "maximize", "start_dragging", "set_cursor_position"})
    EXPECT_FALSE(run(*area, command).recognised) << command;
}

TEST(WebviewArea, ListsAndMeasuresWebViews) {
  FakeWindows windows;
  // The fake already holds the view `main`, so `side` is listed second. The fields are label,
  // window label, position and size; {100, 0} is read back below as x 100, y 0.
  windows.webview_list.push_back({"side", "main", {100, 0}, {300, 1600}});
  const auto area = sash::make_webview_area(windows, windows);
  EXPECT_EQ(answer(*area, "get_all_webviews"),
            sash::Json::parse(R"([{"label": "main", "windowLabel": "main"}, {"label": "side", "windowLabel": "main"}])"));
  EXPECT_EQ(answer(*area, "webview_position", R"({"label": "side"})"), sash::Json::parse(R"({"x": 100, "y": 0})"));
  // Without a label this measures `main`, not the 300 by 1600 of `side`.
  EXPECT_EQ(answer(*area, "webview_size"), sash::Json::parse(R"({"width": 2400, "height": 1600})"));
  EXPECT_EQ(refusal(*area, "webview_size", R"({"label": "none"})"), "webview none not found");
  for (const char* command : {"print", "webview_close", "set_webview_zoom"})
    EXPECT_FALSE(run(*area, command).recognised) << command;
}

}  // namespace
