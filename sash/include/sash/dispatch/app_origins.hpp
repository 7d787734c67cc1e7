// The application's own origins: those of its windows' configured addresses.
// A page there is the application; any other web page is another site, even
// on the same host (another port is often another service).
#pragma once

#include <set>
#include <string>

#include "sash/config/config.hpp"
#include "sash/util/url.hpp"

namespace sash {

class AppOrigins {
 public:
  AppOrigins() = default;  // an application of local pages only
  explicit AppOrigins(std::set<std::string> origins) : origins_(std::move(origins)) {}

  // The origin of each window's http or https address; for an http address on
  // http's default port also the https form on https's default port, so that
  // the site's redirect to https keeps it the application.
  static AppOrigins from_config(const AppConfig& app);

  // Whether `page` is an http or https page of one of these origins.
  bool contains(const Url& page) const;

 private:
  std::set<std::string> origins_;  // serialised, as Url::origin() gives them
};

}  // namespace sash
