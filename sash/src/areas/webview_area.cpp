/*
 * Answers page queries about web views and toggles their developer tools. Commands on one view
 * take an optional `label` and fall back to the calling view; a label that fails to read or names
 * no view rejects the call. Handlers keep references to the window queries and actions, so both
 * must outlive the area.
 */
#include "geometry_json.hpp"
#include "sash/args.hpp"
#include "sash/areas/builtin_areas.hpp"

namespace sash {
namespace {

// Reads one web view, named by `label` or else the one the call came from.
CommandArea::Command on_webview(const WindowQueries& windows, std::string command,
                                Json (*read)(const WebviewState&)) {
  // The command name is moved into the handler because argument errors need it at call time, after
  // this function has returned; `read` turns the state into the reply.
  return [&windows, command = std::move(command), read](Invocation& invocation, const Resolver& resolver) {
    const auto label = Args(invocation.call, command).optional_text("label");
    if (!label) return resolver.reject(label.error());
    const std::string target = label->value_or(invocation.source.webview_label);
    const auto state = windows.webview(target);
    if (!state) return resolver.reject("webview " + target + " not found");
    resolver.resolve(read(*state));
  };
}

}  // namespace

std::unique_ptr<CommandArea> make_webview_area(const WindowQueries& windows, WindowActions& actions) {
  auto area = std::make_unique<CommandArea>("webview");
  area->add("get_all_webviews", [&windows](Invocation&, const Resolver& resolver) {
    // An explicit array, so having no views answers with an empty list.
    Json list = Json::array();
    for (const WebviewState& view : windows.webviews())
      list.push_back({{"label", view.label}, {"windowLabel", view.window_label}});
    resolver.resolve(list);
  });
  area->add("webview_position", on_webview(windows, "webview_position",
                                           [](const WebviewState& v) { return position_json(v.position); }));
  area->add("webview_size",
            on_webview(windows, "webview_size", [](const WebviewState& v) { return size_json(v.size); }));
  area->add("internal_toggle_devtools", [&windows, &actions](Invocation& invocation, const Resolver& resolver) {
    const auto label = Args(invocation.call, "internal_toggle_devtools").optional_text("label");
    if (!label) return resolver.reject(label.error());
    const std::string target = label->value_or(invocation.source.webview_label);
    // Existence is checked first, because the `devtools` setting is read from the state; the
    // toggle runs last, and its own failure is passed on to the page.
    const auto state = windows.webview(target);
    if (!state) return resolver.reject("webview " + target + " not found");
    // Off unless the application asked for them: a page must not open them on its own.
    if (!state->devtools)
      return resolver.reject("the developer tools of webview " + target + " are disabled: its window `" +
                             state->window_label + "` does not set `devtools` to true");
    if (auto toggled = actions.toggle_devtools(target); !toggled) return resolver.reject(toggled.error());
    resolver.resolve(nullptr);
  });
  return area;
}

}  // namespace sash
