/*
 * Decides which pages may call application commands: those of the application's own origins, plus
 * http or https pages whose origin the configuration lists.
 */
#include "sash/dispatch/app_command_callers.hpp"

namespace sash {

AppCommandCallers AppCommandCallers::from_config(const AppConfig& app) {
  return {AppOrigins::from_config(app), {app.command_origins.begin(), app.command_origins.end()}};
}

bool AppCommandCallers::allows(const Url& page) const {
  if (own_.contains(page)) return true;
  return !page.empty() && (page.scheme() == "http" || page.scheme() == "https") && listed_.contains(page.origin());
}

}  // namespace sash
