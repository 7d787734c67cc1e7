// The menu area's menus on GTK: a menu bar above the view of each window
// that has one (its own, else the application's), and context menus over
// the view.
#pragma once

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "menus/menu_widgets.hpp"
#include "sash/host/menu_display.hpp"

namespace sash::gtk {

class WindowList;

class GtkMenus : public MenuDisplay {
 public:
  explicit GtkMenus(WindowList& windows) : windows_(windows) {}

  void on_activate(Activated activated) override { activated_ = std::move(activated); }
  Result<void> set_window_menu(std::string_view window, std::shared_ptr<menu::Node> menu) override;
  void set_app_menu(std::shared_ptr<menu::Node> menu) override;
  Result<void> popup(std::string_view window, std::shared_ptr<menu::Node> menu,
                     std::optional<PopupPosition> at) override;
  void changed(const menu::Node& node, Change change) override;
  void dropped(const menu::Node& menu) override;

  // A new window gets the application's menu bar.
  void window_made(AppWindow& window);
  // A window that is going shows nothing any more (told before its page's
  // resources are freed, so no freed menu brings a bar back to it).
  void window_gone(const std::string& label);

 private:
  // Shows the bar window `label` should have: its own, else the application's.
  void show_bar(AppWindow& window);
  void close_popup(const std::string& label);

  WindowList& windows_;
  Activated activated_;
  std::shared_ptr<menu::Node> app_menu_;
  std::map<std::string, std::shared_ptr<menu::Node>> window_menus_;
  std::map<std::string, std::unique_ptr<MenuWidgets>> bars_;   // by window label
  std::map<std::string, std::unique_ptr<MenuWidgets>> popups_;  // the open context menu, by window label
  std::set<std::string> gone_;  // windows being destroyed
};

}  // namespace sash::gtk
