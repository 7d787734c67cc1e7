// Which pages may call the application's own commands (names without the
// "plugin:" prefix) when no application permission manifest decides it. Such
// commands may write files or reach the network, and the main window can be
// navigated anywhere, so a page does not get them merely by being shown.
#pragma once

#include <set>
#include <string>

#include "sash/config/config.hpp"
#include "sash/util/url.hpp"

namespace sash {

class AppCommandCallers {
 public:
  AppCommandCallers() = default;  // no remote page at all
  // `hosts`: serialised hosts whose pages may call over http or https, any
  // port. `origins`: serialised origins ("https://example.com:8443") allowed
  // besides.
  AppCommandCallers(std::set<std::string> hosts, std::set<std::string> origins)
      : hosts_(std::move(hosts)), origins_(std::move(origins)) {}

  // The hosts of the configured windows' http and https addresses (so the
  // application's site keeps its commands after a redirect to https), and the
  // origins the configuration lists in app.security.commandOrigins.
  static AppCommandCallers from_config(const AppConfig& app);

  // Whether a remote page (not the private origin) may call them.
  bool allows(const Url& page) const;

 private:
  std::set<std::string> hosts_;
  std::set<std::string> origins_;
};

}  // namespace sash
