/*
 * Checks the hub that keeps the listeners of all views and turns events into scripts. A listener
 * belongs to the view that asked for it and carries a target, and both matter: the target decides
 * whether an event is delivered, the view decides where its script runs. Reporting a window event
 * also returns whether the window's own page listens for it, which is what lets a page hold a
 * close. The fake windows keep each script with the label of its view.
 */
#include <gtest/gtest.h>

#include "fake_windows.hpp"
#include "sash/events/event_hub.hpp"
#include "sash/events/event_scripts.hpp"

namespace sash::events {
namespace {

class EventHubTest : public testing::Test {
 protected:
  EventHubTest() {
    // A second window with its own view lets the tests tell a listener in the window's own page
    // from one elsewhere.
    windows.windows["second"] = {};
    windows.webview_list.push_back({"second", "second", {}, {}});
    hub.attach(windows);
  }
  std::uint32_t listen(const CallSource& view, const std::string& event, EventTarget target, std::uint32_t handler) {
    // The id has to arrive before the call to the hub returns, because the callback writes to this
    // local by reference. The 0 at the end is used after a failed expectation.
    std::optional<std::uint32_t> got;
    hub.listen(view, event, target, handler, [&](std::uint32_t id) { got = id; });
    EXPECT_TRUE(got.has_value());
    return got.value_or(0);
  }

  FakeWindows windows;
  EventHub hub;
};

TEST_F(EventHubTest, ListeningRunsTheRecordScriptInTheCallersViewBeforeAnswering) {
  std::vector<std::string> order;
  hub.listen({"main", "main"}, "sash://focus", EventTarget::any(), 9, [&](std::uint32_t) {
    // Counting the scripts inside the callback proves the order: by the time a page learns its id,
    // the listener's record has been written in its view.
    order.push_back("answered after " + std::to_string(windows.scripts.size()) + " script");
  });
  ASSERT_EQ(windows.scripts.size(), 1u);
  EXPECT_EQ(windows.scripts[0].first, "main");
  EXPECT_EQ(order, std::vector<std::string>{"answered after 1 script"});
  EXPECT_NE(windows.scripts[0].second.find("window['_9']"), std::string::npos);
}

TEST_F(EventHubTest, AnEventRunsAScriptOnlyInViewsWithMatchingListeners) {
  const auto in_main = listen({"main", "main"}, "sash://resize", EventTarget::window("main"), 1);
  // This listener sits in another view, but its Any target matches an event about main, so both
  // views get a script, each with its own listener's id.
  const auto in_second = listen({"second", "second"}, "sash://resize", EventTarget::any(), 2);
  listen({"second", "second"}, "sash://move", EventTarget::any(), 3);
  windows.scripts.clear();

  // main's own page listens for it: the answer says so.
  EXPECT_TRUE(hub.report({"main", "main"}, resized({100, 50})));
  ASSERT_EQ(windows.scripts.size(), 2u);
  EXPECT_EQ(windows.scripts[0], std::make_pair(std::string("main"),
                                               delivery_script("sash://resize", resized({100, 50}).payload, {in_main})));
  EXPECT_EQ(windows.scripts[1], std::make_pair(std::string("second"),
                                               delivery_script("sash://resize", resized({100, 50}).payload, {in_second})));

  // drag-over comes with every pointer move: no listener, no script at all.
  windows.scripts.clear();
  hub.report({"main", "main"}, drag_moved({1, 1}));
  // The listeners for resize and move are still there, but the event's name has to match as well
  // as the target.
  hub.report({"main", "main"}, focused());
  EXPECT_TRUE(windows.scripts.empty());
}

TEST_F(EventHubTest, ACloseIsHeldOnlyByTheWindowsOwnPage) {
  listen({"second", "second"}, "sash://close-requested", EventTarget::window("main"), 1);
  // Delivery and the returned answer are separate: second receives the event, but a listener in
  // another window's page can't hold the close of main.
  EXPECT_FALSE(hub.report({"main", "main"}, close_requested()));
  EXPECT_EQ(windows.scripts.back().first, "second");  // still delivered there
  listen({"main", "main"}, "sash://close-requested", EventTarget::window("main"), 2);
  EXPECT_TRUE(hub.report({"main", "main"}, close_requested()));
  // Forgetting a view drops its listeners, so a page that has gone no longer holds its window
  // open.
  hub.forget_view({"main", "main"});
  EXPECT_FALSE(hub.report({"main", "main"}, close_requested()));
}

TEST_F(EventHubTest, UnlistenRemovesTheRecordAndStopsDelivery) {
  const auto id = listen({"main", "main"}, "custom", EventTarget::any(), 1);
  hub.unlisten({"main", "main"}, "custom", id);
  EXPECT_EQ(windows.scripts.back().second, unlisten_script("custom", id));
  windows.scripts.clear();
  hub.emit("custom", 1, {EventTarget::any()});
  EXPECT_TRUE(windows.scripts.empty());
}

TEST(EventHub, WithoutActionsAnswersAndRunsNothing) {
  EventHub hub;
  std::optional<std::uint32_t> got;
  hub.listen({"main", "main"}, "x", EventTarget::any(), 1, [&](std::uint32_t id) { got = id; });
  EXPECT_TRUE(got.has_value());
  // The listener was recorded although no windows are attached, so the answer is still true while
  // no script can run.
  EXPECT_TRUE(hub.report({"main", "main"}, WindowEvent{"x", nullptr, false}));
}

}  // namespace
}  // namespace sash::events
