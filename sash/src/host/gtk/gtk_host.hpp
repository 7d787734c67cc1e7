// The WebKitGTK host: windows are GtkWindows, web views WebKitWebViews. It
// owns the engine and the windows, starts and ends the run, and attaches to
// the engine what serves every view: downloads, notification answers, client
// certificates and, in testing builds, WebDriver. The rooms below it:
// base/ (what every room uses), engine/ (the web context, its schemes and
// application pages), network/ (certificates and proxies), desktop/ (what
// pages ask of the desktop), bridge/ (the transports and their protocols with
// the web process extension), window/ (the window and what it has), menus/,
// and web_extension/, the module the engine loads into its web processes.
#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>

#include "engine/pixbuf_decoder.hpp"
#include "menus/gtk_menus.hpp"
#include "sash/host/host.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "window/window_actions.hpp"
#include "window/window_list.hpp"
#include "window/window_queries.hpp"

namespace sash::gtk {

class AppWindow;
class SingleInstance;
class WebEngine;

class GtkHost : public Host, public WindowList {
 public:
  GtkHost(const Config& config, IconView default_icon, WebViewServices& services);
  ~GtkHost() override;

  Result<void> init() override;
  Result<int> run(std::function<Result<void>()> on_ready) override;
  Result<void> create_window(const WindowConfig& entry) override;
  WindowQueries& window_queries() override { return queries_; }
  WindowActions& window_actions() override { return actions_; }
  const ImageDecoder& image_decoder() const override { return decoder_; }
  MenuDisplay& menu_display() override { return menus_; }

  AppWindow* window(const std::string& label) override;
  std::vector<std::string> labels() const override { return order_; }
  void window_destroyed(std::string label) override;
  void present();  // brings the first window to the front

 private:
  const Config& config_;
  IconView default_icon_;
  WebViewServices& services_;
  std::unique_ptr<SingleInstance> instance_;
  std::unique_ptr<WebEngine> engine_;
  GtkMenus menus_{*this};  // before the windows: it outlives them, and hears them go
  std::map<std::string, std::unique_ptr<AppWindow>> windows_;
  std::vector<std::string> order_;
  GtkWindowQueries queries_{*this};
  GtkWindowActions actions_{*this};
  PixbufDecoder decoder_;
  std::optional<Error> ready_error_;
  int exit_status_ = 0;
};

}  // namespace sash::gtk
