// The framework's built-in command areas, registered at start-up before any
// page loads. Commands that are not implemented are not recognised, so pages
// get "Command {name} not found" for them rather than a made-up answer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sash/areas/base_directories.hpp"
#include "sash/areas/command_area.hpp"
#include "sash/config/config.hpp"
#include "sash/events/event_hub.hpp"
#include "sash/areas/window_actions.hpp"
#include "sash/areas/window_queries.hpp"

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

struct BuiltinAreaInputs {
  PackageInfo package;
  std::string identifier;  // the application's identifier (configuration)
  BaseDirectories directories;
};

// What the window and event areas work with; all of it outlives the areas.
struct WindowAccess {
  const WindowQueries& queries;
  WindowActions& actions;
  events::EventHub& events;
};

// In registration order: path, event, window, webview, app, resources, image,
// menu. There is no tray area. resources, image and menu recognise no command yet.
std::vector<std::unique_ptr<Plugin>> make_builtin_areas(BuiltinAreaInputs inputs, const WindowAccess& windows);

}  // namespace sash
