/*
 * Answers the menu commands of pages by changing shared nodes and telling the display what
 * changed. Every command except `new` and `create_default` goes through on_node(), which finds the
 * node, checks its kind and then runs a body. A body that changes a node checks its arguments
 * first, then changes the node, calls display.changed() and only then resolves. Clicks come the
 * other way: the display calls back with the item, and the item's owner gets an event. One Menus
 * object holds the services and the id counter and has to live as long as the commands.
 */
#include <algorithm>
#include <functional>

#include "menu_options.hpp"
#include "resource_args.hpp"
#include "sash/areas/builtin_areas.hpp"

namespace sash {
namespace {

using menu::Kind;
using menu::Node;
using Change = MenuDisplay::Change;

// Everything the menu commands share.
struct Menus {
  // The three references are borrowed: table, display and event hub have to outlive this object
  // and the commands that use it.
  ResourceTable& resources;
  MenuDisplay& display;
  events::EventHub& events;
  menu::AboutInfo app;
  // One counter serves all calling pages, so the ids it hands out do not repeat between them. The
  // first is "1", because the increment comes before the conversion.
  std::uint64_t last_id = 0;

  std::string next_id() { return std::to_string(++last_id); }
  menu::Building building(const Invocation& invocation, std::string command) {
    // The id callback captures `this`, so a Building can make ids only while this Menus object
    // lives.
    return {resources, invocation.source, [this] { return next_id(); }, std::move(command)};
  }
  // [rid, id], what pages get for a node they made.
  Json handle(const Invocation& invocation, const std::shared_ptr<Node>& node) {
    // The node is stored under the calling webview's label, the one target() searches, so the rid
    // works in later calls from that webview.
    return Json::array({resources.add(invocation.source.webview_label, node), node->id()});
  }
  // {rid, kind, id}: an item as pages read it; reading it makes it the page's resource.
  Json describe(const Invocation& invocation, const std::shared_ptr<Node>& node) {
    return {{"rid", resources.add(invocation.source.webview_label, node)}, {"kind", node->kind()}, {"id", node->id()}};
  }
};

// The calling page's node named by `rid`, of the kind `kind` names when the call names one.
Result<std::shared_ptr<Node>> target(Menus& menus, const Invocation& invocation, const std::string& command) {
  const auto rid = rid_argument(invocation.call, command);
  if (!rid) return Error{rid.error()};
  // There are two layers here: the outer Result carries an error, and the inner optional is empty
  // when the call names no kind.
  const auto kind_text = Args(invocation.call, command).optional_text("kind");
  if (!kind_text) return Error{kind_text.error()};
  auto node = menus.resources.find_as<Node>(invocation.source.webview_label, *rid, "menu or menu item");
  if (!node) return node;
  // Without a named kind a node of any kind passes, and the list given to on_node() decides. A
  // named kind has to be a known one and match the node found.
  if (*kind_text) {
    const auto kind = menu::kind_from_name(**kind_text);
    if (!kind) return argument_error(command, "kind", kind.error());
    if ((*node)->node_kind() != *kind)
      return fail("resource id " + std::to_string(*rid) + " is of kind " + std::string((*node)->kind()) + ", not " +
                  **kind_text);
  }
  return node;
}

using Body = std::function<void(Menus&, Invocation&, const Resolver&, const std::shared_ptr<Node>&, const std::string&)>;

// A command on one of the calling page's nodes, of one of `kinds` (any when empty).
CommandArea::Command on_node(Menus& menus, std::string command, std::vector<Kind> kinds, Body body) {
  // The handler holds `menus` by plain reference, so the object must outlive it; make_menu_area()
  // sees to that with keep(). The command name is stored because the argument errors and the kind
  // error quote it.
  return [&menus, command = std::move(command), kinds = std::move(kinds), body](Invocation& invocation,
                                                                                const Resolver& resolver) {
    auto node = target(menus, invocation, command);
    if (!node) return resolver.reject(node.error());
    if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), (*node)->node_kind()) == kinds.end()) {
      std::string names;
      // The comma goes before each name but the first, so the message lists the accepted kinds
      // without a trailing separator.
      for (Kind kind : kinds) names += (names.empty() ? "" : ", ") + std::string(menu::kind_name(kind));
      return resolver.reject(std::string((*node)->kind()) + " has no `" + command + "`; it is for " + names);
    }
    // From here on the body has to answer the resolver itself, on success and on failure; nothing
    // is resolved after it returns.
    body(menus, invocation, resolver, *node, command);
  };
}

