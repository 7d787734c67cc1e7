// The WebKitGTK host: windows are GtkWindows, web views WebKitWebViews.
#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>

#include "sash/util/glib_ptr.hpp"
#include "sash/host/host.hpp"
#include "gtk_menus.hpp"
#include "pixbuf_decoder.hpp"
#include "window_actions.hpp"
#include "window_state.hpp"

namespace sash::gtk {

class AppWindow;
class SingleInstance;
class WebEngine;

class GtkHost : public Host {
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

  // The window whose web view is `view`, or none (popups and closed views).
  AppWindow* window_for_view(WebKitWebView* view);
  AppWindow* window(const std::string& label);
  WebViewServices& services() { return services_; }
  const Config& config() const { return config_; }
  void window_destroyed(std::string label);  // a copy: the window it names is deleted here
  std::vector<std::string> labels() const { return order_; }  // in creation order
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
