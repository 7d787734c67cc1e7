// Page scripts run only in pages of application views: a popup shares its
// opener's page scripts on WebKitGTK, so each script is wrapped in a test of
// the mark that the web process extension sets on application pages alone
// (see app_pages.hpp). The test comes before anything of the script runs, so
// in a popup no part of it (the invoke key included) is ever evaluated.
#pragma once

#include <string>
#include <string_view>

namespace sash::gtk {

std::string for_app_pages_only(std::string_view script);

}  // namespace sash::gtk
