// The engine host: the only part of Sash that talks to a window system and a
// web engine. The core hands it values and gets values back through
// WebViewServices; a host for another engine is one more implementation.
//
// The interface is shaped so that a WebView2 host on Windows is the one new
// part there; docs/windows-host.md gives each call's WebView2 counterpart.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sash/bridge/posted_message.hpp"
#include "sash/bridge/posted_message_reply.hpp"
#include "sash/call.hpp"
#include "sash/config/config.hpp"
#include "sash/util/http.hpp"
#include "sash/result.hpp"

namespace sash {

class WindowQueries;    // sash/areas/window_queries.hpp
class WindowActions;    // sash/areas/window_actions.hpp
class WindowEventSink;  // sash/events/event_hub.hpp
class ImageDecoder;     // sash/areas/image.hpp
class MenuDisplay;      // sash/areas/menu_display.hpp

// What a page that posted a message gets back, once: the reply for its reply
// function, or an error for its console. A host that can only run scripts in
// the page writes them with bridge::reply_script and bridge::console_error_script.
using MessageAnswer = std::variant<bridge::PageReply, bridge::ConsoleError>;

struct PageScript {
  std::string source;
  bool all_frames = false;  // every frame, or the top-level document only
};

// What the core offers every web view the host makes.
class WebViewServices {
 public:
  virtual ~WebViewServices() = default;
  // The address a new view opens first ("data" addresses are refused).
  virtual Result<std::string> first_address(const WindowConfig& entry) = 0;
  // The origin that private-origin responses allow, fixed when the view is made.
  virtual std::string window_origin(const WindowConfig& entry) = 0;
  // Scripts run in every new document, in this order, before the page's own.
  virtual std::vector<PageScript> page_scripts(const CallSource& view) = 0;
  // The private origin: a request in, its response out.
  virtual HttpResponse serve_private_origin(const std::string& window_origin, const HttpRequest& request) = 0;
  // The bridge endpoint: `respond` runs exactly once, possibly later, on any thread.
  virtual void serve_endpoint(const CallSource& view, HttpRequest request,
                              std::function<void(HttpResponse)> respond) = 0;
  // A message a page posted; `answer` runs once, possibly later, on any thread,
  // unless the call is never answered (a wrong invoke key).
  virtual void receive_message(const CallSource& view, const std::string& text, const Url& page,
                               std::function<void(MessageAnswer)> answer) = 0;
  // The transport the page scripts use; with script replies the host serves
  // receive_reply_call.
  virtual BridgeTransport bridge_transport() = 0;
  // A call that came as a script message: its record text, its bytes when the
  // payload is bytes, and the posting frame's address. `answer` runs exactly
  // once, possibly later, on any thread, with the reply's text for the page
  // (see sash/bridge/script_reply.hpp).
  virtual void receive_reply_call(const CallSource& view, std::string_view record, std::optional<Bytes> bytes,
                                  const Url& page, std::function<void(std::string answer)> answer) = 0;
  // Whether a view may go to `address`, the engine's text of the target. An
  // address that does not parse is refused.
  virtual bool allow_navigation(const CallSource& view, std::string_view address) = 0;
  virtual void page_load(const CallSource& view, const Url& url, bool finished) = 0;
  // Where the host reports what happens to windows and views.
  virtual WindowEventSink& window_events() = 0;
};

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
