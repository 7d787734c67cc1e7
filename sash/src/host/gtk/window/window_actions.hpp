// What the window and event areas may do to the live windows.
#pragma once

#include "sash/host/window_actions.hpp"

namespace sash::gtk {

class WindowList;

class GtkWindowActions : public WindowActions {
 public:
  explicit GtkWindowActions(WindowList& windows) : windows_(windows) {}
  void evaluate(std::string_view webview, std::string script, std::function<void()> done) override;
  Result<void> toggle_maximize(std::string_view window) override;
  Result<void> destroy(std::string_view window) override;
  Result<void> toggle_devtools(std::string_view webview) override;

 private:
  WindowList& windows_;
};

}  // namespace sash::gtk
