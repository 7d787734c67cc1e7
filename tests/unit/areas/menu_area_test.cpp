/*
 * Builds menus through the menu area's commands, then checks the node tree behind them, the
 * notices sent to the display and the errors for bad input. A new node is answered as [rid, id],
 * and later commands send the rid. The tests also look the node up in the resource table to see
 * its state directly. The fake display records each change it is told of, the bars it shows and
 * the menus it drops. A click starts at that display and ends as a script in the page that made
 * the item. The accelerator parser is tested by itself at the end.
 */
#include <gtest/gtest.h>

#include "area_calls.hpp"
#include "fake_desktop.hpp"
#include "fake_windows.hpp"
#include "sash/areas/builtin_areas.hpp"

namespace {

using sash::Json;

// Calls go through call, which insists on one recognised reply; ok then reads its value and
// refused its error text. The default source is the main page, so tests of ownership pass kOther.
class MenuArea : public testing::Test {
 protected:
  MenuArea() {
    // The hub delivers events as scripts run in these windows, so a click can be read from
    // windows_.scripts.
    hub_.attach(windows_);
    // The calls from kOther need a view behind them; the fake starts with `main` alone.
    windows_.webview_list.push_back({"other", "other", {0, 0}, {10, 10}});
  }

  sash::Reply call(const std::string& command, const Json& payload, sash::CallSource source = kMain) {
    auto outcome = run(*area_, command, payload.dump().c_str(), source);
    EXPECT_TRUE(outcome.recognised) << command;
    EXPECT_EQ(outcome.replies.size(), 1u);
    return outcome.replies.empty() ? sash::Reply{} : outcome.replies[0];
  }
  Json ok(const std::string& command, const Json& payload, sash::CallSource source = kMain) {
    return success_value(call(command, payload, source));
  }
  std::string refused(const std::string& command, const Json& payload, sash::CallSource source = kMain) {
    return error_text(call(command, payload, source));
  }
  // A new node of the main page: [rid, id].
  Json make(const std::string& kind, const Json& options) { return ok("new", {{"kind", kind}, {"options", options}}); }
  // Goes around the commands to the node itself. The lookup checks the owner, so the view has to
  // be the one that made the node, and handle[0] is its rid.
  std::shared_ptr<sash::menu::Node> node(const Json& handle, const sash::CallSource& view = kMain) {
    return desktop_.resources.find_as<sash::menu::Node>(view.webview_label, handle[0].get<std::uint32_t>(), "node")
        .value();
  }

