/*
 * Keeps one plugin per name, in the order first added, sets them up, and passes them commands,
 * script requests and navigation questions. The public methods take mutex_ and hold it while they
 * call into plugins, so calls from different threads run one at a time. add_locked and run_setup
 * take no lock themselves and rely on the caller holding it.
 */
#include "sash/dispatch/plugin_registry.hpp"

#include <algorithm>

namespace sash {

// A plugin whose name is already present takes over the old one's slot, so the order stays the
// same, and the old plugin is destroyed here.
void PluginRegistry::add_locked(std::unique_ptr<Plugin> plugin, bool set_up) {
  const auto same = std::ranges::find_if(entries_, [&](const Entry& e) { return e.plugin->name() == plugin->name(); });
  if (same != entries_.end()) {
    *same = Entry{std::move(plugin), set_up};
  } else {
    entries_.push_back(Entry{std::move(plugin), set_up});
  }
}

void PluginRegistry::add(std::unique_ptr<Plugin> plugin) {
  const std::lock_guard lock(mutex_);
  add_locked(std::move(plugin), false);
}

Result<void> PluginRegistry::run_setup(Entry& entry, const PluginServices& services) {
  entry.set_up = true;  // a set-up runs once, even when it fails
  if (auto done = entry.plugin->setup(services); !done)
    return fail("failed to set up plugin " + std::string(entry.plugin->name()) + ": " + done.error());
  return {};
}

Result<void> PluginRegistry::add_and_setup(std::unique_ptr<Plugin> plugin, const PluginServices& services) {
  const std::lock_guard lock(mutex_);
  // Copied before the move, which leaves `plugin` null.
  const std::string name(plugin->name());
  add_locked(std::move(plugin), false);
  const auto entry = std::ranges::find_if(entries_, [&](const Entry& e) { return e.plugin->name() == name; });
  return run_setup(*entry, services);
}

Result<void> PluginRegistry::setup(const PluginServices& services) {
  const std::lock_guard lock(mutex_);
  for (Entry& entry : entries_) {
    if (entry.set_up) continue;
    // The first failure ends the pass. Later entries stay unmarked, so another call goes on with
    // them but skips the failed one, which run_setup has already marked.
    if (auto done = run_setup(entry, services); !done) return done;
  }
  return {};
}

PluginRegistry::Outcome PluginRegistry::handle(std::string_view plugin, Invocation& invocation,
                                               const Resolver& resolver) {
  const std::lock_guard lock(mutex_);
  const auto entry = std::ranges::find_if(entries_, [&](const Entry& e) { return e.plugin->name() == plugin; });
  if (entry == entries_.end()) return Outcome::unknown_plugin;
  // A plugin that returns false did not know the command, which callers can tell apart from a
  // missing plugin.
  return entry->plugin->handle(invocation, resolver) ? Outcome::handled : Outcome::unknown_command;
}

std::vector<std::string> PluginRegistry::names() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const Entry& entry : entries_) out.emplace_back(entry.plugin->name());
  return out;
}

std::vector<std::string> PluginRegistry::page_scripts() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const Entry& entry : entries_) {
    if (const auto script = entry.plugin->page_script(); !script.empty()) out.emplace_back(script);
  }
  return out;
}

std::vector<std::string> PluginRegistry::api_scripts() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const Entry& entry : entries_) {
    if (const auto script = entry.plugin->api_script(); !script.empty()) out.emplace_back(script);
  }
  return out;
}

bool PluginRegistry::allow_navigation(const Url& url) const {
  const std::lock_guard lock(mutex_);
  // Every plugin is asked, even after one has refused.
  bool allowed = true;
  // The call stands to the left of `&&`, so an earlier refusal cannot short-circuit it. With no
  // plugins the answer is true.
  for (const Entry& entry : entries_) allowed = entry.plugin->allow_navigation(url) && allowed;
  return allowed;
}

}  // namespace sash
