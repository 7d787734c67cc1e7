// Which pages may call the application's own commands (names without the
// "plugin:" prefix) when no application permission manifest decides it. Such
// commands may write files or reach the network, and the main window can be
// navigated anywhere, so a page does not get them merely by being shown.
#pragma once

#include <set>
#include <string>

#include "sash/config/config.hpp"
#include "sash/dispatch/app_origins.hpp"
#include "sash/util/url.hpp"

namespace sash {

class AppCommandCallers {
 public:
  AppCommandCallers() = default;  // no remote page at all
  // `listed`: serialised origins ("https://example.com:8443") allowed besides
  // the application's own.
  AppCommandCallers(AppOrigins own, std::set<std::string> listed) : own_(std::move(own)), listed_(std::move(listed)) {}

  // The application's own origins and those the configuration lists in
  // app.security.commandOrigins.
  static AppCommandCallers from_config(const AppConfig& app);

  // Whether a remote page (not the private origin) may call them.
  bool allows(const Url& page) const;

 private:
  AppOrigins own_;
  std::set<std::string> listed_;
};

}  // namespace sash
