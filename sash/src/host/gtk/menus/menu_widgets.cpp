/*
 * Builds the GTK items for a menu model and keeps an Entry for each, except separators, to tie the
 * node to its widgets. Building walks down the submenus through fill and make_item. Later changes
 * either update the widgets in place or, when the set of items changes, clear everything and build
 * again. Clicks and shortcuts both arrive at on_activate, which runs a predefined item or reports
 * the node. GTK owns the items, so entries watch them through weak pointers that clear() must undo
 * before the entries are freed.
 */
#include "menus/menu_widgets.hpp"

#include "window/app_window.hpp"
#include "menus/menu_keys.hpp"
#include "engine/pixbuf_decoder.hpp"
#include "menus/predefined_items.hpp"

namespace sash::gtk {
namespace {

constexpr int kIconSize = 16;

}  // namespace

MenuWidgets::MenuWidgets(std::shared_ptr<menu::Node> root, GtkMenuShell* shell, AppWindow& window,
                         MenuDisplay::Activated activated)
    : root_(std::move(root)),
      shell_(retain(GTK_WIDGET(shell))),
      accelerators_(retain(window.accelerators())),
      window_(window),
      activated_(std::move(activated)) {
  build();
}

MenuWidgets::~MenuWidgets() { clear(); }

void MenuWidgets::build() {
  fill(shell(), *root_);
  gtk_widget_show_all(shell_.get());
}

void MenuWidgets::clear() {
  for (auto& entry : entries_) {
    // The handler's data is the bare Entry pointer, so it must be disconnected before the entry is
    // freed.
    entry->activation.disconnect();
    if (!entry->item) continue;  // GTK finalized it already (its window went)
    // Uses the key recorded when the shortcut was added, since the node's accelerator may have
    // changed since then.
    if (entry->key) gtk_widget_remove_accelerator(entry->item, accelerators_.get(), entry->key, entry->modifiers);
    // GTK would otherwise write null into the freed Entry when the item is finalized later.
    g_object_remove_weak_pointer(G_OBJECT(entry->item), reinterpret_cast<gpointer*>(&entry->item));
  }
  entries_.clear();
  GList* children = gtk_container_get_children(GTK_CONTAINER(shell_.get()));
  for (GList* child = children; child; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
  g_list_free(children);
}

void MenuWidgets::fill(GtkMenuShell* shell, const menu::Node& node) {
  for (const auto& item : node.items())
    if (GtkWidget* widget = make_item(item)) gtk_menu_shell_append(shell, widget);
}

GtkWidget* MenuWidgets::make_item(const std::shared_ptr<menu::Node>& node) {
  using menu::Kind;
  using menu::Predefined;
  // Predefined items not shown here give null, which fill skips. Separators get no Entry, as they
  // have no text, state or click to follow.
  if (node->node_kind() == Kind::predefined) {
    if (!menu::predefined_info(node->predefined).shown_here) return nullptr;
    if (node->predefined == Predefined::separator) return gtk_separator_menu_item_new();
  }
  // On the heap because GTK keeps addresses into it, for the weak pointer and the signal data.
  // They stay valid when entries_ grows and moves its pointers.
  auto entry = std::make_unique<Entry>();
  entry->owner = this;
  entry->node = node;
  entry->item = node->node_kind() == Kind::check ? gtk_check_menu_item_new() : gtk_menu_item_new();
  g_object_add_weak_pointer(G_OBJECT(entry->item), reinterpret_cast<gpointer*>(&entry->item));
  entry->label = gtk_accel_label_new("");
  // An underscore in the text is shown as it is and does not mark a mnemonic.
  gtk_label_set_use_underline(GTK_LABEL(entry->label), FALSE);
  gtk_label_set_xalign(GTK_LABEL(entry->label), 0.0f);
  // The label displays the shortcuts of the item it is tied to, so show_accelerator only has to
  // change the item.
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(entry->label), entry->item);
  if (node->node_kind() == Kind::icon) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    entry->image = gtk_image_new();
    gtk_box_pack_start(GTK_BOX(box), entry->image, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), entry->label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(entry->item), box);
    show_icon(*entry);
  } else {
    gtk_container_add(GTK_CONTAINER(entry->item), entry->label);
  }
  show_text(*entry);
  gtk_widget_set_sensitive(entry->item, node->enabled);
  // Set before "activate" is connected below, because GTK emits that signal when the state flips
  // and it would count as a click.
  if (node->node_kind() == Kind::check)
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(entry->item), node->checked);
  if (node->node_kind() == Kind::submenu) {
    GtkWidget* submenu = gtk_menu_new();
    // The nested items' entries land in the same entries_ list, so changed() and clear() reach
    // every depth without recursion.
    fill(GTK_MENU_SHELL(submenu), *node);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(entry->item), submenu);
  } else {
    show_accelerator(*entry);
    entry->activation = connect(entry->item, "activate", on_activate, entry.get());
  }
  GtkWidget* widget = entry->item;
  entries_.push_back(std::move(entry));
  return widget;
}

