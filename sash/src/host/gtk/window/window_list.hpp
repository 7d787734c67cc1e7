// The program's windows as the rooms above the engine find them: by label,
// in the order they were made. The host keeps them (gtk_host.hpp); features,
// menus and the window and web view areas' queries and actions reach them
// through this, so none of them depends on the host itself.
#pragma once

#include <string>
#include <vector>

#include "sash/host/window_actions.hpp"

namespace sash::gtk {

class AppWindow;

class WindowList {
 public:
  virtual AppWindow* window(const std::string& label) = 0;  // none once it has gone
  virtual std::vector<std::string> labels() const = 0;       // in creation order
  virtual WindowActions& window_actions() = 0;
  // Told by a window whose GTK window was destroyed; deletes that window.
  virtual void window_destroyed(std::string label) = 0;  // a copy: the window it names goes here

 protected:
  ~WindowList() = default;
};

}  // namespace sash::gtk
