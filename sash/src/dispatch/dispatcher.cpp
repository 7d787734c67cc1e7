#include <exception>

#include "sash/bridge/names.hpp"
#include "sash/dispatch/dispatch.hpp"

namespace sash {
namespace {

constexpr std::string_view plugin_prefix = "plugin:";
// Enough of a wrong key to recognise it in a report, not enough to flood one.
constexpr std::size_t reported_key_length = 64;

struct PluginCommand {
  std::string plugin;
  std::string command;
};

// "plugin:<plugin>|<command>|..." -> plugin and command; pieces after a second
// "|" are ignored, and the command is empty when there is no "|".
PluginCommand split_plugin_command(std::string_view name) {
  const std::string_view rest = name.substr(plugin_prefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) return {std::string(rest), {}};
  const std::string_view after = rest.substr(bar + 1);
  return {std::string(rest.substr(0, bar)), std::string(after.substr(0, after.find('|')))};
}

}  // namespace

CommandDispatcher::CommandDispatcher(std::string invoke_key, const PermissionSet& permissions,
                                     PluginRegistry& plugins, CommandHandler commands, PrivateOrigin origin,
                                     AppCommandCallers app_callers, ErrorLineSink errors)
    : invoke_key_(std::move(invoke_key)),
      permissions_(permissions),
      plugins_(plugins),
      commands_(std::move(commands)),
      origin_(std::move(origin)),
      app_callers_(std::move(app_callers)),
      errors_(std::move(errors)) {}

bool CommandDispatcher::key_matches(std::string_view received) const {
  if (received.size() != invoke_key_.size()) return false;
  // Every byte is compared, so the time taken says nothing about how much of a guess was right.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < received.size(); ++i)
    difference |= static_cast<unsigned char>(received[i] ^ invoke_key_[i]);
  return difference == 0;
}

void CommandDispatcher::report_key_mismatch(std::string_view received) const {
  std::string shown(received.substr(0, reported_key_length));
  // The report must never carry the run's own key, even inside what was sent.
  for (auto at = shown.find(invoke_key_); !invoke_key_.empty() && at != std::string::npos;
       at = shown.find(invoke_key_, at))
    shown.replace(at, invoke_key_.size(), "<run key>");
  // As a JSON string the value stays on one line whatever bytes it holds.
  std::string text = to_json_text(Json(shown));
  // An escape can complete the key ("r" + CR + the rest reads r\r...); cutting
  // the key out there would break the escape, so nothing of the value is shown.
  if (!invoke_key_.empty() && text.find(invoke_key_) != std::string::npos) text = to_json_text(Json("<run key>"));
  std::string line = "sash: ignored a call with a wrong invoke key; received " + text;
  if (received.size() > reported_key_length) line += " (cut at " + std::to_string(reported_key_length) + " bytes)";
  if (errors_) errors_(line);
}

// The rule that keeps remote pages from native commands, in one place:
// - A built-in command ("plugin:<area>|<command>") runs only with a grant of
//   the permission set for the calling window, view and calling context; the
//   compiled-in capabilities grant them to local pages (the private origin)
//   alone, so a remote page, the hosted application's included, gets none.
//   The one exception is the bridge's channel fetch: it hands a page only
//   data a command already streamed to that same page's channel, so it
//   reaches nothing the page could not have had from the command itself.
// - An application command (a bare name) is decided by the application's own
//   manifest when it has one; without one, local pages and the application's
//   own origins (the window addresses', plus app.security.commandOrigins) may
//   call it, and any other page the window happens to show may not.
bool CommandDispatcher::allowed(std::string_view name, const CallingContext& caller,
                                const std::vector<Grant>& grants) const {
  if (name.starts_with(plugin_prefix) || permissions_.has_app_manifest())
    return name == bridge::kChannelFetchCommand || !grants.empty();
  return caller.kind != CallingContext::Kind::remote || app_callers_.allows(caller.address);
}

bool CommandDispatcher::permits(const CallRecord& call, const CallSource& source) const {
  const CallingContext caller = classify_caller(call.page_address, origin_);
  return allowed(call.command, caller,
                 permissions_.lookup(call.command, source.window_label, source.webview_label, caller));
}

void CommandDispatcher::dispatch(CallRecord call, const CallSource& source, Responder respond) {
  // A call without this run's key does not come from a page the bridge set up;
  // it gets no answer at all.
  if (!key_matches(call.invoke_key)) {
    report_key_mismatch(call.invoke_key);
    return;
  }

  const CallingContext caller = classify_caller(call.page_address, origin_);
  const std::string name = call.command;
  std::vector<Grant> grants = permissions_.lookup(name, source.window_label, source.webview_label, caller);
  const Resolver resolver(std::move(respond));

  if (!allowed(name, caller, grants)) {
    resolver.reject("Command " + name + " not allowed by ACL");
    return;
  }

  const bool builtin = name.starts_with(plugin_prefix);
  Invocation invocation{std::move(call), source, std::move(grants)};
  try {
    if (!builtin) {
      if (!commands_ || !commands_(invocation, resolver)) resolver.reject("Command " + name + " not found");
      return;
    }
    PluginCommand target = split_plugin_command(name);
    invocation.call.command = target.command;
    switch (plugins_.handle(target.plugin, invocation, resolver)) {
      case PluginRegistry::Outcome::handled: break;
      case PluginRegistry::Outcome::unknown_plugin: resolver.reject("plugin " + target.plugin + " not found"); break;
      case PluginRegistry::Outcome::unknown_command: resolver.reject("Command " + target.command + " not found"); break;
    }
  } catch (const std::exception& e) {
    // Dispatch runs inside the host's engine callbacks, which an exception must not cross.
    resolver.reject("Command " + name + " failed: " + e.what());
  }
}

}  // namespace sash
