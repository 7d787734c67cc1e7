// Command dispatch: every call a page makes, from either transport, is checked
// here (invoke key, calling context, permissions), routed to the application's
// command table or to a plugin, and answered exactly once.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sash/acl/acl.hpp"
#include "sash/call.hpp"
#include "sash/dispatch/app_command_callers.hpp"
#include "sash/plugin.hpp"
#include "sash/dispatch/plugin_registry.hpp"

namespace sash {

// Where a line about a refused call goes; one call per line, no line break.
using ErrorLineSink = std::function<void(std::string_view line)>;
ErrorLineSink stderr_line_sink();

// The scheme and host of the private origin that local pages are served from
// ("sash" and "localhost" on the custom-scheme host).
struct PrivateOrigin {
  std::string scheme;
  std::string host;
};

// Local when the page address has the private origin's scheme and host. A
// host that serves the private origin as a web address (http, or https when
// so configured) compares https pages with the https form and every other
// page with the http form, so both forms count as local.
CallingContext classify_caller(const Url& page_address, const PrivateOrigin& origin);

class CommandDispatcher : public Dispatcher {
 public:
  // The permission set and the registry belong to the application and must
  // outlive the dispatcher. `app_callers` are the remote pages that may call
  // `commands` when the permission set has no application manifest.
  CommandDispatcher(std::string invoke_key, const PermissionSet& permissions, PluginRegistry& plugins,
                    CommandHandler commands, PrivateOrigin origin, AppCommandCallers app_callers,
                    ErrorLineSink errors = stderr_line_sink());

  void dispatch(CallRecord call, const CallSource& source, Responder respond) override;

  // Whether the permission rule lets `call` through to a command. Judged on
  // the record alone, so that the payload of a call it refuses need not even
  // be read or copied. (The invoke key is dispatch's own first check.)
  bool permits(const CallRecord& call, const CallSource& source) const;

 private:
  bool key_matches(std::string_view received) const;
  bool allowed(std::string_view name, const CallingContext& caller, const std::vector<Grant>& grants) const;
  void report_key_mismatch(std::string_view received) const;

  std::string invoke_key_;
  const PermissionSet& permissions_;
  PluginRegistry& plugins_;
  CommandHandler commands_;
  PrivateOrigin origin_;
  AppCommandCallers app_callers_;
  ErrorLineSink errors_;
};

}  // namespace sash
