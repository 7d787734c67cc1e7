// Event names: the window events' names, and the rule every name follows.
#pragma once

#include <string>
#include <string_view>

#include "sash/result.hpp"

namespace sash::events {

inline constexpr std::string_view kEventPrefix = "sash://";

// A name is non-empty and made of ASCII letters, digits and `-`, `/`, `:`, `_`,
// so a name can never carry markup or script of its own.
Result<void> check_event_name(std::string_view name);

// The prefix and `short_name`: "resize" gives "sash://resize".
std::string window_event_name(std::string_view short_name);

}  // namespace sash::events
