// Menus and images in the real engine, on the local page: a menu bar the page
// builds takes real clicks and its accelerator, a context menu opens where
// the page asks and takes a click, and every choice reaches the page as an
// event with the item's id. Images round-trip through the image area, and a
// page's resources go with the page.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "harness/display.hpp"
#include "harness/page_server.hpp"
#include "harness/shell.hpp"
#include "harness/wait.hpp"
#include "harness/window_driver.hpp"

namespace e2e::menus_test {
namespace {

using namespace std::chrono_literals;

const std::string kPage = "sash://localhost/index.html";

// On the local page's load: listens for menu clicks (reported as "click"),
// runs `setup` (an async function body with `api` the global API), reports
// what it returns as "ready", or its error.
std::string probe(const PageServer& server, const std::string& setup) {
  // The listener is awaited before `setup` starts, so a choice made as soon as "ready" arrives is
  // already being reported. `setup` becomes the body of an inner async function: its `return`
  // gives the result, and anything it throws lands in the catch. JSON has no undefined, so a
  // `setup` that returns nothing reports null and the "result" key is still there for a test to
  // look for.
  return server.report_function() + "\nif (location.protocol === 'sash:') {\n" +
         "  window.addEventListener('load', async () => {\n"
         "    const api = window.__SASH__;\n"
         "    try {\n"
         "      await api.event.listen(api.event.SashEvent.MENU_ITEM_CLICKED, (e) => report('click', e.payload));\n"
         "      const result = await (async () => {\n" + setup + "\n})();\n"
         "      report('ready', {result: result === undefined ? null : result});\n"
         "    } catch (e) { report('ready', {error: String(e)}); }\n"
         "  });\n"
         "}\n";
}

// A window's upper-left corner and size in screen pixels, as xwininfo prints them.
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

// The first whole number after "name:" in xwininfo's output, so "Width: 640" gives 640; the sign
// is read too, since a window can start left of or above the screen. `name` goes into the pattern
// unescaped and must hold no regex characters. Case counts, which keeps "Width" from matching
// "Border width".
std::optional<int> field(const std::string& text, const std::string& name) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(name + R"(:\s+(-?\d+))"))) return std::nullopt;
  return std::stoi(match[1]);
}

// The viewable menu window (GTK gives a menu bar's menus and context menus
// the popup-menu type), and where it is on the screen.
std::optional<Box> shown_menu(const Display& display) {
  // GTK's menus bypass the window manager and stay direct children of the root, so a listing one
  // level deep finds them.
  std::istringstream children(display.tool("xwininfo -root -children"));
  static const std::regex window_id(R"(^\s+(0x[0-9a-f]+))");
  for (std::string line; std::getline(children, line);) {
    std::smatch id;
    // Only a child's line starts with its id; the heading and the root and parent lines have words
    // before theirs and are skipped.
    if (!std::regex_search(line, id, window_id)) continue;
    if (display.tool("xprop -id " + id[1].str() + " _NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_POPUP_MENU") ==
        std::string::npos)
      continue;
    const std::string info = display.tool("xwininfo -id " + id[1].str());
    // A closed menu's window may still exist, only hidden. Without this check it would count as
    // shown, and a test waiting for the menu to go would wait in vain.
    if (info.find("IsViewable") == std::string::npos) continue;
    return Box{field(info, "Absolute upper-left X").value_or(0), field(info, "Absolute upper-left Y").value_or(0),
               field(info, "Width").value_or(0), field(info, "Height").value_or(0)};
  }
  return std::nullopt;
}

// The window's corner in the same screen coordinates as shown_menu's box, so subtracting the two
// gives a menu's place inside the window. A line that is absent counts as -1.
std::pair<int, int> client_origin(const Display& display, const std::string& id) {
  const std::string info = display.tool("xwininfo -id " + id);
  return {field(info, "Absolute upper-left X").value_or(-1), field(info, "Absolute upper-left Y").value_or(-1)};
}

