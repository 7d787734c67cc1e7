/*
 * Stores which view listens to which event and answers who should receive one. Every method locks
 * mutex_ and results are returned as copies, so callers can use them after the lock is released.
 * Listeners stay in the order they were added, which also orders the ids in each delivery.
 */
#include "sash/events/listener_registry.hpp"

#include <algorithm>

namespace sash::events {

std::uint32_t ListenerRegistry::add(const CallSource& view, std::string event, EventTarget target) {
  std::lock_guard lock(mutex_);
  // Identifiers are never reused within a run (0 is never one), so an old id
  // a page still holds cannot remove a newer listener.
  const std::uint32_t id = ++next_id_;
  listeners_.push_back({view, std::move(event), std::move(target), id});
  return id;
}

bool ListenerRegistry::remove(std::string_view webview, std::string_view event, std::uint32_t id) {
  std::lock_guard lock(mutex_);
  const auto found = std::find_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) {
    // The id alone is unique; checking the event and webview too keeps one page from removing
    // another page's listener.
    return l.id == id && l.event == event && l.view.webview_label == webview;
  });
  if (found == listeners_.end()) return false;
  listeners_.erase(found);
  return true;
}

void ListenerRegistry::forget_view(std::string_view webview) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&](const Listener& l) { return l.view.webview_label == webview; });
}

std::vector<Delivery> ListenerRegistry::deliveries(std::string_view event, const std::vector<EventTarget>& sent) const {
  std::lock_guard lock(mutex_);
  std::vector<Delivery> out;
  for (const auto& l : listeners_) {
    if (l.event != event || !target_matches_any(l.target, sent)) continue;
    auto view = std::find_if(out.begin(), out.end(), [&](const Delivery& d) { return d.webview == l.view.webview_label; });
    // Takes the iterator from insert, since growing `out` may invalidate older ones. Listeners 1
    // and 3 in webview a and 2 in b give a: 1, 3 and b: 2.
    if (view == out.end()) view = out.insert(out.end(), Delivery{l.view.webview_label, {}});
    view->ids.push_back(l.id);
  }
  return out;
}

bool ListenerRegistry::window_listens(std::string_view window, std::string_view event,
                                      const std::vector<EventTarget>& sent) const {
  std::lock_guard lock(mutex_);
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) {
    // This is the window the listener lives in, not the one its target names.
    return l.view.window_label == window && l.event == event && target_matches_any(l.target, sent);
  });
}

}  // namespace sash::events
