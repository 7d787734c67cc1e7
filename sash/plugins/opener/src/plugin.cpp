/*
 * Carries out the opener's commands on a worker thread. handle() recognises the command name,
 * copies the call into a task and posts it; on the worker, run() picks the matching function and
 * its result or error goes to the resolver. The scope is passed on as a function, so that it is
 * read on the worker and only when called for. setup() has to come before any call is handled,
 * because it supplies the permission set and the task pool.
 */
#include "sash/opener/plugin.hpp"

#include <exception>
#include <string_view>

#include "area_scope.hpp"
#include "commands.hpp"
#include "opener_scripts.hpp"
#include "sash/acl/acl.hpp"
#include "sash/task_pool.hpp"

namespace sash::opener {
namespace {

enum class Command { open_url, open_path, reveal_item_in_dir };

std::optional<Command> find_command(std::string_view name) {
  if (name == "open_url") return Command::open_url;
  if (name == "open_path") return Command::open_path;
  if (name == "reveal_item_in_dir") return Command::reveal_item_in_dir;
  return std::nullopt;
}

// What a scheduled call needs. Shared with the tasks so that a call still on
// the pool never outlives what it uses.
struct State {
  std::shared_ptr<Launcher> launcher;
  // Not owned, and not kept alive by sharing the State: the permission set has to outlast the
  // tasks. It is set before any task can be posted, since handle() rejects calls while tasks_ is
  // null.
  const PermissionSet* permissions = nullptr;
  AreaScope area;
};

// The grants' command scopes first, then the area scope.
Result<CallScope> read_scope(State& state, const std::vector<Grant>& grants) {
  std::vector<OpenerScope> command_scopes;
  for (const Grant& grant : grants) {
    // A grant without a scope id, or with an id that has no stored scope, adds nothing and is no
    // error.
    if (!grant.scope_id) continue;
    const std::optional<Scope> scope = state.permissions->command_scope(*grant.scope_id);
    if (!scope) continue;
    auto decoded = OpenerScope::decode(*scope);
    // One undecodable entry fails the whole read. Skipping it could lose a deny entry and so widen
    // what the call may open.
    if (!decoded) return fail(decoded.error());
    command_scopes.push_back(std::move(*decoded));
  }
  auto area = state.area.get(*state.permissions);
  if (!area) return fail(area.error());
  return CallScope(std::move(command_scopes), std::move(*area));
}

Result<Json> run(Command command, State& state, const Invocation& invocation) {
  // Captures by reference, so the reader may be used only until run() returns.
  const ScopeReader scope = [&] { return read_scope(state, invocation.grants); };
  switch (command) {
    case Command::open_url: return open_url(invocation.call, scope, *state.launcher);
    case Command::open_path: return open_path(invocation.call, scope, *state.launcher);
    case Command::reveal_item_in_dir: return reveal_item_in_dir(invocation.call, *state.launcher);
  }
  return fail("unknown link opener command");
}

class OpenerPlugin final : public Plugin {
 public:
  explicit OpenerPlugin(std::shared_ptr<Launcher> launcher) : state_(std::make_shared<State>()) {
    state_->launcher = std::move(launcher);
  }

  std::string_view name() const override { return "opener"; }
  std::string_view page_script() const override { return scripts::click_js; }
  std::string_view api_script() const override { return scripts::api_js; }

  Result<void> setup(const PluginServices& services) override {
    if (!services.permissions || !services.tasks)
      return fail("the link opener needs the permission set and the task pool");
    state_->permissions = services.permissions;
    tasks_ = services.tasks;
    return {};
  }

  // Runs on the window's thread with the plugin registry locked: only
  // schedules. Arguments, scope, hand-off and reply all happen on a worker.
  bool handle(Invocation& invocation, const Resolver& resolver) override {
    const std::optional<Command> command = find_command(invocation.call.command);
    // False leaves the resolver untouched; true means the call was taken, and is answered either
    // here or by the task.
    if (!command) return false;
    if (!tasks_) {
      resolver.reject("the link opener was used before its set-up");
      return true;
    }
    // The task can start after handle() has returned, so it holds its own copies of the invocation
    // and the resolver. It captures the shared State instead of `this`, and so does not depend on
    // the plugin object.
    tasks_->post([command = *command, state = state_, invocation = invocation, resolver] {
      try {
        Result<Json> result = run(command, *state, invocation);
        if (result)
          resolver.resolve(*result);
        else
          resolver.reject(result.error());
      } catch (const std::exception& e) {
        // A worker thread must not die of one call.
        resolver.reject(e.what());
      }
    });
    return true;
  }

 private:
  std::shared_ptr<State> state_;
  TaskPool* tasks_ = nullptr;
};

}  // namespace

std::unique_ptr<Plugin> make_plugin() { return make_plugin(desktop_launcher()); }

std::unique_ptr<Plugin> make_plugin(std::shared_ptr<Launcher> launcher) {
  return std::make_unique<OpenerPlugin>(std::move(launcher));
}

}  // namespace sash::opener
