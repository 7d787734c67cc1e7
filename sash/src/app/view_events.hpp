// What the host reports about windows and views, as the application takes
// it: events go to the event hub, and a page that goes takes its listeners
// and its resources (images, menus) with it.
#pragma once

#include "sash/areas/resource_table.hpp"
#include "sash/events/event_hub.hpp"

namespace sash {

class ViewEvents : public WindowEventSink {
 public:
  ViewEvents(events::EventHub& hub, ResourceTable& resources) : hub_(hub), resources_(resources) {}

  bool report(const CallSource& source, const events::WindowEvent& event) override {
    return hub_.report(source, event);
  }
  void forget_view(const CallSource& view) override {
    hub_.forget_view(view);
    resources_.forget_view(view.webview_label);
  }

 private:
  events::EventHub& hub_;
  ResourceTable& resources_;
};

}  // namespace sash
