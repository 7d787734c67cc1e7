// What a view opens first, and the origin its private-origin answers allow.
#pragma once

#include <string>

#include "sash/config/config.hpp"
#include "sash/result.hpp"

namespace sash {

// External addresses unchanged, app paths under the private origin; "data"
// addresses are refused.
Result<std::string> first_address(const WindowUrl& url);

std::string first_window_origin(const WindowUrl& url, bool use_https_scheme);

}  // namespace sash
