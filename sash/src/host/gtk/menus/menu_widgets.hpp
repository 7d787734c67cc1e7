// One menu as it shows on screen: the GTK items of a menu bar or a context
// menu, built from the menu model and kept in step with it.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <vector>

#include "sash/host/menu_display.hpp"
#include "sash/glib/glib_ptr.hpp"
#include "base/signal_connection.hpp"

namespace sash::gtk {

class AppWindow;

class MenuWidgets {
 public:
  // Fills `shell` (a GtkMenuBar or GtkMenu) with `root`'s items, shortcuts in
  // `window`'s accelerators. Items report to `activated`; predefined items
  // act on `window` themselves.
  MenuWidgets(std::shared_ptr<menu::Node> root, GtkMenuShell* shell, AppWindow& window,
              MenuDisplay::Activated activated);
  ~MenuWidgets();
  MenuWidgets(const MenuWidgets&) = delete;
  MenuWidgets& operator=(const MenuWidgets&) = delete;

  const std::shared_ptr<menu::Node>& root() const { return root_; }
  GtkMenuShell* shell() const { return GTK_MENU_SHELL(shell_.get()); }
  // Follows a change of `node`, if it shows here.
  void changed(const menu::Node& node, MenuDisplay::Change change);

 private:
  struct Entry {
    MenuWidgets* owner;
    std::shared_ptr<menu::Node> node;
    GtkWidget* item = nullptr;   // a GtkMenuItem, owned by its shell; cleared when GTK finalizes it
    GtkWidget* label = nullptr;  // its GtkAccelLabel, or none
    GtkWidget* image = nullptr;  // an icon item's GtkImage
    guint key = 0;               // the accelerator in use, if key != 0
    GdkModifierType modifiers = GdkModifierType(0);
    SignalConnection activation;
  };

  void build();
  void clear();
  void fill(GtkMenuShell* shell, const menu::Node& node);
  GtkWidget* make_item(const std::shared_ptr<menu::Node>& node);
  void show_text(Entry& entry);
  void show_accelerator(Entry& entry);
  void show_icon(Entry& entry);
  static void on_activate(GtkMenuItem* item, gpointer data);

  std::shared_ptr<menu::Node> root_;
  GObjectPtr<GtkWidget> shell_;  // a reference of our own: GTK may destroy it first
  GObjectPtr<GtkAccelGroup> accelerators_;
  AppWindow& window_;
  MenuDisplay::Activated activated_;
  std::vector<std::unique_ptr<Entry>> entries_;
  bool syncing_ = false;  // a check item set from the model is no click
};

}  // namespace sash::gtk
