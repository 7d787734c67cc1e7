/*
 * Decides which menu bar each window shows and holds the context menu last opened over each, both
 * as MenuWidgets keyed by window label. Setting or dropping a menu first updates app_menu_ or
 * window_menus_ and then runs show_bar, which compares the menu a window should have with the one
 * it shows. Changes inside a menu go straight to the widgets that are up. window_gone marks a
 * label, and show_bar draws nothing for it until window_made clears the mark.
 */
#include "menus/gtk_menus.hpp"

#include "window/app_window.hpp"
#include "window/window_list.hpp"

namespace sash::gtk {
namespace {

Error no_window(std::string_view label) { return fail("window " + std::string(label) + " not found"); }

}  // namespace

void GtkMenus::show_bar(AppWindow& window) {
  const std::string& label = window.label();
  // A window being destroyed gets no new bar.
  if (gone_.count(label)) return;
  // An entry counts even when its menu is null, so a window can be set to show no bar while the
  // application has one.
  const auto own = window_menus_.find(label);
  const std::shared_ptr<menu::Node> wanted = own != window_menus_.end() ? own->second : app_menu_;
  const auto shown = bars_.find(label);
  // Same root, same bar: changed() keeps its items current, so nothing is built again.
  if (shown != bars_.end() && shown->second->root() == wanted) return;
  // The old widgets go before new ones are made, so their shortcuts leave the window's accelerator
  // group before the next bar adds its own.
  bars_.erase(label);
  if (!wanted) {
    window.set_menu_bar(nullptr);
    return;
  }
  GtkWidget* bar = gtk_menu_bar_new();
  window.set_menu_bar(bar);
  bars_[label] = std::make_unique<MenuWidgets>(wanted, GTK_MENU_SHELL(bar), window, activated_);
}

Result<void> GtkMenus::set_window_menu(std::string_view label, std::shared_ptr<menu::Node> menu) {
  AppWindow* window = windows_.window(std::string(label));
  if (!window || !window->gtk_window()) return no_window(label);
  window_menus_[std::string(label)] = std::move(menu);
  show_bar(*window);
  return {};
}

void GtkMenus::set_app_menu(std::shared_ptr<menu::Node> menu) {
  app_menu_ = std::move(menu);
  for (const auto& label : windows_.labels())
    if (AppWindow* window = windows_.window(label); window && window->gtk_window()) show_bar(*window);
}

Result<void> GtkMenus::popup(std::string_view label, std::shared_ptr<menu::Node> menu,
                             std::optional<PopupPosition> at) {
  AppWindow* window = windows_.window(std::string(label));
  if (!window || !window->gtk_window() || !window->view()) return no_window(label);
  GtkWidget* view = GTK_WIDGET(window->view());
  GdkWindow* surface = gtk_widget_get_window(view);
  if (!surface || !gtk_widget_get_mapped(view)) return fail("window " + std::string(label) + " is not shown");
  // One context menu per window: a new one replaces the last.
  close_popup(std::string(label));
  GtkWidget* shell = gtk_menu_new();
  // The entry stays after the user dismisses the menu, until another popup, dropped() or
  // window_gone() removes it, so its items are still there to report a click.
  popups_[std::string(label)] = std::make_unique<MenuWidgets>(std::move(menu), GTK_MENU_SHELL(shell), *window,
                                                               activated_);
  gtk_menu_attach_to_widget(GTK_MENU(shell), view, nullptr);
  if (!at) {
    gtk_menu_popup_at_pointer(GTK_MENU(shell), nullptr);
  } else {
    // A physical x of 301 at scale factor 2 is 150.5 in the view's pixels and is cut to 150 below.
    const double scale = at->physical ? gtk_widget_get_scale_factor(view) : 1.0;
    // Positions are the view's; a view drawn in its parent's window is offset within it.
    GtkAllocation area{};
    if (!gtk_widget_get_has_window(view)) gtk_widget_get_allocation(view, &area);
    const GdkRectangle point{area.x + static_cast<int>(at->x / scale), area.y + static_cast<int>(at->y / scale), 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(shell), surface, &point, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
  }
  return {};
}

void GtkMenus::changed(const menu::Node& node, Change change) {
  for (auto* shown : {&bars_, &popups_})
    for (auto& [label, widgets] : *shown) widgets->changed(node, change);
}

void GtkMenus::dropped(const menu::Node& menu) {
  if (app_menu_.get() == &menu) app_menu_.reset();
  std::erase_if(window_menus_, [&](const auto& own) { return own.second.get() == &menu; });
  // Labels are collected first because close_popup erases from popups_, which would invalidate the
  // iterator of a loop over it.
  std::vector<std::string> closing;
  for (const auto& [label, open] : popups_)
    if (open->root().get() == &menu) closing.push_back(label);
  for (const auto& label : closing) close_popup(label);
  // A window that lost its own menu falls back to the application's bar, and one that showed a
  // dropped application menu loses its bar.
  for (const auto& label : windows_.labels())
    if (AppWindow* window = windows_.window(label); window && window->gtk_window()) show_bar(*window);
}

void GtkMenus::close_popup(const std::string& label) {
  const auto open = popups_.find(label);
  if (open == popups_.end()) return;
  // This reference keeps the menu alive while erase runs the MenuWidgets destructor, which still
  // empties the shell, so it can be destroyed afterwards.
  const auto shell = retain(GTK_WIDGET(open->second->shell()));
  popups_.erase(open);
  gtk_widget_destroy(shell.get());
}

void GtkMenus::window_made(AppWindow& window) {
  gone_.erase(window.label());  // a new window may take a closed one's label
  if (app_menu_) show_bar(window);
}

void GtkMenus::window_gone(const std::string& label) {
  gone_.insert(label);
  bars_.erase(label);
  close_popup(label);
  // Without this, a later window with the same label would take over the closed one's menu.
  window_menus_.erase(label);
}

}  // namespace sash::gtk