void MenuWidgets::show_text(Entry& entry) {
  gtk_label_set_text(GTK_LABEL(entry.label), entry.node->text.c_str());
}

void MenuWidgets::show_accelerator(Entry& entry) {
  GtkAccelGroup* group = accelerators_.get();
  // The old shortcut goes first. From here key stays 0 unless a new one is really added, which is
  // what clear() relies on.
  if (entry.key) gtk_widget_remove_accelerator(entry.item, group, entry.key, entry.modifiers);
  entry.key = 0;
  if (!entry.node->accelerator) return;
  const auto wanted = gtk_accelerator(*entry.node->accelerator);
  if (!wanted.key) return;
  gtk_widget_add_accelerator(entry.item, "activate", group, wanted.key, wanted.modifiers, GTK_ACCEL_VISIBLE);
  entry.key = wanted.key;
  entry.modifiers = wanted.modifiers;
}

void MenuWidgets::show_icon(Entry& entry) {
  if (!entry.node->icon) {
    gtk_image_clear(GTK_IMAGE(entry.image));
    return;
  }
  const auto full = pixbuf_of(entry.node->icon->pixels());
  // Icons of any size are drawn at 16 by 16, so a 64 by 64 picture is scaled down to a quarter of
  // each side.
  const auto small = adopt(gdk_pixbuf_scale_simple(full.get(), kIconSize, kIconSize, GDK_INTERP_BILINEAR));
  gtk_image_set_from_pixbuf(GTK_IMAGE(entry.image), small.get());
}

void MenuWidgets::changed(const menu::Node& node, MenuDisplay::Change change) {
  using Change = MenuDisplay::Change;
  if (change == Change::items) {
    if (!root_->contains(node)) return;
    // A new set of items: the simplest faithful picture is a new one.
    clear();
    build();
    return;
  }
  // The loop does not stop at a match, so a node that appears more than once in the menu is
  // updated in each place.
  for (auto& entry : entries_) {
    if (entry->node.get() != &node || !entry->item) continue;
    switch (change) {
      case Change::text: show_text(*entry); break;
      case Change::enabled: gtk_widget_set_sensitive(entry->item, node.enabled); break;
      case Change::checked:
        // GTK emits "activate" inside the next call when the state differs, so on_activate runs
        // while the flag is set and returns without reporting a click.
        syncing_ = true;
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(entry->item), node.checked);
        syncing_ = false;
        break;
      case Change::accelerator: show_accelerator(*entry); break;
      case Change::icon:
        if (entry->image) show_icon(*entry);
        break;
      case Change::items: break;
    }
  }
}

void MenuWidgets::on_activate(GtkMenuItem*, gpointer data) {
  auto* entry = static_cast<Entry*>(data);
  MenuWidgets* self = entry->owner;
  if (self->syncing_) return;
  // Hold the node: the page may close it while it hears of the click.
  const std::shared_ptr<menu::Node> node = entry->node;
  if (node->node_kind() == menu::Kind::predefined) return run_predefined(*node, self->window_);
  self->activated_(node);
}

}  // namespace sash::gtk