// Only these two kinds reach the item commands and `popup`, so their bodies can use the node's
// item list without checking its kind again.
const std::vector<Kind> kContainers = {Kind::menu, Kind::submenu};
// Kind::menu is left out, so the text and enabled commands reject a whole menu.
const std::vector<Kind> kTexts = {Kind::submenu, Kind::item, Kind::check, Kind::icon, Kind::predefined};
// A submenu or predefined item has a text but is refused by `set_accelerator`.
const std::vector<Kind> kAccelerated = {Kind::item, Kind::check, Kind::icon};

// is_<flag> reads a node's flag; set_<flag> sets it from the argument of the
// same name and shows the change.
void add_flag(CommandArea& area, Menus& menus, const std::string& flag, const std::vector<Kind>& kinds,
              bool Node::*field, Change change) {
  // The member pointer selects the flag, so one function serves several: "enabled" with
  // &Node::enabled registers `is_enabled` and `set_enabled`.
  area.add("is_" + flag, on_node(menus, "is_" + flag, kinds,
                                 [field](Menus&, Invocation&, const Resolver& resolver,
                                         const std::shared_ptr<Node>& node, const std::string&) {
                                   resolver.resolve((*node).*field);
                                 }));
  area.add("set_" + flag, on_node(menus, "set_" + flag, kinds,
                                  [flag, field, change](Menus& m, Invocation& invocation, const Resolver& resolver,
                                                        const std::shared_ptr<Node>& node, const std::string& c) {
                                    const auto value = Args(invocation.call, c).boolean(flag);
                                    if (!value) return resolver.reject(value.error());
                                    (*node).*field = *value;
                                    // The display is given the node and the sort of change, not
                                    // the new value, so the field has to be set before this call.
                                    m.display.changed(*node, change);
                                    resolver.resolve(nullptr);
                                  }));
}

// Puts the call's `items` into `node` from `position` on, in order.
void add_items(Menus& menus, Invocation& invocation, const Resolver& resolver, const std::shared_ptr<Node>& node,
               const std::string& command, std::size_t position) {
  const auto list = Args(invocation.call, command).value("items");
  if (!list) return resolver.reject(list.error());
  if (!list->is_array())
    return resolver.reject(
        argument_error(command, "items", "invalid type: " + describe_json_value(*list) + ", expected a sequence")
            .message);
  // Every item is checked before any goes in: a bad one leaves the menu as it was.
  std::vector<std::shared_ptr<Node>> items;
  // Items are built into a separate list first, and the node's own items are not touched until the
  // position has been checked as well.
  const auto building = menus.building(invocation, command);
  for (const auto& value : *list) {
    auto item = menu::item_from_value(building, value);
    if (!item) return resolver.reject(item.error());
    items.push_back(std::move(*item));
  }
  // A position equal to the number of items is allowed and appends: with 3 items, 3 is accepted
  // and 4 is rejected. `insert` relies on this check, as it passes the page's number on unchecked.
  if (position > node->items().size())
    return resolver.reject("position " + std::to_string(position) + " is past the end of " +
                           std::string(node->kind()) + " `" + node->id() + "`, which has " +
                           std::to_string(node->items().size()) + " items");
  std::size_t done = 0;
  for (auto& item : items) {
    // Adding `done` keeps the order of the call: two items inserted at position 1 land at 1 and 2,
    // and the old item 1 moves to 3.
    if (auto added = node->insert(position + done, item); !added) {
      // Undoes a batch that failed midway. Each removal moves the next new item down to
      // `position`, so the index stays the same while the loop runs `done` times. The display has
      // not been told of the batch yet and needs no notice.
      for (std::size_t i = 0; i < done; ++i) (void)node->remove_at(position);
      return resolver.reject(added.error());
    }
    ++done;
  }
  // One notice covers the whole batch. An empty `items` list also gets here and resolves without
  // adding anything.
  menus.display.changed(*node, Change::items);
  resolver.resolve(nullptr);
}

Result<PopupPosition> popup_position(const Json& at, const std::string& command) {
  // {Logical: {x, y}} or {Physical: {x, y}}, as the page's position classes send them, or a plain {x, y}.
  const Json* point = &at;
  bool physical = false;
  // Only an object with exactly one member counts as wrapped, so begin() below is sure to be that
  // member. Other values are tried as a plain point, with `physical` left false.
  if (at.is_object() && at.size() == 1 && (at.contains("Logical") || at.contains("Physical"))) {
    physical = at.contains("Physical");
    point = &at.begin().value();
  }
  // contains() has to come before the indexing, because reading a missing key of a constant Json
  // object with [] is undefined. Coordinates given as strings are refused too.
  if (!point->is_object() || !point->contains("x") || !point->contains("y") || !(*point)["x"].is_number() ||
      !(*point)["y"].is_number())
    return argument_error(command, "at",
                          "invalid type: " + describe_json_value(at) + ", expected {x, y} in Logical or Physical");
  // {Physical: {x: 10, y: 20}} gives 10, 20, true; a plain {x: 10, y: 20} gives 10, 20, false.
  return PopupPosition{(*point)["x"].get<double>(), (*point)["y"].get<double>(), physical};
}