  // Members are built in this order, and the areas below are made from the hub and the desktop, so
  // those two must stay above them.
  FakeWindows windows_;
  sash::events::EventHub hub_;
  FakeDesktop desktop_;
  std::unique_ptr<sash::CommandArea> area_ =
      sash::make_menu_area(desktop_.resources, desktop_.menus, hub_, {"notes", "0.1.0", {}, {}, {}, {}, {}});
  // Shares the resource table with area_, so a menu command can take the rid of an image made here
  // as an icon.
  std::unique_ptr<sash::CommandArea> images_ = sash::make_image_area(desktop_.resources, desktop_.decoder, {});
};

TEST_F(MenuArea, ABarBuiltFromOptionsHoldsItsItemsInOrder) {
  // The kind of an entry follows from its keys: `items` makes a Submenu, `item` a predefined item,
  // `checked` a CheckMenuItem, and an entry with none of these a MenuItem.
  const Json bar = make("Menu", Json::parse(R"({"id": "bar", "items": [
      {"text": "File", "items": [
        {"id": "new", "text": "New", "accelerator": "CmdOrCtrl+N"},
        {"item": "Separator"},
        {"id": "wrap", "text": "Wrap", "checked": true},
        {"item": "Quit"}]},
      {"text": "Help", "items": [{"item": {"About": {"name": "Notes", "version": "2.0"}}}]}]})"));
  EXPECT_EQ(bar[1], "bar");
  const auto menu = node(bar);
  // Asserted because the lines below index into the items.
  ASSERT_EQ(menu->items().size(), 2u);
  const auto& file = *menu->items()[0];
  EXPECT_EQ(file.kind(), "Submenu");
  EXPECT_EQ(file.text, "File");
  struct Expected {
    std::string kind, text, accelerator;
  };
  // CmdOrCtrl reads back as Ctrl. A separator has no text, while Quit brings its own text and
  // accelerator, which the options did not give.
  const Expected expected[] = {{"MenuItem", "New", "Ctrl+N"}, {"Predefined", "", ""}, {"CheckMenuItem", "Wrap", ""},
                               {"Predefined", "Quit", "Ctrl+Q"}};
  ASSERT_EQ(file.items().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& item = *file.items()[i];
    EXPECT_EQ(item.kind(), expected[i].kind) << i;
    EXPECT_EQ(item.text, expected[i].text) << i;
    EXPECT_EQ(item.accelerator ? sash::menu::accelerator_text(*item.accelerator) : "", expected[i].accelerator) << i;
  }
  EXPECT_TRUE(file.items()[2]->checked);
  const auto& about = *menu->items()[1]->items()[0];
  // The text is made from the name in the options, `Notes`.
  EXPECT_EQ(about.text, "About Notes");
  EXPECT_EQ(about.about.version, "2.0");
  // Items read back as resources of the page, the same id each time.
  const Json items = ok("items", {{"rid", bar[0]}, {"kind", "Menu"}});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]["kind"], "Submenu");
  // `new` sits in the File submenu, yet it is found by asking the bar: the search goes down into
  // submenus.
  EXPECT_EQ(ok("get", {{"rid", bar[0]}, {"kind", "Menu"}, {"id", "new"}})["kind"], "MenuItem");
  EXPECT_EQ(ok("get", {{"rid", bar[0]}, {"kind", "Menu"}, {"id", "new"}}),
            ok("get", {{"rid", bar[0]}, {"kind", "Menu"}, {"id", "new"}}));
  // An id that is not in the menu is answered with null, not with an error.
  EXPECT_EQ(ok("get", {{"rid", bar[0]}, {"kind", "Menu"}, {"id", "nothing"}}), nullptr);
}

TEST_F(MenuArea, ItemsGoInWhereAskedAndComeOutAgain) {
  // Null options are allowed and give an empty menu.
  const Json menu = make("Menu", nullptr);
  const Json a = make("MenuItem", {{"id", "a"}, {"text", "A"}});
  const Json b = make("MenuItem", {{"id", "b"}, {"text", "B"}});
  const Json rid_kind = {{"rid", menu[0]}, {"kind", "Menu"}};
  // Adds a command's own arguments to the rid and kind that all of these calls share.
  const auto with = [&](Json extra) {
    Json payload = rid_kind;
    payload.update(extra);
    return payload;
  };
  // Reads the ids from the node in order, so one short string shows the whole arrangement.
  const auto ids = [&] {
    std::string text;
    for (const auto& item : node(menu)->items()) text += item->id();
    return text;
  };
  // An existing item goes in as a [rid, kind] pair. The lists are spelled Json::array because
  // nlohmann turns a braced list of pairs that start with a string into an object.
  EXPECT_EQ(ok("append", with({{"items", Json::array({Json::array({a[0], "MenuItem"})})}})), nullptr);
  ok("prepend", with({{"items", Json::array({Json::array({b[0], "MenuItem"})})}}));
  // An options map makes the item on the spot. After the append and the prepend the order is b, a,
  // so position 1 puts c between them.
  ok("insert", with({{"items", Json::array({{{"id", "c"}, {"text", "C"}}})}, {"position", 1}}));
  EXPECT_EQ(ids(), "bca");
  ok("remove", with({{"item", Json::array({a[0], "MenuItem"})}}));
  EXPECT_EQ(ids(), "bc");
  // Answers with the item it took out, which keeps the rid it had before, so the page can go on
  // using it.
  const Json removed = ok("remove_at", with({{"position", 0}}));
  EXPECT_EQ(removed["id"], "b");
  EXPECT_EQ(removed["rid"], b[0]);
  EXPECT_EQ(ids(), "c");
  // Every change to the items was told to the display.
  std::size_t told = 0;
  // Counts only notices about this menu's items. Append, prepend, insert, remove and remove_at
  // give one each, five in all.
  for (const auto& [changed, what] : desktop_.menus.changes)
    told += changed == node(menu).get() && what == sash::MenuDisplay::Change::items;
  EXPECT_EQ(told, 5u);
}

