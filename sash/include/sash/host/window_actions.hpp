// What the built-in areas may do to live windows. The host implements it; the
// areas never see the window system themselves. Every call is made on the
// thread that runs the event loop.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash {

class WindowActions {
 public:
  virtual ~WindowActions() = default;
  // Runs `script` in the top document of the web view labelled `webview`.
  // `done` (may be empty) runs on the loop's thread once the script has run,
  // or at once when there is no such view: scripts run in the order given.
  virtual void evaluate(std::string_view webview, std::string script, std::function<void()> done = {}) = 0;
  // Maximises the window, or restores it when it is maximised.
  virtual Result<void> toggle_maximize(std::string_view window) = 0;
  // Destroys the window and its web view (after the current call has returned).
  virtual Result<void> destroy(std::string_view window) = 0;
  // Opens the engine's developer tools for the web view, or closes them when
  // they are open. The caller has checked that the view's entry allows them.
  virtual Result<void> toggle_devtools(std::string_view webview) = 0;
};

}  // namespace sash
