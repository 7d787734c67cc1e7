// The web view area's developer tools toggle: only for a view whose window
// entry allows the tools, and never answered as done when it was refused.
#include <gtest/gtest.h>

#include "area_calls.hpp"
#include "fake_windows.hpp"

namespace {

TEST(DevtoolsToggle, TogglesOnlyViewsWhoseEntryAllowsTheTools) {
  FakeWindows windows;
  windows.webview_list[0].devtools = true;
  // The last field is the devtools flag. The view sits in the window `other`, so the refusal below
  // has to name the window and not the view's own label.
  windows.webview_list.push_back({"side", "other", {0, 0}, {10, 10}, false});
  const auto area = sash::make_webview_area(windows, windows);

  struct Case {
    const char* payload;
    const char* refusal;  // null: toggled
  };
  // A missing label and a null label both mean the caller's view, `main`, whereas a label of
  // another type is refused.
  const Case cases[] = {
      {"{}", nullptr},
      {R"({"label": "main"})", nullptr},
      {R"({"label": null})", nullptr},
      {R"({"label": "side"})",
       "the developer tools of webview side are disabled: its window `other` does not set `devtools` to true"},
      {R"({"label": "none"})", "webview none not found"},
      {R"({"label": true})",
       "invalid args `label` for command `internal_toggle_devtools`: invalid type: boolean `true`, expected a string"},
  };
  std::vector<std::string> expected_toggles;
  for (const Case& c : cases) {
    if (c.refusal) {
      EXPECT_EQ(refusal(*area, "internal_toggle_devtools", c.payload), c.refusal) << c.payload;
    } else {
      // Success is answered with JSON null.
      EXPECT_EQ(answer(*area, "internal_toggle_devtools", c.payload), nullptr) << c.payload;
      expected_toggles.push_back("main");
    }
  }
  // The three allowed cases give main, main, main. A refused call that still reached the host
  // would add an entry and fail here.
  EXPECT_EQ(windows.devtools_toggled, expected_toggles);
}

TEST(DevtoolsToggle, PassesTheHostsFailureOn) {
  FakeWindows windows;
  // The entry allows the tools, so the refusal can come only from the host's error, which must
  // reach the page word for word.
  windows.webview_list[0].devtools = true;
  windows.devtools_error = "the engine has no inspector";
  const auto area = sash::make_webview_area(windows, windows);
  EXPECT_EQ(refusal(*area, "internal_toggle_devtools"), "the engine has no inspector");
}

}  // namespace