void add_state_commands(CommandArea& area, Menus& menus) {
  area.add("text", on_node(menus, "text", kTexts, [](Menus&, Invocation&, const Resolver& resolver,
                                                      const std::shared_ptr<Node>& node, const std::string&) {
    resolver.resolve(node->text);
  }));
  area.add("set_text", on_node(menus, "set_text", kTexts, [](Menus& m, Invocation& invocation, const Resolver& resolver,
                                                              const std::shared_ptr<Node>& node, const std::string& c) {
    auto text = Args(invocation.call, c).text("text");
    if (!text) return resolver.reject(text.error());
    // The old text is replaced only once the new one has been read, so a rejected call leaves the
    // node unchanged.
    node->text = std::move(*text);
    m.display.changed(*node, Change::text);
    resolver.resolve(nullptr);
  }));
  add_flag(area, menus, "enabled", kTexts, &Node::enabled, Change::enabled);
  // Only check items have this flag for pages; a click changes the same field in the activation
  // callback of make_menu_area().
  add_flag(area, menus, "checked", {Kind::check}, &Node::checked, Change::checked);
  area.add("set_accelerator", on_node(menus, "set_accelerator", kAccelerated, [](Menus& m, Invocation& invocation,
                                                                                 const Resolver& resolver,
                                                                                 const std::shared_ptr<Node>& node,
                                                                                 const std::string& c) {
    const auto text = Args(invocation.call, c).optional_text("accelerator");
    if (!text) return resolver.reject(text.error());
    // Stays empty when the call gives no accelerator text, and assigning it then removes the
    // node's current accelerator. A text that does not parse is rejected before the node is
    // touched.
    std::optional<menu::Accelerator> accelerator;
    if (*text) {
      auto parsed = menu::parse_accelerator(**text);
      if (!parsed) return resolver.reject(parsed.error());
      accelerator = std::move(*parsed);
    }
    node->accelerator = std::move(accelerator);
    m.display.changed(*node, Change::accelerator);
    resolver.resolve(nullptr);
  }));
  area.add("set_icon", on_node(menus, "set_icon", {Kind::icon}, [](Menus& m, Invocation& invocation,
                                                                   const Resolver& resolver,
                                                                   const std::shared_ptr<Node>& node,
                                                                   const std::string& c) {
    // The argument itself has to be readable, but its value may be null, which takes the icon
    // away.
    const auto icon = Args(invocation.call, c).value("icon");
    if (!icon) return resolver.reject(icon.error());
    std::shared_ptr<const Image> image;
    if (!icon->is_null()) {
      // Both forms name the same image: {rid: 5} and a plain 5 lead to resource 5.
      const Json& id = icon->is_object() && icon->contains("rid") ? (*icon)["rid"] : *icon;
      // The upper limit is the largest 32-bit value, so the cast in the lookup below loses
      // nothing.
      const auto rid = whole_number(id, c, "icon", 0xffffffffu);
      if (!rid) return resolver.reject(rid.error());
      auto found = m.resources.find_as<Image>(invocation.source.webview_label, static_cast<std::uint32_t>(*rid),
                                              "Image");
      if (!found) return resolver.reject(found.error());
      image = std::move(*found);
    }
    // The node shares ownership of the image, so the icon stays valid after the page frees its own
    // image resource.
    node->icon = std::move(image);
    m.display.changed(*node, Change::icon);
    resolver.resolve(nullptr);
  }));
}

