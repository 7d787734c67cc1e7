/*
 * Builds the engine's command line from a window's settings, and answers from the same settings
 * whether media may start without a gesture.
 */
#include "sash/browser/browser_args.hpp"

namespace sash {

std::string browser_args(const WindowConfig& entry, bool autoplay) {
  // Configured arguments replace the built ones whole, so neither `autoplay` nor the proxy adds
  // anything to them.
  if (entry.additional_browser_args) return *entry.additional_browser_args;
  std::string args =
      "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
      "--enable-features=RemoveRedirectionBitmap";
  if (autoplay) args += " --autoplay-policy=no-user-gesture-required";
  if (const auto proxy = proxy_server(entry)) args += " --proxy-server=" + *proxy;
  return args;
}

std::optional<std::string> proxy_server(const WindowConfig& entry) {
  if (!entry.proxy_url) return std::nullopt;
  const Url& proxy = *entry.proxy_url;
  const bool socks = proxy.scheme().starts_with("socks");
  // Always with a port; a default one is left out of the URL itself.
  const std::uint16_t port = proxy.port().value_or(proxy.scheme() == "https" ? 443 : socks ? 1080 : 80);
  return std::string(socks ? "socks5://" : "http://") + std::string(proxy.host()) + ":" + std::to_string(port);
}

bool allows_autoplay_without_gesture(const std::string& args) {
  return args.find("--autoplay-policy=no-user-gesture-required") != std::string::npos;
}

// An empty configured string still counts as configured, and gives false.
bool plays_media_without_gesture(const WindowConfig& entry) {
  return !entry.additional_browser_args || allows_autoplay_without_gesture(*entry.additional_browser_args);
}

}  // namespace sash
