// What the menu area asks of the desktop: show menus (a window's menu bar, a
// context menu), follow changes to them, and report clicks. The host
// implements it; the menu area never sees a widget. Every call is made on the
// thread that runs the event loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "sash/result.hpp"

namespace sash {

namespace menu {
class Node;  // sash/areas/menu_model.hpp: the core's menus, which a host shows
}  // namespace menu

// Where a context menu opens, within the web view: logical pixels, or
// physical ones (logical times the scale factor).
struct PopupPosition {
  double x = 0, y = 0;
  bool physical = false;
};

class MenuDisplay {
 public:
  enum class Change { items, text, enabled, checked, accelerator, icon };
  // An item the user chose (by click or accelerator); predefined items act on
  // their own and are not reported.
  using Activated = std::function<void(const std::shared_ptr<menu::Node>& item)>;

  virtual ~MenuDisplay() = default;
  // Set once, before any menu is shown.
  virtual void on_activate(Activated activated) = 0;
  // `menu` becomes the menu bar of window `window`, in place of the
  // application's menu there.
  virtual Result<void> set_window_menu(std::string_view window, std::shared_ptr<menu::Node> menu) = 0;
  // `menu` becomes the menu bar of every window without one of its own, now
  // and later (this desktop has no menu bar of the application's own).
  virtual void set_app_menu(std::shared_ptr<menu::Node> menu) = 0;
  // Opens `menu` as a context menu over the web view of window `window`, at
  // `at`, or where the pointer is.
  virtual Result<void> popup(std::string_view window, std::shared_ptr<menu::Node> menu,
                             std::optional<PopupPosition> at) = 0;
  // `node` changed in the way `change` says; what shows it must follow.
  virtual void changed(const menu::Node& node, Change change) = 0;
  // `menu` was freed (closed, or its page went): it is shown nowhere any more.
  virtual void dropped(const menu::Node& menu) = 0;
};

}  // namespace sash
