// How a main web view reacts to its page: navigation checks, load reports,
// popups and the page closing itself.
#pragma once

#include <vector>

#include "base/signal_connection.hpp"

namespace sash::gtk {

class AppWindow;

class ViewSignals {
 public:
  // Connects to `window`'s view, which must exist; lets go when this goes.
  explicit ViewSignals(AppWindow& window);

 private:
  std::vector<SignalConnection> handlers_;
};

}  // namespace sash::gtk
