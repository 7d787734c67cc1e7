/*
 * Turns JSON from a page into menu nodes, checking types on the way. item_from_value takes a list
 * entry and either hands an array to referenced_node, which looks up an existing node, or picks a
 * kind for an object and calls node_from_options. That builds the node, and read_items feeds the
 * entries of its `items` back through item_from_value, so nested submenus are built by recursion.
 * The first error ends the build and is returned.
 */
#include "menu_options.hpp"

#include "resource_args.hpp"
#include "sash/args.hpp"

namespace sash::menu {
namespace {

Error option_error(const Building& building, std::string_view reason) {
  return argument_error(building.command, "options", reason);
}

// An optional member of an options object, checked to be of the wanted type.
Result<const Json*> member(const Building& building, const Json& options, std::string_view key,
                           bool (Json::*is)() const noexcept, std::string_view expected) {
  const auto found = options.find(key);
  // Absent and null count the same and give a null pointer, which is a success; callers test the
  // Result for an error first and then the pointer for presence.
  if (found == options.end() || found->is_null()) return static_cast<const Json*>(nullptr);
  if (!((*found).*is)())
    return option_error(building, "`" + std::string(key) + "` is " + describe_json_value(*found) + ", expected " +
                                      std::string(expected));
  return &*found;
}

Result<void> read_predefined(const Building& building, const Json& value, Node& node) {
  // "Copy", or {"About": {...}} with the About item's details.
  std::string name;
  const Json* details = nullptr;
  if (value.is_string()) {
    name = value.get<std::string>();
  } else if (value.is_object() && value.size() == 1) {
    name = value.begin().key();
    details = &value.begin().value();
  } else {
    return option_error(building, "`item` is " + describe_json_value(value) +
                                      ", expected a predefined item's name or {name: details}");
  }
  const auto which = predefined_from_name(name);
  if (!which) return option_error(building, which.error());
  // A throwaway node supplies the default text and accelerator. It borrows this node's id, so no
  // extra id is drawn from next_id.
  const auto defaults = make_predefined(*which, node.id(), node.owner());
  node.predefined = *which;
  node.text = defaults->text;
  node.accelerator = defaults->accelerator;
  // {"Copy": null} passes as plain "Copy", while {"Copy": {}} is refused.
  if (details && !details->is_null()) {
    if (*which != Predefined::about || !details->is_object())
      return option_error(building, "only the About item takes details, as an object");
    // A detail that is missing or not a string becomes an empty text instead of an error, unlike
    // the members of the options object.
    const auto text_of = [&](const char* key) {
      const auto found = details->find(key);
      return found != details->end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    node.about = {text_of("name"), text_of("version"), text_of("comments"), text_of("copyright"),
                  text_of("website"), text_of("license"), {}};
    if (const auto authors = details->find("authors"); authors != details->end() && authors->is_array())
      for (const auto& author : *authors)
        if (author.is_string()) node.about.authors.push_back(author.get<std::string>());
    if (!node.about.name.empty()) node.text = "About " + node.about.name;
  }
  return {};
}

// An entry that fails to build returns its own error; one that insert refuses is reported with its
// index, counted from 0. Items added before the failure stay in `node`, which node_from_options
// then drops.
Result<void> read_items(const Building& building, const Json& list, Node& node) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto item = item_from_value(building, list[i]);
    if (!item) return Error{item.error()};
    if (auto added = node.insert(node.items().size(), std::move(*item)); !added)
      return option_error(building, "item " + std::to_string(i) + ": " + added.error());
  }
  return {};
}

}  // namespace

