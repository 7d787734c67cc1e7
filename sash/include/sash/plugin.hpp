// Plugins: named command areas that dispatch routes "plugin:<name>|<command>" to.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sash/acl/acl.hpp"
#include "sash/call.hpp"
#include "sash/result.hpp"

namespace sash {

class TaskPool;         // sash/task_pool.hpp
struct Context;         // sash/app/context.hpp

// Answers one call exactly once, from any thread. Copies share the one answer:
// the first resolve/reject wins and later ones are ignored.
class Resolver {
 public:
  explicit Resolver(Responder respond);
  void resolve(const Json& value) const;
  // A result already written as JSON text (json_string_literal of
  // sash/util/json_text.hpp, say): it becomes the reply as it is, uncopied.
  // The text must be one valid JSON value.
  void resolve_json_text(std::string text) const;
  void resolve_bytes(Bytes bytes) const;
  void reject(const std::string& text) const;
  void reply(Reply reply) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// A call as a plugin (or the command table) sees it.
struct Invocation {
  CallRecord call;            // call.command is the bare command for plugins
  CallSource source;          // window and web view labels
  std::vector<Grant> grants;  // what the permission lookup found (may be empty)
};

// What the application lends its plugins for the whole run.
struct PluginServices {
  const Context* context = nullptr;
  PermissionSet* permissions = nullptr;
  TaskPool* tasks = nullptr;
};

// The application's own commands (the builder's invoke handler): returns false
// for a name it does not know. It may answer later, from any thread.
using CommandHandler = std::function<bool(Invocation& invocation, const Resolver& resolver)>;

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // Script run in every top-level page (wrapped in a function), or empty.
  virtual std::string_view page_script() const { return {}; }
  // Script that adds the plugin's part to the page API (window.__SASH__),
  // or empty. It runs after the framework's own API script, in plugin order,
  // and only when the configuration gives pages the API (app.withGlobalApi).
  virtual std::string_view api_script() const { return {}; }
  virtual Result<void> setup(const PluginServices& services) { (void)services; return {}; }
  // Returns false when the command is not one of the plugin's.
  virtual bool handle(Invocation& invocation, const Resolver& resolver) = 0;
  // May the web view go to this address? Every plugin is asked.
  virtual bool allow_navigation(const Url& url) { (void)url; return true; }
};

}  // namespace sash
