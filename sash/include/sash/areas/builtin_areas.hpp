// The framework's built-in command areas, registered at start-up before any
// page loads. Commands that are not implemented are not recognised, so pages
// get "Command {name} not found" for them rather than a made-up answer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sash/areas/base_directories.hpp"
#include "sash/areas/command_area.hpp"
#include "sash/areas/image.hpp"
#include "sash/areas/menu_model.hpp"
#include "sash/areas/readable_paths.hpp"
#include "sash/areas/resource_table.hpp"
#include "sash/config/config.hpp"
#include "sash/events/event_hub.hpp"
#include "sash/host/menu_display.hpp"
#include "sash/host/window_actions.hpp"
#include "sash/host/window_queries.hpp"

namespace sash {

// path: lexical path operations and the user's base directories.
//   join {paths}, resolve {paths}, normalize {path}, dirname {path},
//   basename {path, ext?}, extname {path}, is_absolute {path},
//   resolve_directory {directory, path?}
std::unique_ptr<CommandArea> make_path_area(BaseDirectories directories, std::string identifier);

// app: version, name, identifier, framework_version.
std::unique_ptr<CommandArea> make_app_area(PackageInfo package, std::string identifier);

// The window and web view areas ask `windows` on every call: it must outlive
// them, as must `actions` and the event hub.

// window: get_all_windows and the getters of one window {label?}; a missing
// label means the window the call came from. internal_toggle_maximize and
// destroy {label?} act on it. The monitor queries: available_monitors,
// primary_monitor, current_monitor {label?}, monitor_from_point {x, y} (in
// physical pixels), and cursor_position. Its page script gives pages drag regions.
std::unique_ptr<CommandArea> make_window_area(const WindowQueries& windows, WindowActions& actions);

// event: listen {event, target, handler}, unlisten {event, eventId},
// emit {event, payload?}, emit_to {target, event, payload?}.
std::unique_ptr<CommandArea> make_event_area(events::EventHub& hub);

// webview: get_all_webviews, webview_position and webview_size {label?}; a
// missing label means the web view the call came from.
// internal_toggle_devtools {label?} opens or closes the engine's developer
// tools, and is refused for a view whose window entry does not allow them.
std::unique_ptr<CommandArea> make_webview_area(const WindowQueries& windows, WindowActions& actions);

// resources: close {rid}, for any kind of resource.
std::unique_ptr<CommandArea> make_resources_area(ResourceTable& resources);

// image: new {rgba, width, height}, from_bytes {bytes}, from_path {path},
// rgba {rid}, size {rid}. New images are resources of the calling page.
std::unique_ptr<CommandArea> make_image_area(ResourceTable& resources, const ImageDecoder& decoder,
                                             ReadablePaths readable);

// menu: new {kind, options}, create_default, append/prepend {rid, kind, items},
// insert {.., position}, remove {.., item}, remove_at {.., position}, items,
// get {.., id}, popup {.., window?, at?}, set_as_app_menu {rid},
// set_as_window_menu {rid, window?}, text/set_text {.., text},
// is_enabled/set_enabled {.., enabled}, is_checked/set_checked {.., checked},
// set_accelerator {.., accelerator}, set_icon {.., icon}, and the two that
// place submenus in another desktop's application menu (accepted, nothing to
// do here). Menus and items are resources of the calling page; a click on an
// item reaches that page as the event menu_event_name() with {id}.
std::unique_ptr<CommandArea> make_menu_area(ResourceTable& resources, MenuDisplay& display, events::EventHub& events,
                                            menu::AboutInfo app);
std::string_view menu_event_name();

struct BuiltinAreaInputs {
  PackageInfo package;
  std::string identifier;  // the application's identifier (configuration)
  BaseDirectories directories;
  ReadablePaths readable;  // files an image may be read from
};

// What the resource, image and menu areas work with; it outlives the areas.
struct DesktopAccess {
  ResourceTable& resources;
  const ImageDecoder& images;
  MenuDisplay& menus;
};

// What the window and event areas work with; all of it outlives the areas.
struct WindowAccess {
  const WindowQueries& queries;
  WindowActions& actions;
  events::EventHub& events;
};

// In registration order: path, event, window, webview, app, resources, image,
// menu. There is no tray area.
std::vector<std::unique_ptr<Plugin>> make_builtin_areas(BuiltinAreaInputs inputs, const WindowAccess& windows,
                                                        const DesktopAccess& desktop);

}  // namespace sash