TEST_F(MenuArea, BadArgumentsAreRefusedAndLeaveTheMenuAsItWas) {
  // Starts with exactly one item, which the `has 1 items` errors and the final check rely on.
  const Json menu = make("Menu", {{"id", "m"}, {"items", Json::array({{{"id", "x"}, {"text", "X"}}})}});
  const Json sub = make("Submenu", {{"id", "s"}, {"text", "S"}});
  const Json item = make("MenuItem", {{"id", "i"}, {"text", "I"}});
  const Json check = make("CheckMenuItem", {{"id", "c"}, {"text", "C"}});
  // An image's handle is the bare rid, while a menu node's is [rid, id]; hence `image` below but
  // `item[0]`.
  const Json image = success_value(
      run(*images_, "new", R"({"rgba": [0, 0, 0, 0], "width": 1, "height": 1})").replies.at(0));
  struct Case {
    // Rids are given out at run time, so the errors that quote one are put together with dump().
    std::string command;
    Json payload;
    std::string error;
  };
  // The `kind` argument may be left out, but when given it must match the node. A menu cannot
  // become an item and a submenu cannot go into itself, which keeps the items a tree. Positions
  // count from zero, so with one item remove_at 1 is already past the end. Lists are checked as a
  // whole before anything is added: `{text: ok}` followed by 7 adds neither.
  const Case cases[] = {
      {"new", {{"kind", "Window"}},
       "invalid args `kind` for command `new`: unknown menu kind `Window` (Menu, Submenu, MenuItem, CheckMenuItem, "
       "IconMenuItem, Predefined)"},
      {"new", {{"kind", "MenuItem"}, {"options", {{"text", 5}}}},
       "invalid args `options` for command `new`: `text` is integer `5`, expected a string"},
      {"new", {{"kind", "MenuItem"}, {"options", {{"accelerator", "Ctrl+Hyper+K"}}}},
       "invalid args `options` for command `new`: the accelerator `Ctrl+Hyper+K` has `Hyper`, which is no modifier "
       "(Ctrl, CmdOrCtrl, Shift, Alt, Super)"},
      {"new", {{"kind", "MenuItem"}, {"options", {{"checked", true}}}},
       "invalid args `options` for command `new`: only a CheckMenuItem has `checked`"},
      {"new", {{"kind", "Predefined"}, {"options", {{"item", "Teleport"}}}},
       "invalid args `options` for command `new`: unknown predefined menu item `Teleport` (Separator, Copy, Cut, "
       "Paste, SelectAll, Undo, Redo, Minimize, Maximize, Fullscreen, CloseWindow, Quit, About, Hide, HideOthers, "
       "ShowAll, Services, BringAllToFront)"},
      {"new", {{"kind", "IconMenuItem"}, {"options", {{"icon", item[0]}}}},
       "resource id " + item[0].dump() + " is of kind MenuItem, not Image"},
      {"append", {{"rid", menu[0]}, {"kind", "Submenu"}, {"items", Json::array()}},
       "resource id " + menu[0].dump() + " is of kind Menu, not Submenu"},
      {"append", {{"rid", item[0]}, {"items", Json::array()}}, "MenuItem has no `append`; it is for Menu, Submenu"},
      {"append", {{"rid", image}, {"items", Json::array()}}, "resource id " + image.dump() +
                                                                " is of kind Image, not menu or menu item"},
      {"append", {{"rid", menu[0]}, {"items", Json::array({Json::array({menu[0], "Menu"})})}},
       "the menu `m` cannot be an item of another menu; make it a Submenu"},
      {"append", {{"rid", sub[0]}, {"items", Json::array({Json::array({sub[0], "Submenu"})})}},
       "the submenu `s` cannot go into itself or into one of its own submenus"},
      {"append", {{"rid", menu[0]}, {"items", Json::array({Json::array({item[0], "Submenu"})})}},
       "resource id " + item[0].dump() + " is of kind MenuItem, not Submenu"},
      {"append", {{"rid", menu[0]}, {"items", Json::array({{{"text", "ok"}}, 7})}},
       "invalid args `items` for command `append`: an item is integer `7`, expected [rid, kind] or an options map"},
      {"insert", {{"rid", menu[0]}, {"items", Json::array({Json::array({item[0], "MenuItem"})})}, {"position", 5}},
       "position 5 is past the end of Menu `m`, which has 1 items"},
      {"remove", {{"rid", menu[0]}, {"item", Json::array({item[0], "MenuItem"})}},
       "MenuItem `i` is not an item of Menu `m`"},
      {"remove_at", {{"rid", menu[0]}, {"position", 1}}, "position 1 is past the end of Menu `m`, which has 1 items"},
      {"text", {{"rid", menu[0]}}, "Menu has no `text`; it is for Submenu, MenuItem, CheckMenuItem, IconMenuItem, "
                                    "Predefined"},
      {"set_checked", {{"rid", item[0]}, {"checked", true}},
       "MenuItem has no `set_checked`; it is for CheckMenuItem"},
      {"set_checked", {{"rid", check[0]}, {"checked", "yes"}},
       "invalid args `checked` for command `set_checked`: invalid type: string \"yes\", expected a boolean"},
      {"set_accelerator", {{"rid", item[0]}, {"accelerator", "Ctrl+"}},
       "the accelerator `Ctrl+` ends in ``, which is no key it can use"},
      {"set_icon", {{"rid", item[0]}, {"icon", image}}, "MenuItem has no `set_icon`; it is for IconMenuItem"},
      {"popup", {{"rid", menu[0]}, {"at", {{"Logical", {{"x", 1}}}}}},
       "invalid args `at` for command `popup`: invalid type: map, expected {x, y} in Logical or Physical"},
      {"popup", {{"rid", menu[0]}, {"window", "gone"}}, "window gone not found"},
      {"set_as_window_menu", {{"rid", sub[0]}}, "Submenu has no `set_as_window_menu`; it is for Menu"},
      {"set_as_help_menu_for_nsapp", {{"rid", menu[0]}},
       "Menu has no `set_as_help_menu_for_nsapp`; it is for Submenu"},
      {"text", {{"rid", 999}}, "resource id 999 is not a live resource (never made, or already closed)"},
  };
  // The cases run in turn on the same nodes, so a refusal that changed something could also upset
  // a later case.
  for (const auto& c : cases) EXPECT_EQ(refused(c.command, c.payload), c.error) << c.command << " " << c.payload;
  // Nothing above changed the menu: a list with one bad item added none.
  ASSERT_EQ(node(menu)->items().size(), 1u);
  // The item it started with is still the only one.
  EXPECT_EQ(node(menu)->items()[0]->id(), "x");
}

