// The registered plugins by name, in registration order. Dispatch routes
// "plugin:<name>|<command>" calls here.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sash/plugin.hpp"
#include "sash/result.hpp"
#include "sash/util/url.hpp"

namespace sash {

class PluginRegistry {
 public:
  enum class Outcome { handled, unknown_command, unknown_plugin };

  PluginRegistry() = default;
  PluginRegistry(const PluginRegistry&) = delete;
  PluginRegistry& operator=(const PluginRegistry&) = delete;

  // Adds a plugin at the end; one with the same name takes the earlier one's place.
  void add(std::unique_ptr<Plugin> plugin);
  // Adds a plugin and runs its set-up at once (the built-in areas are set up
  // as they are registered).
  Result<void> add_and_setup(std::unique_ptr<Plugin> plugin, const PluginServices& services);
  // Runs the set-up of every plugin not yet set up, in list order; the first
  // failure stops it with an error that names the plugin.
  Result<void> setup(const PluginServices& services);

  // Gives the call to the named plugin. The registry stays locked while the
  // handler runs, so a handler must not call back into the registry: it
  // answers at once or schedules its work elsewhere.
  Outcome handle(std::string_view plugin, Invocation& invocation, const Resolver& resolver);

  std::vector<std::string> names() const;
  // Every plugin's page script, in list order (plugins without one left out).
  std::vector<std::string> page_scripts() const;
  // Every plugin's page API script, in list order (plugins without one left out).
  std::vector<std::string> api_scripts() const;
  // A navigation goes ahead only when every plugin allows it.
  bool allow_navigation(const Url& url) const;

 private:
  struct Entry {
    std::unique_ptr<Plugin> plugin;
    bool set_up = false;
  };
  static Result<void> run_setup(Entry& entry, const PluginServices& services);
  void add_locked(std::unique_ptr<Plugin> plugin, bool set_up);

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace sash
