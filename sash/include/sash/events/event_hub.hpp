// Window events between the host, the event area and the pages: the host
// reports what happens to a window (WindowEventSink), the hub runs the
// delivery scripts in the pages whose listeners match.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sash/events/listener_registry.hpp"
#include "sash/events/window_event.hpp"
#include "sash/host/window_actions.hpp"
#include "sash/host/window_event_sink.hpp"

namespace sash {
namespace events {

class EventHub : public WindowEventSink {
 public:
  // Until actions are attached nothing is run in any page.
  void attach(WindowActions& actions) { actions_ = &actions; }

  // Registers a listener of `view` and its record in the page; `done` runs
  // once the record exists in the page, with the listener's identifier.
  void listen(const CallSource& view, const std::string& event, const EventTarget& target, std::uint32_t handler,
              std::function<void(std::uint32_t id)> done);
  void unlisten(const CallSource& view, const std::string& event, std::uint32_t id);
  // Delivers `payload` to the listeners of `event` that match one of `sent`.
  void emit(const std::string& event, const Json& payload, const std::vector<EventTarget>& sent);

  // Delivers `payload` to the listeners of `event` in the page of `view`
  // alone whose targets take an event of that view (its window, its web view).
  void emit_to_view(const CallSource& view, const std::string& event, const Json& payload);

  bool report(const CallSource& source, const WindowEvent& event) override;
  void forget_view(const CallSource& view) override;

  const ListenerRegistry& registry() const { return registry_; }

 private:
  ListenerRegistry registry_;
  WindowActions* actions_ = nullptr;
};

}  // namespace events
}  // namespace sash