TEST_F(MenuArea, StateIsReadAndChangedAndTheDisplayFollows) {
  const Json check = make("CheckMenuItem", {{"id", "c"}, {"text", "Wrap"}});
  const Json icon = make("IconMenuItem", {{"id", "i"}, {"text", "Pic"}});
  const Json image = success_value(
      run(*images_, "new", R"({"rgba": [9, 9, 9, 9], "width": 1, "height": 1})").replies.at(0));
  // Base arguments for the calls on the check item. `with` takes its base by value, so adding to
  // it leaves this one as it is.
  const Json c = {{"rid", check[0]}, {"kind", "CheckMenuItem"}};
  const auto with = [](Json base, Json extra) {
    base.update(extra);
    return base;
  };
  ok("set_text", with(c, {{"text", "Word wrap"}}));
  EXPECT_EQ(ok("text", c), "Word wrap");
  EXPECT_EQ(ok("is_enabled", c), true);
  ok("set_enabled", with(c, {{"enabled", false}}));
  EXPECT_EQ(ok("is_enabled", c), false);
  EXPECT_EQ(ok("is_checked", c), false);
  ok("set_checked", with(c, {{"checked", true}}));
  EXPECT_EQ(ok("is_checked", c), true);
  // Accepted in lower case and stored in parsed form; accelerator_text writes it out in the
  // standard spelling.
  ok("set_accelerator", with(c, {{"accelerator", "alt+shift+f4"}}));
  EXPECT_EQ(sash::menu::accelerator_text(*node(check)->accelerator), "Alt+Shift+F4");
  // Null clears the accelerator, and the display is told of that as well.
  ok("set_accelerator", with(c, {{"accelerator", nullptr}}));
  EXPECT_FALSE(node(check)->accelerator);
  ok("set_icon", {{"rid", icon[0]}, {"icon", image}});
  // The node holds the image itself, so its pixels can be read without the image's rid.
  EXPECT_EQ(node(icon)->icon->pixels().rgba, (sash::Bytes{9, 9, 9, 9}));
  using Change = sash::MenuDisplay::Change;
  // Six changes for six set commands, in the order they were sent. The two accelerator entries are
  // the setting and the clearing; the reads in between add nothing.
  const std::vector<Change> expected = {Change::text, Change::enabled, Change::checked, Change::accelerator,
                                        Change::accelerator, Change::icon};
  std::vector<Change> told;
  for (const auto& [changed, what] : desktop_.menus.changes) told.push_back(what);
  EXPECT_EQ(told, expected);
}

