// The parts of the application behind its services: plugins, dispatch and the
// background task pool.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sash/app/context.hpp"
#include "sash/areas/image.hpp"
#include "sash/areas/resource_table.hpp"
#include "sash/dispatch/dispatch.hpp"
#include "sash/dispatch/plugin_registry.hpp"
#include "sash/events/event_hub.hpp"
#include "sash/host/menu_display.hpp"
#include "sash/task_pool.hpp"
#include "view_events.hpp"

namespace sash {

class WindowQueries;
class WindowActions;

class AppCore {
 public:
  AppCore(const Context& context, const std::string& invoke_key, std::vector<std::unique_ptr<Plugin>> plugins,
          CommandHandler commands);
  ~AppCore();

  // Registers the built-in areas, then the channel area, then sets up every plugin.
  Result<void> setup(WindowQueries& windows, WindowActions& actions, const ImageDecoder& images, MenuDisplay& menus);
  CommandDispatcher& dispatcher() { return *dispatcher_; }
  events::EventHub& events() { return events_; }
  // Where the host reports windows and views: the hub, and the resources of pages that go.
  WindowEventSink& view_events() { return view_events_; }
  // Every plugin's page script in plugin order.
  std::vector<std::string> plugin_scripts() const;
  std::vector<std::string> plugin_api_scripts() const;
  bool allow_navigation(const Url& url) const { return registry_.allow_navigation(url); }

 private:
  const Context& context_;
  TaskPool tasks_;
  events::EventHub events_;  // before the registry: the event area holds it
  ResourceTable resources_;  // before the registry: the resource areas hold it
  ViewEvents view_events_{events_, resources_};
  PluginRegistry registry_;
  std::unique_ptr<CommandDispatcher> dispatcher_;
};

}  // namespace sash
