// The engine host: the only part of Sash that talks to a window system and a
// web engine. The headers of this folder are all of its contract: what a host
// implements (Host, WindowQueries, WindowActions, MenuDisplay, ImageDecoder)
// and what the core offers it (WebViewServices, WindowEventSink). A host for
// another engine is one more folder that implements them;
// docs/windows-host.md gives each call's WebView2 counterpart.
#pragma once

#include <functional>

#include "sash/config/config.hpp"
#include "sash/host/image_decoder.hpp"
#include "sash/host/menu_display.hpp"
#include "sash/host/web_view_services.hpp"
#include "sash/host/window_actions.hpp"
#include "sash/host/window_event_sink.hpp"
#include "sash/host/window_queries.hpp"
#include "sash/result.hpp"

namespace sash {

class Host {
 public:
  virtual ~Host() = default;
  // Connects to the window system and makes the event loop on this thread.
  virtual Result<void> init() = 0;
  // Runs the loop until the last window is gone; `on_ready` runs first, inside
  // the loop, before any window exists. Returns the exit status, or the error
  // of `on_ready`, which ends the loop.
  virtual Result<int> run(std::function<Result<void>()> on_ready) = 0;
  // Makes a window and its web view from an entry (on the loop's thread).
  virtual Result<void> create_window(const WindowConfig& entry) = 0;
  // What the window area may ask about the live windows.
  virtual WindowQueries& window_queries() = 0;
  // What the window and event areas may do to the live windows.
  virtual WindowActions& window_actions() = 0;
  // The platform's image loader, for the image area.
  virtual const ImageDecoder& image_decoder() const = 0;
  // Menu bars and context menus, for the menu area.
  virtual MenuDisplay& menu_display() = 0;
};

}  // namespace sash
