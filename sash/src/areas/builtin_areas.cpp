#include "sash/builtin_areas.hpp"

namespace sash {

std::vector<std::unique_ptr<Plugin>> make_builtin_areas(BuiltinAreaInputs inputs, const WindowQueries& windows) {
  std::vector<std::unique_ptr<Plugin>> areas;
  areas.push_back(make_path_area(std::move(inputs.directories), inputs.identifier));
  // Events, resources, images and menus have no commands here yet; being
  // registered, their calls are answered "Command {name} not found".
  areas.push_back(std::make_unique<CommandArea>("event"));
  areas.push_back(make_window_area(windows));
  areas.push_back(make_webview_area(windows));
  areas.push_back(make_app_area(std::move(inputs.package), std::move(inputs.identifier)));
  areas.push_back(std::make_unique<CommandArea>("resources"));
  areas.push_back(std::make_unique<CommandArea>("image"));
  areas.push_back(std::make_unique<CommandArea>("menu"));
  return areas;
}

}  // namespace sash
