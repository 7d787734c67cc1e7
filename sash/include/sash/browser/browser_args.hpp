// The other engine's (WebView2's) command-line argument string for a view,
// and what the GTK host reads of the same entry without building it.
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

// May the entry's views play media without a user gesture? Yes by default,
// as the default argument string says; additionalBrowserArgs replace the
// defaults and decide by themselves.
bool plays_media_without_gesture(const WindowConfig& entry);

}  // namespace sash
