/*
 * Makes the built-in areas and hands each the inputs it works with; their order in the list is the
 * order in which AppCore::setup registers them.
 */
#include "sash/areas/builtin_areas.hpp"

namespace sash {

std::vector<std::unique_ptr<Plugin>> make_builtin_areas(BuiltinAreaInputs inputs, const WindowAccess& windows,
                                                        const DesktopAccess& desktop) {
  std::vector<std::unique_ptr<Plugin>> areas;
  // The identifier is not moved here, because the app area below still needs it.
  areas.push_back(make_path_area(std::move(inputs.directories), inputs.identifier));
  areas.push_back(make_event_area(windows.events));
  areas.push_back(make_window_area(windows.queries, windows.actions));
  areas.push_back(make_webview_area(windows.queries, windows.actions));
  // Name and version are read before the next call moves the package away.
  menu::AboutInfo about;
  about.name = inputs.package.name;
  about.version = inputs.package.version.to_string();
  areas.push_back(make_app_area(std::move(inputs.package), std::move(inputs.identifier)));
  areas.push_back(make_resources_area(desktop.resources));
  areas.push_back(make_image_area(desktop.resources, desktop.images, std::move(inputs.readable)));
  areas.push_back(make_menu_area(desktop.resources, desktop.menus, windows.events, std::move(about)));
  return areas;
}

}  // namespace sash
