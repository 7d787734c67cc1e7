// What the window and event areas may do to the live windows.
#pragma once

#include "sash/host/window_actions.hpp"

namespace sash::gtk {

class GtkHost;

class GtkWindowActions : public WindowActions {
 public:
  explicit GtkWindowActions(GtkHost& host) : host_(host) {}
  void evaluate(std::string_view webview, std::string script, std::function<void()> done) override;
  Result<void> toggle_maximize(std::string_view window) override;
  Result<void> destroy(std::string_view window) override;
  Result<void> toggle_devtools(std::string_view webview) override;

 private:
  GtkHost& host_;
};

}  // namespace sash::gtk