void add_item_commands(CommandArea& area, Menus& menus) {
  area.add("append", on_node(menus, "append", kContainers, [](Menus& m, Invocation& invocation,
                                                             const Resolver& resolver,
                                                             const std::shared_ptr<Node>& node, const std::string& c) {
    // The count is read when the command runs, so the items go after whatever the node holds at
    // that moment.
    add_items(m, invocation, resolver, node, c, node->items().size());
  }));
  area.add("prepend", on_node(menus, "prepend", kContainers, [](Menus& m, Invocation& invocation,
                                                               const Resolver& resolver,
                                                               const std::shared_ptr<Node>& node, const std::string& c) {
    // Position 0 does not reverse the list: prepending `a`, `b` to a menu holding `c` gives `a`,
    // `b`, `c`.
    add_items(m, invocation, resolver, node, c, 0);
  }));
  area.add("insert", on_node(menus, "insert", kContainers, [](Menus& m, Invocation& invocation,
                                                             const Resolver& resolver,
                                                             const std::shared_ptr<Node>& node, const std::string& c) {
    const auto position = count_argument(invocation.call, c, "position");
    if (!position) return resolver.reject(position.error());
    add_items(m, invocation, resolver, node, c, *position);
  }));
  area.add("remove", on_node(menus, "remove", kContainers, [](Menus& m, Invocation& invocation,
                                                             const Resolver& resolver,
                                                             const std::shared_ptr<Node>& node, const std::string& c) {
    const auto reference = Args(invocation.call, c).value("item");
    if (!reference) return resolver.reject(reference.error());
    // The argument is first turned into a node and then looked for in this container; a node that
    // exists but is not one of its items is rejected.
    auto item = menu::referenced_node(m.building(invocation, c), *reference);
    if (!item) return resolver.reject(item.error());
    const auto position = node->position_of(**item);
    // This tests whether there is a position, not its value, so an item at index 0 counts as
    // found.
    if (!position)
      return resolver.reject(std::string((*item)->kind()) + " `" + (*item)->id() + "` is not an item of " +
                             std::string(node->kind()) + " `" + node->id() + "`");
    (void)node->remove_at(*position);
    m.display.changed(*node, Change::items);
    resolver.resolve(nullptr);
  }));
  area.add("remove_at", on_node(menus, "remove_at", kContainers, [](Menus& m, Invocation& invocation,
                                                                   const Resolver& resolver,
                                                                   const std::shared_ptr<Node>& node,
                                                                   const std::string& c) {
    const auto position = count_argument(invocation.call, c, "position");
    if (!position) return resolver.reject(position.error());
    auto removed = node->remove_at(*position);
    if (!removed) return resolver.reject(removed.error());
    m.display.changed(*node, Change::items);
    // Unlike `remove`, which answers null, this hands the removed item back with a rid, so the
    // page can go on using it.
    resolver.resolve(m.describe(invocation, *removed));
  }));
  area.add("items", on_node(menus, "items", kContainers, [](Menus& m, Invocation& invocation,
                                                           const Resolver& resolver,
                                                           const std::shared_ptr<Node>& node, const std::string&) {
    Json list = Json::array();
    // Describing an item also adds it to the resource table for the calling webview, so the list
    // holds rids the page can use in further commands.
    for (const auto& item : node->items()) list.push_back(m.describe(invocation, item));
    resolver.resolve(list);
  }));
  area.add("get", on_node(menus, "get", kContainers, [](Menus& m, Invocation& invocation, const Resolver& resolver,
                                                       const std::shared_ptr<Node>& node, const std::string& c) {
    const auto id = Args(invocation.call, c).text("id");
    if (!id) return resolver.reject(id.error());
    const auto found = node->find(*id);
    // An id that matches nothing is no error: the page gets null.
    resolver.resolve(found ? m.describe(invocation, found) : Json());
  }));
}

void add_display_commands(CommandArea& area, Menus& menus) {
  area.add("popup", on_node(menus, "popup", kContainers, [](Menus& m, Invocation& invocation,
                                                           const Resolver& resolver,
                                                           const std::shared_ptr<Node>& node, const std::string& c) {
    const auto window = Args(invocation.call, c).optional_text("window");
    if (!window) return resolver.reject(window.error());
    // A null here leaves `position` empty, and the display is then asked to show the menu without
    // one.
    const Json at = optional_value(invocation.call, "at");
    std::optional<PopupPosition> position;
    if (!at.is_null()) {
      auto parsed = popup_position(at, c);
      if (!parsed) return resolver.reject(parsed.error());
      position = *parsed;
    }
    // Without a `window` argument the menu opens in the window the call came from. The display can
    // refuse, and its reason becomes the rejection.
    const auto shown = m.display.popup(window->value_or(invocation.source.window_label), node, position);
    if (!shown) return resolver.reject(shown.error());
    resolver.resolve(nullptr);
  }));
  // Only a whole menu is accepted, so a submenu cannot become a window's menu, although `popup`
  // takes both.
  area.add("set_as_window_menu", on_node(menus, "set_as_window_menu", {Kind::menu}, [](Menus& m,
                                                                                       Invocation& invocation,
                                                                                       const Resolver& resolver,
                                                                                       const std::shared_ptr<Node>& node,
                                                                                       const std::string& c) {
    const auto window = Args(invocation.call, c).optional_text("window");
    if (!window) return resolver.reject(window.error());
    const auto shown = m.display.set_window_menu(window->value_or(invocation.source.window_label), node);
    if (!shown) return resolver.reject(shown.error());
    resolver.resolve(nullptr);
  }));
  area.add("set_as_app_menu", on_node(menus, "set_as_app_menu", {Kind::menu}, [](Menus& m, Invocation&,
                                                                                 const Resolver& resolver,
                                                                                 const std::shared_ptr<Node>& node,
                                                                                 const std::string&) {
    m.display.set_app_menu(node);
    resolver.resolve(nullptr);
  }));
  // The application menu's Window and Help submenus of another desktop: this
  // one has no such place, so the submenu stays where the page put it.
  for (const char* command : {"set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp"})
    area.add(command, on_node(menus, command, {Kind::submenu}, [](Menus&, Invocation&, const Resolver& resolver,
                                                                   const std::shared_ptr<Node>&, const std::string&) {
      // on_node() has already checked the rid and the kind by now, so a wrong node is still
      // rejected although nothing is changed.
      resolver.resolve(nullptr);
    }));
}

}  // namespace

