// Runs calls through the link opener plugin the way dispatch does: a bare
// command, the grants the lookup found, a resolver; the reply arrives from a
// worker of a real task pool.
#pragma once

#include <future>
#include <memory>
#include <string>

#include "recording_launcher.hpp"
#include "sash/acl/acl.hpp"
#include "sash/opener/plugin.hpp"
#include "sash/task_pool.hpp"

namespace sash::opener::testing {

inline AclTables tables_with_scope(const Json& allow, const Json& deny = Json::array()) {
  AclTables tables;
  tables.area_scopes.emplace(
      "opener", Scope{std::vector<Json>(allow.begin(), allow.end()), std::vector<Json>(deny.begin(), deny.end())});
  return tables;
}

// This program's scope: the four address patterns, nothing denied.
inline AclTables default_tables() {
  return tables_with_scope(
      Json::parse(R"([{"url": "mailto:*"}, {"url": "tel:*"}, {"url": "http://*"}, {"url": "https://*"}])"));
}

struct Answer {
  bool recognised = false;
  Reply reply;
  // The body as text: every reply of these commands is JSON text.
  std::string body() const { return std::get<std::string>(reply.body); }
  // An error's text, decoded from its JSON string.
  std::string error() const { return reply.ok() ? "(no error)" : Json::parse(body()).get<std::string>(); }
};

class PluginHarness {
 public:
  explicit PluginHarness(AclTables tables = default_tables())
      : launcher(std::make_shared<RecordingLauncher>()),
        permissions(std::move(tables)),
        plugin(make_plugin(launcher)) {
    const auto ready = plugin->setup(PluginServices{nullptr, &permissions, &tasks});
    if (!ready) throw std::runtime_error(ready.error());
  }

  Answer call(const std::string& command, Payload payload, std::vector<Grant> grants = {}) {
    Invocation invocation{CallRecord{.command = command, .payload = std::move(payload)}, {"main", "main"},
                          std::move(grants)};
    auto replied = std::make_shared<std::promise<Reply>>();
    auto reply = replied->get_future();
    Answer answer;
    answer.recognised = plugin->handle(invocation, Resolver([replied](Reply r) { replied->set_value(std::move(r)); }));
    if (answer.recognised) answer.reply = reply.get();
    return answer;
  }

  std::shared_ptr<RecordingLauncher> launcher;
  PermissionSet permissions;
  TaskPool tasks{2};
  std::unique_ptr<Plugin> plugin;
};

}  // namespace sash::opener::testing
