// What the desktop's own menu items do: edit commands on the page, window
// commands on their window, the About dialog, Quit.
#pragma once

#include "sash/areas/menu_model.hpp"

namespace sash::gtk {

class AppWindow;

void run_predefined(const menu::Node& item, AppWindow& window);

}  // namespace sash::gtk
