/*
 * Collects the web origins of the application's external windows and tests whether a page belongs
 * to one.
 */
#include "sash/dispatch/app_origins.hpp"

namespace sash {
namespace {

bool web_scheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

}  // namespace

AppOrigins AppOrigins::from_config(const AppConfig& app) {
  std::set<std::string> origins;
  for (const auto& window : app.windows) {
    const Url& url = window.url.url;
    if (window.url.kind != WindowUrl::Kind::external || !web_scheme(url.scheme())) continue;
    origins.insert(url.origin());
    if (url.scheme() == "http" && !url.port()) origins.insert("https://" + std::string(url.host()));
  }
  return AppOrigins(std::move(origins));
}

bool AppOrigins::contains(const Url& page) const {
  return !page.empty() && web_scheme(page.scheme()) && origins_.contains(page.origin());
}

}  // namespace sash
