/*
 * Runs the program on GTK's main loop, from opening the display to the last window's end. Control
 * goes from init to run, which claims the single instance and then enters the loop; the ready
 * callback is the loop's first work. The engine is made with the first window and shared by later
 * ones. The label map owns the windows, while a second list keeps the order they were made in. The
 * loop ends when the callback fails or the last window is gone, and run returns that error or the
 * exit status.
 */
#include "gtk_host.hpp"

#include <gtk/gtk.h>

#include "base/translation.hpp"
#include "desktop/downloads.hpp"
#include "desktop/permission_prompts.hpp"
#include "desktop/single_instance.hpp"
#include "engine/web_engine.hpp"
#include "network/certificate_sources.hpp"
#include "network/client_certificates.hpp"
#include "sash/browser/browser_args.hpp"
#include "sash/events/event_hub.hpp"
#include "sash/host/gtk.hpp"
#include "window/app_window.hpp"
#include "window/automation.hpp"

namespace sash::gtk {

GtkHost::GtkHost(const Config& config, IconView default_icon, WebViewServices& services)
    : config_(config), default_icon_(default_icon), services_(services) {}

GtkHost::~GtkHost() = default;

Result<void> GtkHost::init() {
  // gtk_init sets the locale from the environment; the catalogue folder is ours.
  use_translations(program_locale_folder());
  prepare_network_process(config_);
  // Arguments are the program's own, never GTK's: pass none.
  if (!gtk_init_check(nullptr, nullptr))
    return fail("cannot open a display: no window system is reachable (is DISPLAY or WAYLAND_DISPLAY set?)");
  return {};
}

Result<int> GtkHost::run(std::function<Result<void>()> on_ready) {
  // A second launch hands over to the copy that runs and ends as a normal close.
  instance_ = SingleInstance::claim(config_.product_name, config_.identifier, user_profile_folder(config_),
                                    [this] { present(); });
  // Another copy has taken over: this run ends with status 0, without calling `on_ready` or
  // entering the loop.
  if (!instance_) return 0;
  // The ready event is the loop's first turn, before any window exists.
  struct Ready {
    GtkHost* host;
    std::function<Result<void>()> callback;
  };
  auto* ready = new Ready{this, std::move(on_ready)};
  g_idle_add_full(
      G_PRIORITY_HIGH,
      [](gpointer data) -> gboolean {
        auto* r = static_cast<Ready*>(data);
        // An error cannot travel back through the main loop, so it is kept in the host and
        // returned by run once gtk_main has ended.
        if (auto result = r->callback(); !result) {
          r->host->ready_error_ = Error{result.error()};
          gtk_main_quit();
        }
        return G_SOURCE_REMOVE;
      },
      ready, [](gpointer data) { delete static_cast<Ready*>(data); });
  gtk_main();
  if (ready_error_) return *ready_error_;
  return exit_status_;
}

Result<void> GtkHost::create_window(const WindowConfig& entry) {
  if (windows_.count(entry.label))
    return fail("a window with label `" + entry.label + "` already exists");
  // The engine stays even if making the window fails below, so a second try is already held to the
  // proxy of the first.
  if (!engine_) {
    auto engine = WebEngine::create(config_, entry, services_);
    if (!engine) return Error{engine.error()};
    engine_ = std::move(*engine);
    WebKitWebContext* context = engine_->context();
    save_downloads(context);
    remember_notification_answers(context);
    offer_client_certificates(context, certificate_folder(config_.identifier));
#ifdef SASH_AUTOMATION
    accept_automation(context, *this, config_);
#endif
  } else if (proxy_server(entry) != engine_->proxy()) {
    // The proxy belongs to the engine's network session, which all views share.
    return fail("window `" + entry.label + "` names the proxy " + proxy_server(entry).value_or("(none)") +
                " but the windows made before it use " + engine_->proxy().value_or("none") +
                "; every window must name the same proxyUrl");
  }
  auto window = AppWindow::create(*this, services_, config_, *engine_, entry, default_icon_);
  if (!window) return Error{window.error()};
  // Entered in the map and the order list only after creation succeeded, so a failed window leaves
  // its label free.
  AppWindow& made = *windows_.emplace(entry.label, std::move(*window)).first->second;
  order_.push_back(entry.label);
  menus_.window_made(made);
  return {};
}

AppWindow* GtkHost::window(const std::string& label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

void GtkHost::present() {
  if (order_.empty()) return;
  // The oldest window still open comes forward: with A and B made in that order and A closed, it
  // is B.
  if (AppWindow* first = window(order_.front()); first && first->gtk_window()) gtk_window_present(first->gtk_window());
}

// The label is taken by value because erasing the window may destroy the string the caller passed,
// and the order list still needs it afterwards.
void GtkHost::window_destroyed(std::string label) {
  const CallSource source{label, label};
  // The destroyed event is reported before the view is forgotten, while its source is still known
  // to the window events.
  services_.window_events().report(source, events::destroyed());
  menus_.window_gone(label);
  services_.window_events().forget_view(source);
  windows_.erase(label);
  std::erase(order_, label);
  if (windows_.empty()) {
    exit_status_ = 0;
    gtk_main_quit();
  }
}

std::unique_ptr<Host> make_host(App& app) {
  return std::make_unique<GtkHost>(app.context().config, app.context().default_window_icon, app);
}

}  // namespace sash::gtk
