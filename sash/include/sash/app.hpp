// The application: its builder, its central record, and the start-up sequence
// that turns a builder and a context into a running program.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sash/app/context.hpp"
#include "sash/app/context_thread.hpp"
#include "sash/dispatch/dispatch.hpp"
#include "sash/host/host.hpp"
#include "sash/app/invoke_key.hpp"
#include "sash/plugin.hpp"

namespace sash {

class Builder {
 public:
  // Draws the run's invoke key; a random source that fails is fatal.
  explicit Builder(const RandomSource& random = system_random);

  // Appends a plugin; one with the same name replaces the earlier entry.
  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& invoke_handler(CommandHandler handler);

  const std::string& invoke_key() const { return invoke_key_; }

 private:
  friend class App;
  std::string invoke_key_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler commands_ = [](Invocation&, const Resolver&) { return false; };
};

class AppCore;  // the parts behind the services, in src/app

// The central record: the context, the plugins, the dispatcher and the services
// that every web view gets. Lives for the whole run.
class App : public WebViewServices {
 public:
  App(Builder builder, Context context);
  ~App() override;

  const Context& context() const { return context_; }
  const std::string& invoke_key() const { return invoke_key_; }

  // Registers the built-in areas and runs every plugin's set-up, in order.
  // `windows` answers the window area's questions about live windows and
  // `actions` does what the window and event areas ask of them; `images`
  // decodes image files for the image area; `menus` shows the menu area's menus.
  Result<void> setup(class WindowQueries& windows, class WindowActions& actions, const class ImageDecoder& images,
                     class MenuDisplay& menus);

  // Creates every window of the configuration whose `create` flag is set.
  Result<void> create_windows(Host& host);

  Result<std::string> first_address(const WindowConfig& entry) override;
  std::string window_origin(const WindowConfig& entry) override;
  std::vector<PageScript> page_scripts(const CallSource& view) override;
  HttpResponse serve_private_origin(const std::string& window_origin, const HttpRequest& request) override;
  void serve_endpoint(const CallSource& view, HttpRequest request,
                      std::function<void(HttpResponse)> respond) override;
  bool endpoint_reads_body(const CallSource& view, const HttpRequest& head) override;
  void receive_message(const CallSource& view, const std::string& text, const Url& page,
                       std::function<void(MessageAnswer)> answer) override;
  BridgeTransport bridge_transport() override;
  void receive_reply_call(const CallSource& view, std::string_view record,
                          std::optional<std::span<const std::uint8_t>> bytes, const Url& page,
                          std::function<void(std::string answer)> answer) override;
  bool allow_navigation(const CallSource& view, std::string_view address) override;
  void page_load(const CallSource& view, const Url& url, bool finished) override;
  bool is_app_page(const Url& page) override;
  WindowEventSink& window_events() override;

 private:
  Context context_;
  AppOrigins app_origins_;
  std::string invoke_key_;
  std::unique_ptr<AppCore> core_;
};

// Failures that only tests inject, to see each fatal path end as it should.
struct StartupSeams {
  ThreadStarter start_thread = start_system_thread;
};

using ContextFactory = std::function<Result<Context>()>;
using HostFactory = std::function<std::unique_ptr<Host>(App&)>;

// Builds the context on its own thread, builds the application, runs the
// event loop and creates the windows when it is ready. Returns the exit
// status; every fatal error ends the process with status 101 instead.
int run(Builder builder, const ContextFactory& make_context, const HostFactory& make_host,
        const StartupSeams& seams = {});

}  // namespace sash
