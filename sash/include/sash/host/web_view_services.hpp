// What the core offers every web view a host makes: its first address,
// scripts, the private origin, the bridge's transports, navigation checks, and
// where window events go. The core implements it; the host calls it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sash/bridge/posted_message.hpp"
#include "sash/bridge/posted_message_reply.hpp"
#include "sash/bytes.hpp"
#include "sash/call.hpp"
#include "sash/config/config.hpp"
#include "sash/host/window_event_sink.hpp"
#include "sash/result.hpp"
#include "sash/util/http.hpp"

namespace sash {

// What a page that posted a message gets back, once: the reply for its reply
// function, an error for its console (the message could not be read), or
// both (a call whose record could not be read, rejected). A host that can
// only run scripts in the page writes them with bridge::console_error_script
// and bridge::reply_script, in that order.
struct MessageAnswer {
  std::optional<bridge::ConsoleError> console;
  std::optional<bridge::PageReply> reply;
};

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
  // Whether the body of an endpoint request matters, judged on its head alone
  // (method, address, headers): not for a call the permission rule refuses,
  // nor for a request refused for its head. The host reads the body only
  // when it matters, and otherwise serves the request with none: a page may
  // send far more than it may have read.
  virtual bool endpoint_reads_body(const CallSource& view, const HttpRequest& head) = 0;
  // A message a page posted; `answer` runs once, possibly later, on any thread,
  // unless the call is never answered (a wrong invoke key).
  virtual void receive_message(const CallSource& view, const std::string& text, const Url& page,
                               std::function<void(MessageAnswer)> answer) = 0;
  // The transport the page scripts use; with script replies the host serves
  // receive_reply_call.
  virtual BridgeTransport bridge_transport() = 0;
  // A call that came as a script message: its record text, its bytes when the
  // payload is bytes (read during the call only, and copied only once the
  // call may go ahead: a page that may not make it never has them copied),
  // and the posting frame's address. `answer` runs exactly once, possibly
  // later, on any thread, with the reply's text for the page (see
  // sash/bridge/script_reply.hpp).
  virtual void receive_reply_call(const CallSource& view, std::string_view record,
                                  std::optional<std::span<const std::uint8_t>> bytes, const Url& page,
                                  std::function<void(std::string answer)> answer) = 0;
  // Whether a view may go to `address`, the engine's text of the target. An
  // address that does not parse is refused.
  virtual bool allow_navigation(const CallSource& view, std::string_view address) = 0;
  virtual void page_load(const CallSource& view, const Url& url, bool finished) = 0;
  // Whether a top document at `page` is the application's own: a local page
  // (the private origin) or one of a configured window address's origins.
  // Any other is another site, and the host shows the user whose it is.
  virtual bool is_app_page(const Url& page) = 0;
  // Where the host reports what happens to windows and views.
  virtual WindowEventSink& window_events() = 0;
};

}  // namespace sash
