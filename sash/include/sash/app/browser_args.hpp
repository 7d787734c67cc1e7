// The web engine's command-line argument string for a view.
#pragma once

#include <string>

#include "sash/config/config.hpp"

namespace sash {

// The entry's additionalBrowserArgs unchanged when given; otherwise the
// defaults, the autoplay switch when autoplay is on, and the proxy switch.
std::string browser_args(const WindowConfig& entry, bool autoplay);

// Does the argument string allow media to play without a user gesture?
bool allows_autoplay_without_gesture(const std::string& args);

}  // namespace sash
