#include "geometry_json.hpp"
#include "sash/args.hpp"
#include "sash/builtin_areas.hpp"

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

}  // namespace

std::unique_ptr<CommandArea> make_window_area(const WindowQueries& windows) {
  auto area = std::make_unique<CommandArea>("window");
  area->add("get_all_windows", [&windows](Invocation&, const Resolver& resolver) {
    resolver.resolve(windows.window_labels());
  });
  for (const auto& [command, getter] : getters) {
    area->add(std::string(command), [&windows, command = std::string(command), getter = getter](
                                        Invocation& invocation, const Resolver& resolver) {
      const auto label = Args(invocation.call, command).optional_text("label");
      if (!label) return resolver.reject(label.error());
      const std::string target = label->value_or(invocation.source.window_label);
      const auto state = windows.window(target);
      if (!state) return resolver.reject("window " + target + " not found");
      resolver.resolve(getter(*state));
    });
  }
  return area;
}

}  // namespace sash