TEST_F(MenuArea, AClickReachesOnlyThePageThatMadeTheItem) {
  std::uint32_t main_listener = 0, other_listener = 0;
  // Both pages listen for the same event with the target any, so only the item's owner can decide
  // who hears the click. The callback hands back the listener id, which the delivery script names.
  hub_.listen(kMain, "sash://menu-click", sash::events::EventTarget::any(), 7, [&](auto id) { main_listener = id; });
  hub_.listen(kOther, "sash://menu-click", sash::events::EventTarget::any(), 8, [&](auto id) { other_listener = id; });
  const Json check = make("CheckMenuItem", {{"id", "wrap-lines"}, {"text", "Wrap"}});
  // Drops earlier scripts so that only those caused by the click are counted.
  windows_.scripts.clear();
  desktop_.menus.click(node(check));
  // One script in all: the other page gets none, although it listens too.
  ASSERT_EQ(windows_.scripts.size(), 1u);
  EXPECT_EQ(windows_.scripts[0].first, "main");
  // The payload carries the id the page gave the item, and the list at the end holds the ids of
  // the listeners to call.
  const std::string delivery = R"(deliver({ event: "sash://menu-click", payload: {"id":"wrap-lines"} }, [)" +
                               std::to_string(main_listener) + "])";
  EXPECT_NE(windows_.scripts[0].second.find(delivery), std::string::npos)
      << windows_.scripts[0].second;
  // A click on a check item turns it, and the display hears of it.
  EXPECT_TRUE(node(check)->checked);
  EXPECT_EQ(desktop_.menus.changes.back().second, sash::MenuDisplay::Change::checked);
  // If the two ids were equal, the delivery text above could not tell whose listener it names.
  EXPECT_NE(main_listener, other_listener);
}