std::string_view menu_event_name() { return "sash://menu-click"; }

// `resources`, `display` and `events` are kept by reference and have to outlive the area. The
// callbacks for clicks and freed resources are registered here too, so making an area affects the
// display and the table before any command runs.
std::unique_ptr<CommandArea> make_menu_area(ResourceTable& resources, MenuDisplay& display, events::EventHub& events,
                                            menu::AboutInfo app) {
  auto menus = std::make_shared<Menus>(Menus{resources, display, events, std::move(app)});
  // A click reaches the page that made the item, as an event with its id;
  // a check item changes state first.
  display.on_activate([weak = std::weak_ptr<Menus>(menus)](const std::shared_ptr<Node>& item) {
    // The weak pointer lets the display keep this callback without keeping the Menus object alive;
    // once that object is gone, a click does nothing.
    const auto m = weak.lock();
    if (!m) return;
    if (item->node_kind() == Kind::check) {
      // The flag is flipped before the event goes out, so a page that asks `is_checked` on
      // receiving it reads the new state.
      item->checked = !item->checked;
      m->display.changed(*item, Change::checked);
    }
    // The event goes to the view recorded as the item's owner, which need not be in the window
    // where the menu is shown.
    m->events.emit_to_view(item->owner(), std::string(menu_event_name()), {{"id", item->id()}});
  });
  // A freed menu is taken down wherever it shows.
  resources.on_release([&display](const std::shared_ptr<Resource>& freed) {
    // The table reports freed resources of other types as well, such as images; the cast gives
    // null for those. Freed submenus and single items are passed over too.
    if (const auto node = std::dynamic_pointer_cast<Node>(freed); node && node->node_kind() == Kind::menu)
      display.dropped(*node);
  });

  auto area = std::make_unique<CommandArea>("menu");
  area->add("new", [menus](Invocation& invocation, const Resolver& resolver) {
    // The kind is required here, while target() treats it as optional, because there is no node
    // yet to take it from.
    const auto kind_text = Args(invocation.call, "new").text("kind");
    if (!kind_text) return resolver.reject(kind_text.error());
    const auto kind = menu::kind_from_name(*kind_text);
    if (!kind) return resolver.reject(argument_error("new", "kind", kind.error()).message);
    const Json options = optional_value(invocation.call, "options");
    auto node = menu::node_from_options(menus->building(invocation, "new"), *kind, options);
    if (!node) return resolver.reject(node.error());
    // The page receives [rid, id]: the rid names the node in later commands, and the id is what
    // click events carry.
    resolver.resolve(menus->handle(invocation, *node));
  });
  area->add("create_default", [menus](Invocation& invocation, const Resolver& resolver) {
    // The default menu draws its ids from the same counter as the nodes pages make, so the two do
    // not collide.
    resolver.resolve(menus->handle(invocation, menu::default_menu(invocation.source, menus->app,
                                                                  [&] { return menus->next_id(); })));
  });
  // These three calls register handlers that hold only a reference to *menus, unlike the two
  // above, which share ownership; they depend on the keep() call below.
  add_item_commands(*area, *menus);
  add_state_commands(*area, *menus);
  add_display_commands(*area, *menus);
  // The commands share `menus`; the area keeps it as long as it lives.
  area->keep(menus);
  return area;
}

}  // namespace sash
