/*
 * Checks which registered listeners an event reaches, and how they leave the registry again. The
 * tests fill a fresh registry through add, keep the identifiers it returns, and look for them in
 * what deliveries or window_listens answers for an event name and a list of targets. Where that
 * list comes from window_event_targets, the choice of targets is tested together with the
 * registry's matching; the removal tests pass the any target directly.
 */
#include <gtest/gtest.h>

#include "sash/events/listener_registry.hpp"
#include "sash/events/window_event.hpp"

namespace sash::events {
namespace {

const CallSource kMain{"main", "main"};
const CallSource kSecond{"second", "second"};

TEST(ListenerRegistry, DeliversOnlyToMatchingListenersGroupedByView) {
  ListenerRegistry registry;
  const auto a = registry.add(kMain, "sash://resize", EventTarget::window("main"));
  const auto b = registry.add(kSecond, "sash://resize", EventTarget::any());
  const auto c = registry.add(kMain, "sash://resize", EventTarget::webview_window("main"));
  registry.add(kMain, "sash://move", EventTarget::window("main"));            // another event
  registry.add(kMain, "sash://resize", EventTarget::window("second"));        // another window
  registry.add(kSecond, "sash://resize", EventTarget::webview("main"));       // a view target: not a window event
  const auto event = resized({10, 20});
  // Identifiers a and c belong to one view, so they share one Delivery, in the order they were
  // added; b matches through its any target.
  EXPECT_EQ(registry.deliveries(event.name, window_event_targets(kMain, event)),
            (std::vector<Delivery>{{"main", {a, c}}, {"second", {b}}}));
  EXPECT_TRUE(registry.deliveries("sash://focus", window_event_targets(kMain, event)).empty());
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
}

// The counterpart of the resize case above: the same kind of view target is matched here because
// window_event_targets gives a different list for a drop.
TEST(ListenerRegistry, FileDragsReachWebViewTargetsToo) {
  ListenerRegistry registry;
  const auto id = registry.add(kSecond, "sash://drag-drop", EventTarget::webview("main"));
  const auto event = dropped({"/tmp/a b"}, {1, 2});
  EXPECT_EQ(registry.deliveries(event.name, window_event_targets(kMain, event)),
            (std::vector<Delivery>{{"second", {id}}}));
}

TEST(ListenerRegistry, OnlyTheOwningPageRemovesAListener) {
  ListenerRegistry registry;
  const auto id = registry.add(kMain, "sash://focus", EventTarget::any());
  // View, event name and identifier must all match. The two refusals come before the successful
  // removal, since afterwards the call fails whatever its arguments.
  EXPECT_FALSE(registry.remove("second", "sash://focus", id));
  EXPECT_FALSE(registry.remove("main", "sash://blur", id));
  EXPECT_TRUE(registry.remove("main", "sash://focus", id));
  EXPECT_FALSE(registry.remove("main", "sash://focus", id));
  EXPECT_TRUE(registry.deliveries("sash://focus", {EventTarget::any()}).empty());
  // Identifiers are not handed out again.
  EXPECT_GT(registry.add(kMain, "sash://focus", EventTarget::any()), id);
}

TEST(ListenerRegistry, ForgettingAViewDropsOnlyItsListeners) {
  ListenerRegistry registry;
  registry.add(kMain, "x", EventTarget::any());
  const auto kept = registry.add(kSecond, "x", EventTarget::any());
  registry.forget_view("main");
  EXPECT_EQ(registry.deliveries("x", {EventTarget::any()}), (std::vector<Delivery>{{"second", {kept}}}));
}

TEST(ListenerRegistry, AWindowListensOnlyThroughItsOwnPages) {
  ListenerRegistry registry;
  const auto event = close_requested();
  const auto targets = window_event_targets(kMain, event);
  // A page in another window listening for main's close does not hold it.
  registry.add(kSecond, event.name, EventTarget::window("main"));
  EXPECT_FALSE(registry.window_listens("main", event.name, targets));
  // main's page listening for another window's close does not either.
  registry.add(kMain, event.name, EventTarget::window("second"));
  // Holding the close takes both conditions at once: the listener belongs to a page of main, and
  // its target is among the event's targets.
  EXPECT_FALSE(registry.window_listens("main", event.name, targets));
  const auto id = registry.add(kMain, event.name, EventTarget::window("main"));
  EXPECT_TRUE(registry.window_listens("main", event.name, targets));
  EXPECT_FALSE(registry.window_listens("main", "sash://destroyed", targets));
  registry.remove("main", event.name, id);
  EXPECT_FALSE(registry.window_listens("main", event.name, targets));
}

}  // namespace
}  // namespace sash::events