TEST_F(MenuArea, MenusBelongToTheirPageAndGoWithIt) {
  const Json bar = make("Menu", {{"id", "bar"}});
  // Made by the other page, so its rid belongs to that view.
  const Json theirs = ok("create_default", Json::object(), kOther);
  ok("set_as_window_menu", {{"rid", bar[0]}});
  ok("set_as_app_menu", {{"rid", bar[0]}});
  // Bars are kept by window label, and the display holds the very node the page made, not a copy.
  EXPECT_EQ(desktop_.menus.bars.at("main"), node(bar));
  // Another page can neither use nor close this page's menu, nor put its own items in it.
  const std::string foreign = "resource id " + bar[0].dump() + " belongs to another page's view, not this one";
  EXPECT_EQ(refused("set_as_window_menu", {{"rid", bar[0]}}, kOther), foreign);
  // The target menu is the caller's own, so the refusal is about the item: the owner is checked
  // for items as well as for the menu. It also comes before the rule that a Menu cannot be an
  // item.
  EXPECT_EQ(refused("append", {{"rid", theirs[0]}, {"items", Json::array({Json::array({bar[0], "Menu"})})}}, kOther),
            foreign);
  // The default menu has the usual submenus.
  std::string titles;
  for (const auto& submenu : node(theirs, kOther)->items()) titles += submenu->text + ";";
  EXPECT_EQ(titles, "File;Edit;View;Window;Help;");
  // Closing a shown menu takes it down; the other page's menu stays.
  EXPECT_EQ(success_value(run(*sash::make_resources_area(desktop_.resources), "close",
                              ("{\"rid\": " + bar[0].dump() + "}").c_str()).replies.at(0)),
            nullptr);
  // Dropped once, although the menu was shown both as window menu and as app menu. The two checks
  // below show that it left both places.
  EXPECT_EQ(desktop_.menus.dropped_ids, std::vector<std::string>{"bar"});
  EXPECT_TRUE(desktop_.menus.bars.empty());
  EXPECT_FALSE(desktop_.menus.app_menu);
  // A page that goes drops its menus just as a close does, which makes the second entry.
  desktop_.resources.forget_view("other");
  EXPECT_EQ(desktop_.menus.dropped_ids.size(), 2u);
  // The submenus and items of the default menu leave nothing behind in the table.
  EXPECT_EQ(desktop_.resources.size(), 0u);
}

// Each text is parsed and written out again, so one column can hold either the standard spelling
// or the error.
TEST(Accelerators, ReadTheWaysPagesWriteThem) {
  struct Case {
    const char* text;
    const char* canonical;  // or the error
  };
  // Letter case does not matter. The last part is the key and those before it are modifiers, so in
  // `A+Ctrl` it is `A` that gets the blame. In `Ctrl++` the second plus is the key and is written
  // Plus. Function keys stop at F24 and take no leading zero.
  const Case cases[] = {
      {"CmdOrCtrl+N", "Ctrl+N"},
      {"commandorcontrol+shift+s", "Ctrl+Shift+S"},
      {"Alt+F4", "Alt+F4"},
      {"Super+Space", "Super+Space"},
      {"Ctrl++", "Ctrl+Plus"},
      {"Ctrl+=", "Ctrl+Equal"},
      {"Shift+pageup", "Shift+PageUp"},
      {"F24", "F24"},
      {"Ctrl+Return", "Ctrl+Enter"},
      {"", "the accelerator `` is empty"},
      {"F25", "the accelerator `F25` ends in `F25`, which is no key it can use"},
      {"F01", "the accelerator `F01` ends in `F01`, which is no key it can use"},
      {"Ctrl+Ctrl+A", "the accelerator `Ctrl+Ctrl+A` names the modifier `Ctrl` twice"},
      {"Ctrl+AB", "the accelerator `Ctrl+AB` ends in `AB`, which is no key it can use"},
      {"A+Ctrl", "the accelerator `A+Ctrl` has `A`, which is no modifier (Ctrl, CmdOrCtrl, Shift, Alt, Super)"},
  };
  for (const auto& c : cases) {
    const auto parsed = sash::menu::parse_accelerator(c.text);
    // A failed parse puts its error in the place of the text, so a case that wrongly passes or
    // fails shows up as a plain mismatch.
    EXPECT_EQ(parsed ? sash::menu::accelerator_text(*parsed) : parsed.error(), c.canonical) << c.text;
  }
}

}  // namespace
