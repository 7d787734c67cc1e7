/*
 * Decides which web pages may call the application's commands: those on the host of a configured
 * external window with a web address, and those with a listed origin.
 */
#include "sash/dispatch/app_command_callers.hpp"

namespace sash {
namespace {

bool web_scheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

AppCommandCallers AppCommandCallers::from_config(const AppConfig& app) {
  std::set<std::string> hosts;
  for (const auto& window : app.windows)
    if (window.url.kind == WindowUrl::Kind::external && web_scheme(window.url.url.scheme()))
      hosts.emplace(window.url.url.host());
  return {std::move(hosts), {app.command_origins.begin(), app.command_origins.end()}};
}

bool AppCommandCallers::allows(const Url& page) const {
  if (page.empty() || !web_scheme(page.scheme())) return false;
  // A host match ignores scheme and port, while an origin must match as a whole.
  return hosts_.contains(std::string(page.host())) || origins_.contains(page.origin());
}

}  // namespace sash
