#include "sash/areas/builtin_areas.hpp"

namespace sash {

std::vector<std::unique_ptr<Plugin>> make_builtin_areas(BuiltinAreaInputs inputs, const WindowAccess& windows) {
  std::vector<std::unique_ptr<Plugin>> areas;
  areas.push_back(make_path_area(std::move(inputs.directories), inputs.identifier));
  areas.push_back(make_event_area(windows.events));
  areas.push_back(make_window_area(windows.queries, windows.actions));
  areas.push_back(make_webview_area(windows.queries, windows.actions));
  areas.push_back(make_app_area(std::move(inputs.package), std::move(inputs.identifier)));
  // Resources, images and menus have no commands here yet; being registered,
  // their calls are answered "Command {name} not found".
  areas.push_back(std::make_unique<CommandArea>("resources"));
  areas.push_back(std::make_unique<CommandArea>("image"));
  areas.push_back(std::make_unique<CommandArea>("menu"));
  return areas;
}

}  // namespace sash
