/*
 * Builds the window commands: state getters, window actions, monitor and pointer queries, and the
 * list of labels. Commands on one window read an optional `label`, default to the calling window,
 * and end in one resolve or reject. The getters come from a table that pairs a command name with a
 * function from state to JSON, so another getter of this kind needs just a table row. Handlers
 * hold references to the queries and actions, which must outlive the area.
 */
#include "geometry_json.hpp"
#include "monitor_json.hpp"
#include "sash/args.hpp"
#include "sash/areas/builtin_areas.hpp"
#include "sash_scripts.hpp"

namespace sash {
namespace {

using Getter = Json (*)(const WindowState&);

// The getters, by command; each reads one field of the window's state.
constexpr std::pair<std::string_view, Getter> getters[] = {
    {"title", [](const WindowState& w) { return Json(w.title); }},
    {"scale_factor", [](const WindowState& w) { return Json(w.scale_factor); }},
    {"inner_position", [](const WindowState& w) { return position_json(w.inner_position); }},
    {"outer_position", [](const WindowState& w) { return position_json(w.outer_position); }},
    {"inner_size", [](const WindowState& w) { return size_json(w.inner_size); }},
    {"outer_size", [](const WindowState& w) { return size_json(w.outer_size); }},
    {"is_fullscreen", [](const WindowState& w) { return Json(w.fullscreen); }},
    {"is_minimized", [](const WindowState& w) { return Json(w.minimized); }},
    {"is_maximized", [](const WindowState& w) { return Json(w.maximized); }},
    {"is_focused", [](const WindowState& w) { return Json(w.focused); }},
    {"is_decorated", [](const WindowState& w) { return Json(w.decorated); }},
    {"is_resizable", [](const WindowState& w) { return Json(w.resizable); }},
    {"is_maximizable", [](const WindowState& w) { return Json(w.maximizable); }},
    {"is_minimizable", [](const WindowState& w) { return Json(w.minimizable); }},
    {"is_closable", [](const WindowState& w) { return Json(w.closable); }},
    {"is_visible", [](const WindowState& w) { return Json(w.visible); }},
    {"is_enabled", [](const WindowState& w) { return Json(w.enabled); }},
    {"is_always_on_top", [](const WindowState& w) { return Json(w.always_on_top); }},
    {"theme", [](const WindowState& w) { return Json(w.theme == Theme::dark ? "dark" : "light"); }},
};

// A command that acts on one window, named by `label` or else the window the call came from.
CommandArea::Command on_window(WindowActions& actions, std::string command,
                               Result<void> (WindowActions::*act)(std::string_view)) {
  // `act` is a member pointer, so one handler body serves several actions. The text made by
  // value_or lives until the call ends, which keeps the string_view argument valid. No window
  // lookup happens here: an error from the action becomes the rejection.
  return [&actions, command = std::move(command), act](Invocation& invocation, const Resolver& resolver) {
    const auto label = Args(invocation.call, command).optional_text("label");
    if (!label) return resolver.reject(label.error());
    const auto done = (actions.*act)(label->value_or(invocation.source.window_label));
    if (!done) return resolver.reject(done.error());
    resolver.resolve(nullptr);
  };
}

// Having no monitor is an answer, not a failure: it resolves to null.
Json monitor_or_null(const std::optional<MonitorState>& monitor) {
  return monitor ? monitor_json(*monitor) : Json(nullptr);
}

// The monitor and pointer queries; they read the window system afresh each time.
void add_monitor_commands(CommandArea& area, const WindowQueries& windows) {
  area.add("available_monitors", [&windows](Invocation&, const Resolver& resolver) {
    Json list = Json::array();
    for (const MonitorState& monitor : windows.monitors()) list.push_back(monitor_json(monitor));
    resolver.resolve(list);
  });
  area.add("primary_monitor", [&windows](Invocation&, const Resolver& resolver) {
    resolver.resolve(monitor_or_null(windows.primary_monitor()));
  });
  area.add("current_monitor", [&windows](Invocation& invocation, const Resolver& resolver) {
    const auto label = Args(invocation.call, "current_monitor").optional_text("label");
    if (!label) return resolver.reject(label.error());
    const std::string target = label->value_or(invocation.source.window_label);
    // Checked separately so that an unknown window is rejected, while a known window with no
    // monitor resolves to null.
    if (!windows.window(target)) return resolver.reject("window " + target + " not found");
    resolver.resolve(monitor_or_null(windows.window_monitor(target)));
  });
  area.add("monitor_from_point", [&windows](Invocation& invocation, const Resolver& resolver) {
    const Args args(invocation.call, "monitor_from_point");
    // Coordinates are read in order, so when neither can be read the page hears about `x`.
    const auto x = args.number("x");
    if (!x) return resolver.reject(x.error());
    const auto y = args.number("y");
    if (!y) return resolver.reject(y.error());
    // A point for which monitor_at finds nothing resolves to null.
    resolver.resolve(monitor_or_null(monitor_at(windows.monitors(), *x, *y)));
  });
  area.add("cursor_position", [&windows](Invocation&, const Resolver& resolver) {
    const auto cursor = windows.cursor();
    if (!cursor) return resolver.reject("the cursor position is unknown: the window system has no pointer");
    // The pointer comes with its own scale factor, used to turn its coordinates into physical
    // ones.
    resolver.resolve(position_json(to_physical(cursor->x, cursor->y, cursor->scale_factor)));
  });
}

}  // namespace

std::unique_ptr<CommandArea> make_window_area(const WindowQueries& windows, WindowActions& actions) {
  auto area = std::make_unique<CommandArea>("window");
  // Drag regions: presses on elements marked data-sash-drag-region.
  area->set_page_script(std::string(scripts::drag_region_js));
  // The name is given twice: once to register the command, once for its argument error messages.
  area->add("internal_toggle_maximize", on_window(actions, "internal_toggle_maximize", &WindowActions::toggle_maximize));
  area->add("destroy", on_window(actions, "destroy", &WindowActions::destroy));
  add_monitor_commands(*area, windows);
  area->add("get_all_windows", [&windows](Invocation&, const Resolver& resolver) {
    resolver.resolve(windows.window_labels());
  });
  for (const auto& [command, getter] : getters) {
    // Each handler owns a string copy of its name and a copy of the function pointer, so nothing
    // refers to the loop's bindings once the pass is over.
    area->add(std::string(command), [&windows, command = std::string(command), getter = getter](
                                        Invocation& invocation, const Resolver& resolver) {
      const auto label = Args(invocation.call, command).optional_text("label");
      if (!label) return resolver.reject(label.error());
      const std::string target = label->value_or(invocation.source.window_label);
      // Fetched at call time rather than at registration, and checked before the getter runs,
      // since the getter takes a reference to a state.
      const auto state = windows.window(target);
      if (!state) return resolver.reject("window " + target + " not found");
      resolver.resolve(getter(*state));
    });
  }
  return area;
}

}  // namespace sash
