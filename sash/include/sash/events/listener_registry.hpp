// The listeners every page has registered, by web view. The registry only
// keeps the records; the pages keep the callbacks.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sash/call.hpp"
#include "sash/events/event_target.hpp"

namespace sash::events {

// The listeners of one web view that an event reaches.
struct Delivery {
  std::string webview;
  std::vector<std::uint32_t> ids;  // in registration order
  friend bool operator==(const Delivery&, const Delivery&) = default;
};

class ListenerRegistry {
 public:
  // Records a listener of the page in `view`; returns its identifier, unique for the run.
  std::uint32_t add(const CallSource& view, std::string event, EventTarget target);
  // Removes a listener of the page in `view`; false when that page has none with this id and event.
  bool remove(std::string_view webview, std::string_view event, std::uint32_t id);
  // The page in this view is gone: its listeners go with it.
  void forget_view(std::string_view webview);

  // Every view with listeners of `event` that match one of `sent`, in the
  // order the views first registered a listener.
  std::vector<Delivery> deliveries(std::string_view event, const std::vector<EventTarget>& sent) const;
  // Whether a page shown in window `window` listens for `event` with a target among `sent`.
  bool window_listens(std::string_view window, std::string_view event, const std::vector<EventTarget>& sent) const;

 private:
  struct Listener {
    CallSource view;
    std::string event;
    EventTarget target;
    std::uint32_t id;
  };
  mutable std::mutex mutex_;
  std::vector<Listener> listeners_;  // in registration order
  std::uint32_t next_id_ = 0;
};

}  // namespace sash::events
