// Menus as the menu area holds them, for any desktop to show: a tree of
// nodes, each a resource of the page that made it. Menus and submenus hold
// items; items carry the state pages read and change (text, enabled, checked,
// accelerator, icon). The host builds its widgets from this model and is told
// of every change (MenuDisplay).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sash/areas/accelerator.hpp"
#include "sash/areas/image.hpp"
#include "sash/areas/resource_table.hpp"
#include "sash/call.hpp"
#include "sash/result.hpp"

namespace sash::menu {

enum class Kind { menu, submenu, item, check, icon, predefined };

// Pages name kinds "Menu", "Submenu", "MenuItem", "CheckMenuItem",
// "IconMenuItem" and "Predefined".
std::string_view kind_name(Kind kind);
Result<Kind> kind_from_name(std::string_view name);

// Items whose action is the desktop's own. Those marked "elsewhere" belong to
// another desktop's application menu; they are kept in the model, so one page
// serves every desktop, and shown nowhere here.
enum class Predefined {
  separator, copy, cut, paste, select_all, undo, redo, minimize, maximize, fullscreen, close_window, quit, about,
  hide, hide_others, show_all, services, bring_all_to_front  // elsewhere
};

struct PredefinedInfo {
  Predefined which;
  std::string_view name;  // as pages write it: "Copy", "SelectAll", "CloseWindow"
  std::string_view text;  // shown by default
  std::string_view accelerator;  // by default, or empty
  bool shown_here;
};
const PredefinedInfo& predefined_info(Predefined which);
Result<Predefined> predefined_from_name(std::string_view name);

// What the About item's dialog shows; empty fields are left out.
struct AboutInfo {
  std::string name, version, comments, copyright, website, license;
  std::vector<std::string> authors;
};

class Node : public Resource {
 public:
  Node(Kind kind, std::string id, CallSource owner) : kind_(kind), id_(std::move(id)), owner_(std::move(owner)) {}

  std::string_view kind() const override { return kind_name(kind_); }
  Kind node_kind() const { return kind_; }
  const std::string& id() const { return id_; }
  // The page whose view hears of this item's clicks.
  const CallSource& owner() const { return owner_; }
  bool holds_items() const { return kind_ == Kind::menu || kind_ == Kind::submenu; }

  std::string text;
  bool enabled = true;
  bool checked = false;  // check items only
  std::optional<Accelerator> accelerator;
  std::shared_ptr<const Image> icon;  // icon items only; may be empty
  Predefined predefined = Predefined::separator;  // predefined items only
  AboutInfo about;  // the About item only

  const std::vector<std::shared_ptr<Node>>& items() const { return items_; }
  // Puts `item` at `position` (0 to the number of items). A menu is never
  // an item, and a submenu never goes into itself or one of its own.
  Result<void> insert(std::size_t position, std::shared_ptr<Node> item);
  // Takes out the item at `position`, which must exist.
  Result<std::shared_ptr<Node>> remove_at(std::size_t position);
  // The first item that is `item`, if this holds it.
  std::optional<std::size_t> position_of(const Node& item) const;
  // This or any node below it with the id, depth first.
  std::shared_ptr<Node> find(std::string_view id) const;
  bool contains(const Node& node) const;  // this, or below it

 private:
  Kind kind_;
  std::string id_;
  CallSource owner_;
  std::vector<std::shared_ptr<Node>> items_;
};

// A predefined item with its default text and accelerator.
std::shared_ptr<Node> make_predefined(Predefined which, std::string id, CallSource owner);

// The menu bar most desktop applications start from: File (Close Window,
// Quit), Edit (Undo, Redo, Cut, Copy, Paste, Select All), View (Full
// Screen), Window (Minimise, Maximise, Close Window), Help (About `app`).
// `next_id` gives each node its id.
std::shared_ptr<Node> default_menu(const CallSource& owner, const AboutInfo& app,
                                   const std::function<std::string()>& next_id);

}  // namespace sash::menu
