/*
 * Holds the menu tree's naming tables and its structural operations. The tables translate between
 * enum values and names, and the predefined one also supplies texts and accelerators. Node::insert
 * and remove_at edit one node's item list, while find and contains walk the tree below by
 * recursion, which ends because insert refuses an item that would close a loop. default_menu puts
 * the pieces together, building a bar of submenus from predefined items.
 */
#include "sash/areas/menu_model.hpp"

#include <array>
#include <functional>

namespace sash::menu {
namespace {

constexpr std::array<std::pair<Kind, std::string_view>, 6> kKinds = {{
    {Kind::menu, "Menu"},
    {Kind::submenu, "Submenu"},
    {Kind::item, "MenuItem"},
    {Kind::check, "CheckMenuItem"},
    {Kind::icon, "IconMenuItem"},
    {Kind::predefined, "Predefined"},
}};

// Separator has to stay the first row, because predefined_info falls back on row 0. A non-empty
// fourth field has to be text that parse_accelerator accepts, because make_predefined takes the
// parsed value without looking at an error.
constexpr std::array<PredefinedInfo, 18> kPredefined = {{
    {Predefined::separator, "Separator", "", "", true},
    {Predefined::copy, "Copy", "Copy", "Ctrl+C", true},
    {Predefined::cut, "Cut", "Cut", "Ctrl+X", true},
    {Predefined::paste, "Paste", "Paste", "Ctrl+V", true},
    {Predefined::select_all, "SelectAll", "Select All", "Ctrl+A", true},
    {Predefined::undo, "Undo", "Undo", "Ctrl+Z", true},
    {Predefined::redo, "Redo", "Redo", "Ctrl+Shift+Z", true},
    {Predefined::minimize, "Minimize", "Minimize", "", true},
    {Predefined::maximize, "Maximize", "Maximize", "", true},
    {Predefined::fullscreen, "Fullscreen", "Full Screen", "F11", true},
    {Predefined::close_window, "CloseWindow", "Close Window", "Ctrl+W", true},
    {Predefined::quit, "Quit", "Quit", "Ctrl+Q", true},
    {Predefined::about, "About", "About", "", true},
    {Predefined::hide, "Hide", "Hide", "", false},
    {Predefined::hide_others, "HideOthers", "Hide Others", "", false},
    {Predefined::show_all, "ShowAll", "Show All", "", false},
    {Predefined::services, "Services", "Services", "", false},
    {Predefined::bring_all_to_front, "BringAllToFront", "Bring All to Front", "", false},
}};

}  // namespace

std::string_view kind_name(Kind kind) {
  for (const auto& [k, name] : kKinds)
    if (k == kind) return name;
  return "Menu";
}

// The match is exact and case-sensitive, so `menuitem` is refused. The names in the message are
// written by hand and have to be kept in step with kKinds.
Result<Kind> kind_from_name(std::string_view name) {
  for (const auto& [k, known] : kKinds)
    if (known == name) return k;
  return fail("unknown menu kind `" + std::string(name) +
              "` (Menu, Submenu, MenuItem, CheckMenuItem, IconMenuItem, Predefined)");
}

const PredefinedInfo& predefined_info(Predefined which) {
  for (const auto& info : kPredefined)
    if (info.which == which) return info;
  return kPredefined[0];
}

Result<Predefined> predefined_from_name(std::string_view name) {
  for (const auto& info : kPredefined)
    if (info.name == name) return info.which;
  std::string known;
  for (const auto& info : kPredefined) known += (known.empty() ? "" : ", ") + std::string(info.name);
  return fail("unknown predefined menu item `" + std::string(name) + "` (" + known + ")");
}

Result<void> Node::insert(std::size_t position, std::shared_ptr<Node> item) {
  if (!holds_items()) return fail(std::string(kind()) + " `" + id_ + "` holds no items");
  // This check and the next dereference `item`, so the caller has to pass a non-null node.
  if (item->kind_ == Kind::menu)
    return fail("the menu `" + item->id_ + "` cannot be an item of another menu; make it a Submenu");
  // contains also answers true for the node itself, so this covers putting a submenu into itself
  // as well as into one nested in it. Such a loop would make find and contains recurse without end
  // and keep the shared pointers alive.
  if (item->contains(*this))
    return fail("the submenu `" + item->id_ + "` cannot go into itself or into one of its own submenus");
  if (position > items_.size())
    return fail("position " + std::to_string(position) + " is past the end of " + std::string(kind()) + " `" + id_ +
                "`, which has " + std::to_string(items_.size()) + " items");
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
  return {};
}

Result<std::shared_ptr<Node>> Node::remove_at(std::size_t position) {
  if (!holds_items()) return fail(std::string(kind()) + " `" + id_ + "` holds no items");
  // insert allows a position equal to the size, which appends; here it is refused, since with 3
  // items the last one is at 2.
  if (position >= items_.size())
    return fail("position " + std::to_string(position) + " is past the end of " + std::string(kind()) + " `" + id_ +
                "`, which has " + std::to_string(items_.size()) + " items");
  // The pointer is copied before the erase, so the caller gets a live node even if the list held
  // the last reference.
  auto item = items_[position];
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
  return item;
}

// Compares addresses, not ids, and looks at direct items only.
std::optional<std::size_t> Node::position_of(const Node& item) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == &item) return i;
  return std::nullopt;
}

// Depth-first in list order: an item is tested before its own items, and the first match wins when
// ids repeat. The node searched from is not tested itself.
std::shared_ptr<Node> Node::find(std::string_view id) const {
  for (const auto& item : items_) {
    if (item->id_ == id) return item;
    if (auto below = item->find(id)) return below;
  }
  return nullptr;
}

bool Node::contains(const Node& node) const {
  if (this == &node) return true;
  for (const auto& item : items_)
    if (item->contains(node)) return true;
  return false;
}

std::shared_ptr<Node> make_predefined(Predefined which, std::string id, CallSource owner) {
  auto node = std::make_shared<Node>(Kind::predefined, std::move(id), std::move(owner));
  const auto& info = predefined_info(which);
  node->predefined = which;
  node->text = std::string(info.text);
  if (!info.accelerator.empty()) node->accelerator = parse_accelerator(info.accelerator).value();
  return node;
}

std::shared_ptr<Node> default_menu(const CallSource& owner, const AboutInfo& app,
                                   const std::function<std::string()>& next_id) {
  const auto submenu = [&](std::string text, std::initializer_list<Predefined> items) {
    auto node = std::make_shared<Node>(Kind::submenu, next_id(), owner);
    node->text = std::move(text);
    for (Predefined which : items) {
      auto item = make_predefined(which, next_id(), owner);
      if (which == Predefined::about) {
        item->about = app;
        item->text = "About " + app.name;
      }
      (void)node->insert(node->items().size(), std::move(item));
    }
    return node;
  };
  // The bar takes its id first, then each submenu followed by its items, because a braced list is
  // evaluated left to right: 1 bar, 5 submenus and 17 items draw 23 ids.
  auto bar = std::make_shared<Node>(Kind::menu, next_id(), owner);
  using P = Predefined;
  for (auto item : {submenu("File", {P::close_window, P::separator, P::quit}),
                    submenu("Edit", {P::undo, P::redo, P::separator, P::cut, P::copy, P::paste, P::separator,
                                     P::select_all}),
                    submenu("View", {P::fullscreen}),
                    submenu("Window", {P::minimize, P::maximize, P::separator, P::close_window}),
                    submenu("Help", {P::about})})
    (void)bar->insert(bar->items().size(), std::move(item));
  return bar;
}

}  // namespace sash::menu
