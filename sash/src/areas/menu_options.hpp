// Menu nodes from what pages send: option objects ({id, text, enabled,
// checked, accelerator, icon, items, item}) and references to nodes the page
// holds already ([rid, kind]).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sash/areas/menu_model.hpp"
#include "sash/areas/resource_table.hpp"

namespace sash::menu {

struct Building {
  ResourceTable& resources;
  CallSource owner;                     // the calling page's view
  std::function<std::string()> next_id;  // for nodes whose options name none
  std::string command;                  // for messages
};

// A new node of `kind` from its options object (or null for none). Items in
// `items` are option objects or references; an option object's kind follows
// from what it has: `item` a predefined item, `items` a submenu, `checked` a
// check item, `icon` an icon item, else a plain item.
Result<std::shared_ptr<Node>> node_from_options(const Building& building, Kind kind, const Json& options);
// One entry of an items list: an option object or a reference [rid, kind].
Result<std::shared_ptr<Node>> item_from_value(const Building& building, const Json& value);
// A page's node named by [rid, kind].
Result<std::shared_ptr<Node>> referenced_node(const Building& building, const Json& reference);

}  // namespace sash::menu
