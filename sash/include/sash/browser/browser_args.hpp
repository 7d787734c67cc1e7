// The web engine's command-line argument string for a view.
#pragma once

#include <optional>
#include <string>

#include "sash/config/config.hpp"

namespace sash {

// The entry's additionalBrowserArgs unchanged when given; otherwise the
// defaults, the autoplay switch when autoplay is on, and the proxy switch.
std::string browser_args(const WindowConfig& entry, bool autoplay);

// The proxy the entry's views go through, by its kind: "http://host:port" or
// "socks5://host:port"; nothing when the entry names none. The argument
// string carries it as --proxy-server; an engine without arguments is given it
// as its network proxy.
std::optional<std::string> proxy_server(const WindowConfig& entry);

// Does the argument string allow media to play without a user gesture?
bool allows_autoplay_without_gesture(const std::string& args);

}  // namespace sash