Result<std::shared_ptr<Node>> node_from_options(const Building& building, Kind kind, const Json& options) {
  if (!options.is_null() && !options.is_object())
    return option_error(building, "invalid type: " + describe_json_value(options) + ", expected a map");
  // Has to outlive the pointers that member returns, since they reach into the object searched, so
  // it is a named local and not a temporary.
  const Json empty = Json::object();
  const Json& given = options.is_null() ? empty : options;

  const auto id = member(building, given, "id", &Json::is_string, "a string");
  if (!id) return Error{id.error()};
  // next_id is called only when `id` is absent or null; an empty string counts as a given id.
  auto node = std::make_shared<Node>(kind, *id ? (*id)->get<std::string>() : building.next_id(), building.owner);

  // The types of these members are checked before the kind matters, so `text: 5` is refused even
  // on a Menu, where a valid text is ignored.
  const auto text = member(building, given, "text", &Json::is_string, "a string");
  if (!text) return Error{text.error()};
  const auto enabled = member(building, given, "enabled", &Json::is_boolean, "a boolean");
  if (!enabled) return Error{enabled.error()};
  const auto checked = member(building, given, "checked", &Json::is_boolean, "a boolean");
  if (!checked) return Error{checked.error()};
  const auto accelerator = member(building, given, "accelerator", &Json::is_string, "a string");
  if (!accelerator) return Error{accelerator.error()};
  const auto items = member(building, given, "items", &Json::is_array, "a sequence");
  if (!items) return Error{items.error()};

  if (kind == Kind::predefined) {
    const auto item = given.find("item");
    if (item == given.end()) return option_error(building, "a Predefined item needs `item`, its name");
    if (auto read = read_predefined(building, *item, *node); !read) return Error{read.error()};
  } else if (kind != Kind::menu) {
    node->text = *text ? (*text)->get<std::string>() : std::string();
  }
  // Runs after read_predefined so that a given text replaces the default, including the "About
  // ..." built from the details.
  if (*text && kind == Kind::predefined) node->text = (*text)->get<std::string>();
  if (*enabled) node->enabled = (*enabled)->get<bool>();
  // Tests the pointer, not the value, so `checked: false` on a plain item is refused too.
  if (*checked) {
    if (kind != Kind::check) return option_error(building, "only a CheckMenuItem has `checked`");
    node->checked = (*checked)->get<bool>();
  }
  if (*accelerator) {
    if (kind == Kind::menu || kind == Kind::submenu)
      return option_error(building, std::string(kind_name(kind)) + " takes no accelerator");
    auto parsed = parse_accelerator((*accelerator)->get<std::string>());
    if (!parsed) return option_error(building, parsed.error());
    node->accelerator = std::move(*parsed);
  }
  if (const auto icon = given.find("icon"); icon != given.end() && !icon->is_null()) {
    if (kind != Kind::icon) return option_error(building, "only an IconMenuItem has `icon`");
    // An image's id, or the page's Image object itself ({rid}).
    const Json& id = icon->is_object() && icon->contains("rid") ? (*icon)["rid"] : *icon;
    const auto rid = whole_number(id, building.command, "options.icon", 0xffffffffu);
    if (!rid) return Error{rid.error()};
    auto image = building.resources.find_as<Image>(building.owner.webview_label, static_cast<std::uint32_t>(*rid),
                                                   "Image");
    if (!image) return Error{image.error()};
    node->icon = std::move(*image);
  }
  if (*items) {
    if (!node->holds_items()) return option_error(building, std::string(kind_name(kind)) + " holds no items");
    if (auto read = read_items(building, **items, *node); !read) return Error{read.error()};
  }
  return node;
}

Result<std::shared_ptr<Node>> item_from_value(const Building& building, const Json& value) {
  if (value.is_array()) return referenced_node(building, value);
  if (!value.is_object())
    return argument_error(building.command, "items",
                          "an item is " + describe_json_value(value) + ", expected [rid, kind] or an options map");
  Kind kind = Kind::item;
  // Presence decides, even of a null value, and the first match wins: {items: [], checked: true}
  // becomes a Submenu, which node_from_options then refuses because of `checked`. {items: null}
  // makes a Submenu without items.
  if (value.contains("item")) kind = Kind::predefined;
  else if (value.contains("items")) kind = Kind::submenu;
  else if (value.contains("checked")) kind = Kind::check;
  else if (value.contains("icon")) kind = Kind::icon;
  return node_from_options(building, kind, value);
}

Result<std::shared_ptr<Node>> referenced_node(const Building& building, const Json& reference) {
  if (!reference.is_array() || reference.size() != 2 || !reference[1].is_string())
    return argument_error(building.command, "items",
                          "a reference is " + describe_json_value(reference) + ", expected [rid, kind]");
  const auto rid = whole_number(reference[0], building.command, "items", 0xffffffffu);
  if (!rid) return Error{rid.error()};
  const auto kind = kind_from_name(reference[1].get<std::string>());
  if (!kind) return Error{kind.error()};
  auto node = building.resources.find_as<Node>(building.owner.webview_label, static_cast<std::uint32_t>(*rid),
                                               kind_name(*kind));
  if (!node) return Error{node.error()};
  // Nodes of different kinds share the one C++ type Node, so the stated kind is compared with the
  // node's own: [7, "Submenu"] fails if 7 is a MenuItem.
  if ((*node)->node_kind() != *kind)
    return fail("resource id " + std::to_string(*rid) + " is of kind " + std::string((*node)->kind()) + ", not " +
                std::string(kind_name(*kind)));
  // Hands on the shared pointer, so the caller gets the page's existing node and not a copy.
  return std::move(*node);
}

}  // namespace sash::menu
