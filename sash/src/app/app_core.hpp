// The parts of the application behind its services: plugins, dispatch and the
// background task pool.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sash/app/context.hpp"
#include "sash/dispatch/dispatch.hpp"
#include "sash/events/event_hub.hpp"
#include "sash/dispatch/plugin_registry.hpp"
#include "sash/task_pool.hpp"

namespace sash {

class WindowQueries;
class WindowActions;

class AppCore {
 public:
  AppCore(const Context& context, const std::string& invoke_key, std::vector<std::unique_ptr<Plugin>> plugins,
          CommandHandler commands);
  ~AppCore();

  // Registers the built-in areas, then the channel area, then sets up every plugin.
  Result<void> setup(WindowQueries& windows, WindowActions& actions);
  Dispatcher& dispatcher() { return *dispatcher_; }
  events::EventHub& events() { return events_; }
  // Every plugin's page script in plugin order.
  std::vector<std::string> plugin_scripts() const;
  std::vector<std::string> plugin_api_scripts() const;
  bool allow_navigation(const Url& url) const { return registry_.allow_navigation(url); }

 private:
  const Context& context_;
  TaskPool tasks_;
  events::EventHub events_;  // before the registry: the event area holds it
  PluginRegistry registry_;
  std::unique_ptr<CommandDispatcher> dispatcher_;
};

}  // namespace sash
