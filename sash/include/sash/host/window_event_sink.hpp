// How the host tells the core what happens to its windows and views. The core
// implements it (the event hub); the host calls it on the loop's thread.
#pragma once

#include "sash/call.hpp"

namespace sash {

namespace events {
struct WindowEvent;  // sash/events/window_event.hpp: made with its constructors there
}  // namespace events

class WindowEventSink {
 public:
  virtual ~WindowEventSink() = default;
  // Delivers the event to every matching listener. Answers whether a page
  // shown in this window listens for it targeting this window (which is what
  // holds a close).
  virtual bool report(const CallSource& source, const events::WindowEvent& event) = 0;
  // The page in this view is gone (a new document, the page closed its view,
  // its web process ended): its listeners must not be kept.
  virtual void forget_view(const CallSource& view) = 0;
};

}  // namespace sash