// Clicks at a point of the screen, not of the program's window, because a menu is a window of its
// own. With --sync the click waits until the pointer has arrived, and `timeout` ends a wait that
// would go on past 30 seconds.
void click_screen(const Display& display, int x, int y) {
  display.tool("timeout 30 xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// A shell on the local page with `setup` run in it. Members are destroyed in reverse order, so the
// process goes before the profile, server and display it uses; keep `shell` below them.
struct Running {
  Display display{/*with_window_manager=*/true};
  PageServer server;
  TempDir profile;
  std::unique_ptr<Process> shell;
  json ready;

  explicit Running(const std::string& setup) {
    park_pointer(display);
    ShellOptions options{kPage, profile.path()};
    options.probe_script = probe(server, setup);
    shell = start_shell(&display, options);
    // Gtest's fatal assertions cannot be used in a constructor, so when no report comes `ready`
    // just stays null. It then has no "result", the same as after an error in `setup`, and a test
    // checks for that key before going on.
    auto report = server.next_report("ready", 120s);
    if (report) ready = *report;
  }
};

// The bar's height is the window's inner height less what the page has left: a window 600 high
// with a page of 573 has a bar of 27, and the click goes to y = 13. The page waits two animation
// frames before measuring, so that the new layout is in place.
TEST(Menus, AMenuBarItemAnswersAClickAndItsAccelerator) {
  Running app(R"(
      const bar = await api.menu.Menu.new({items: [
        {text: 'File', items: [{id: 'open-note', text: 'Open', accelerator: 'CmdOrCtrl+O'}, {item: 'Separator'},
                               {id: 'close-note', text: 'Close'}]},
        {text: 'Help', items: [{item: 'About'}]}]});
      await bar.setAsWindowMenu();
      // The bar takes its height from the page's own room.
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
      const size = await api.window.getCurrentWindow().innerSize();
      return {bar: size.height - window.innerHeight};)");
  ASSERT_TRUE(app.ready.contains("result")) << app.ready.dump() << app.shell->stderr_text();
  const int bar = app.ready["result"]["bar"];
  // A bar that took no room would give about 0 here, and the click below would land on the page.
  ASSERT_GT(bar, 10);
  auto window = WindowDriver::find(app.display, "Vornaset");
  ASSERT_TRUE(window);
  window->activate();

  // "File" is the bar's first title: open it, then click its first item.
  window->click(15, bar / 2);
  // Each try stores its box, so after the wait `dropdown` holds the one that was found.
  std::optional<Box> dropdown;
  ASSERT_TRUE(eventually([&] { return (dropdown = shown_menu(app.display)).has_value(); }));
  click_screen(app.display, dropdown->x + 25, dropdown->y + 14);
  auto clicked = app.server.next_report("click", 60s);
  ASSERT_TRUE(clicked) << app.shell->stderr_text();
  EXPECT_EQ(*clicked, json({{"id", "open-note"}}));

  // The accelerator chooses the same item, with the page focused.
  ASSERT_TRUE(eventually([&] { return !shown_menu(app.display); }));
  window->activate();
  window->keys("ctrl+o");
  clicked = app.server.next_report("click", 60s);
  ASSERT_TRUE(clicked) << app.shell->stderr_text();
  EXPECT_EQ(*clicked, json({{"id", "open-note"}}));
  EXPECT_TRUE(app.shell->running());
}

// `setup` opens the menu itself, so it may be up before "ready" arrives. Its own listener works
// beside the probe's: the probe reports each choice, while this one reopens the menu after "pin"
// and reads the check state after "wrap".
TEST(Menus, AContextMenuOpensWhereAskedAndTakesAClick) {
  Running app(R"(
      const wrap = {id: 'wrap', text: 'Wrap lines', checked: false};
      const menu = await api.menu.Menu.new({items: [{id: 'pin', text: 'Pin note'}, wrap]});
      const wrapItem = (await menu.items())[1];
      // After the first choice the menu opens again; the check item reports its new state.
      await api.event.listen(api.event.SashEvent.MENU_ITEM_CLICKED, async (e) => {
        if (e.payload.id === 'pin') await menu.popup(new api.dpi.LogicalPosition(120, 90));
        if (e.payload.id === 'wrap')
          report('checked', await api.core.invoke('plugin:menu|is_checked', {rid: wrapItem.rid, kind: wrapItem.kind}));
      });
      await menu.popup(new api.dpi.LogicalPosition(120, 90));
      return {rid: menu.rid};)");
  ASSERT_TRUE(app.ready.contains("result")) << app.ready.dump() << app.shell->stderr_text();
  auto window = WindowDriver::find(app.display, "Vornaset");
  ASSERT_TRUE(window);
  std::optional<Box> popup;
  ASSERT_TRUE(eventually([&] { return (popup = shown_menu(app.display)).has_value(); }));
  // The menu's box is in screen coordinates and the page asked in view coordinates, so the
  // window's corner is taken off before comparing.
  const auto [left, top] = client_origin(app.display, window->id());
  // Its corner is at the point in the view (no menu bar: the view fills the window).
  EXPECT_NEAR(popup->x - left, 120, 2);
  EXPECT_NEAR(popup->y - top, 90, 2);
  click_screen(app.display, popup->x + 25, popup->y + 14);
  auto clicked = app.server.next_report("click", 60s);
  ASSERT_TRUE(clicked) << app.shell->stderr_text();
  EXPECT_EQ(*clicked, json({{"id", "pin"}}));

  // The second item, a check item, changes state when chosen.
  ASSERT_TRUE(eventually([&] { return (popup = shown_menu(app.display)).has_value(); }));
  // With two rows of equal height, three quarters down is the middle of the second: in a menu 56
  // high that is y = 42, within the row from 28 to 56.
  click_screen(app.display, popup->x + 25, popup->y + popup->height * 3 / 4);
  clicked = app.server.next_report("click", 60s);
  ASSERT_TRUE(clicked) << app.shell->stderr_text();
  EXPECT_EQ(*clicked, json({{"id", "wrap"}}));
  const auto checked = app.server.next_report("checked", 60s);
  ASSERT_TRUE(checked);
  // The item was made unchecked, so true can only come from the choice.
  EXPECT_EQ(*checked, true);
}

// A 2 by 2 PNG: red, half-clear green; blue, and (10, 20, 30, 40).
constexpr const char* kPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAF0lEQVR4nGP4z8DwHwgbGID0fy4ROQ0AO6QF4M8h6KgAAAAASUVORK5CYII=";

// The script runs in two documents. The first reports its results, notes its image's id in
// sessionStorage, which outlives a reload, and reloads; the second finds the note and asks for
// that id. By then it has decoded an image of its own, so the old id must not have been handed out
// again either.
TEST(Images, RoundTripThroughTheImageAreaAndGoWithTheirPage) {
  Running app(std::string(R"(
      const { Image } = api.image;
      const made = await Image.new(new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8]), 2, 1);
      const png = Uint8Array.from(atob(')") + kPng + R"('), (c) => c.charCodeAt(0));
      const decoded = await Image.fromBytes(png);
      const refusals = [];
      for (const call of [() => Image.fromBytes(new Uint8Array([1, 2, 3])), () => Image.fromPath('/etc/passwd'),
                          () => Image.new([1, 2, 3], 1, 1)])
        await call().then(() => refusals.push('accepted'), (e) => refusals.push(String(e)));
      const result = {
        made: Array.from(await made.rgba()), madeSize: await made.size(),
        decoded: Array.from(await decoded.rgba()), decodedSize: await decoded.size(), refusals,
      };
      await made.close();
      result.closedTwice = await made.close().then(() => 'closed', (e) => String(e));
      // The next document is another page: this one's images go with it.
      if (!sessionStorage.getItem('reloaded')) {
        sessionStorage.setItem('reloaded', String(decoded.rid));
        await report('first', result);
        location.reload();
        return null;
      }
      await report('stale', await new Image(Number(sessionStorage.getItem('reloaded'))).size().then(
          () => 'still there', (e) => String(e)));)");
  // This was sent before the "ready" the constructor waited for, so the test relies on the server
  // keeping reports under their names until they are asked for.
  auto first = app.server.next_report("first", 60s);
  ASSERT_TRUE(first) << app.ready.dump() << app.shell->stderr_text();
  EXPECT_EQ(first->at("made"), json({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(first->at("madeSize"), json({{"width", 2}, {"height", 1}}));
  // Four pixels of four bytes, with colours not multiplied by alpha. A round trip through
  // premultiplied bytes would show in the last pixel: 10 at alpha 40 is stored as 2 and comes back
  // as 13.
  EXPECT_EQ(first->at("decoded"), json({255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 40}));
  EXPECT_EQ(first->at("decodedSize"), json({{"width", 2}, {"height", 2}}));
  // One entry for each call, in order; a call that wrongly succeeded would have left "accepted".
  // The checks below index the list, so a wrong length stops the test here.
  ASSERT_EQ(first->at("refusals").size(), 3u);
  EXPECT_NE(first->at("refusals")[0].get<std::string>().find("the bytes are no image this platform reads"),
            std::string::npos);
  EXPECT_NE(first->at("refusals")[1].get<std::string>().find("pages may read no files"), std::string::npos);
  EXPECT_EQ(first->at("refusals")[2], "RGBA pixels of a 1 by 1 image take 4 bytes, but 3 were given");
  // The first close released the image, so the second finds no resource under its id.
  EXPECT_NE(first->at("closedTwice").get<std::string>().find("is not a live resource"), std::string::npos);
  // The reloaded page's report.
  const auto stale = app.server.next_report("stale", 60s);
  ASSERT_TRUE(stale) << app.shell->stderr_text();
  EXPECT_NE(stale->get<std::string>().find("is not a live resource"), std::string::npos) << stale->dump();
}

}  // namespace
}  // namespace e2e::menus_test
